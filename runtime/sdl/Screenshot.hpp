// Renders a registered scene offscreen to a PNG: what `orvanta-shot` and the screenshot tests do.
// Loads the scene at once (Single) into the given engine, runs the frames headless, paints the
// last frame on a software surface and writes it. No display is needed.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Engine;
}

namespace rt::sdl {

struct ShotOptions {
    int frames = 60;
    int width = 1280;
    int height = 720;
};

// False with the reason in *error (unknown scene, surface or file failure).
bool renderSceneToPng(Engine& engine, std::string_view scene, const std::string& pngPath, const ShotOptions& options,
                      std::string* error = nullptr);

}  // namespace rt::sdl
