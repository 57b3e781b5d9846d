/*
 * Advances a scene with no renderer attached, then paints its last frame offscreen and saves it as
 * a PNG.
 */
#include "Screenshot.hpp"

#include "SdlRenderer.hpp"
#include "rt/Engine.hpp"

namespace rt::sdl {

bool renderSceneToPng(Engine& engine, std::string_view scene, const std::string& pngPath, const ShotOptions& options,
                      std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!engine.scenes().hasScene(scene)) return fail("unknown scene \"" + std::string(scene) + "\"");
    auto renderer = SdlRenderer::offscreen(options.width, options.height);
    if (!renderer) return fail("cannot create an offscreen surface");
    if (!engine.scenes().loadSceneNow(scene)) return fail("scene \"" + std::string(scene) + "\" did not load");
    Renderer* previous = engine.renderer();
    engine.setRenderer(nullptr);  // only the last frame is painted
    // 60 frames run as 59 unpainted ones plus the step below; a count of 1 or less still paints
    // one.
    engine.runFrames(options.frames > 1 ? options.frames - 1 : 0);
    engine.setRenderer(renderer.get());
    engine.step();
    // The offscreen renderer dies on return, so the engine must stop pointing at it first.
    engine.setRenderer(previous);
    return renderer->savePng(pngPath, error);
}

}  // namespace rt::sdl
