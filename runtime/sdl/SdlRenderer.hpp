// The SDL implementation of rt::Renderer: paints each frame's draw list (SceneWalk.hpp) either
// into a window or, offscreen, into a software surface that needs no display and no video
// initialisation (screenshots, tests). The public header carries no SDL types.
//
//   auto r = rt::sdl::SdlRenderer::offscreen();      // 1280 x 720
//   engine.setRenderer(r.get());
//   engine.runFrames(60);
//   r->savePng("out.png");                           // the last frame painted
//
// The renderer must outlive its use by the engine (or be unset first). Window mode sets a logical
// size of 1280 x 720, so input positions arrive in design pixels whatever the window size (the
// window is resizable; the picture keeps its shape with bars at the sides). A window presents
// with vsync where the driver has it, and repaints only a frame that differs from the one shown
// (or after a window event, and once a second), so a still screen costs little; savePng and
// pixel read the shown frame back on demand.
#pragma once

#include <memory>
#include <string>

#include "rt/Math.hpp"
#include "rt/Renderer.hpp"
#include "rt/render/DrawList.hpp"

namespace rt::sdl {

class SdlRenderer final : public rt::Renderer {
public:
    // A software surface of width x height pixels. Null (with the reason logged) on failure.
    static std::unique_ptr<SdlRenderer> offscreen(int width = kDesignWidth, int height = kDesignHeight);
    // A window; initialises SDL video (set SDL_VIDEODRIVER for a headless display).
    static std::unique_ptr<SdlRenderer> window(const std::string& title, int width = kDesignWidth,
                                               int height = kDesignHeight);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(World& world) override;
    // Paints a list directly (what render() does after collecting it).
    void paint(const DrawList& list);
    const DrawList& lastDrawList() const;

    bool isWindow() const;
    int width() const;
    int height() const;

    // Writes the last painted frame as PNG. False (and the reason in *error) on failure.
    bool savePng(const std::string& path, std::string* error = nullptr);
    // One pixel of the last painted frame (out of range: transparent black).
    Color pixel(int x, int y);

private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::sdl
