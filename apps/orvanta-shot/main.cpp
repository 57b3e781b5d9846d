// orvanta-shot SCENE OUT.png [--frames N]: loads a registered scene headless, runs N frames
// (default 60) and writes the last one, rendered offscreen, as a PNG. No display needed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SceneRegistrars.hpp"
#include "rt/Engine.hpp"
#include "rt/ui/PointerInput.hpp"
#include "sdl/Screenshot.hpp"

namespace {

// Always returns 2, so a bad command line can print the text and set the exit code in one `return
// usage()`. The --help branch drops that value and returns 0.
int usage() {
    std::fprintf(stderr, "usage: orvanta-shot SCENE OUT.png [--frames N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene, out;
    rt::sdl::ShotOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames") {
            if (i + 1 >= argc) return usage();
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // The whole argument must be a number: "60x" stops at the x and is refused, and an
            // empty argument reads as 0 and fails the lower bound. The upper bound also keeps the
            // cast to int below lossless.
            if (!end || *end != '\0' || n < 1 || n > 1000000) {
                std::fprintf(stderr, "orvanta-shot: --frames takes a whole number from 1 to 1000000\n");
                return 2;
            }
            options.frames = int(n);
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (scene.empty()) {
            scene = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (scene.empty() || out.empty()) return usage();

    // Scenes are registered before rendering because renderSceneToPng looks the scene up in this
    // engine by the name given on the command line.
    rt::Engine engine;
    rt::PointerInput::install(engine.world());
    orvanta::shot::registerAllScenes(engine.scenes());
    std::string error;
    if (!rt::sdl::renderSceneToPng(engine, scene, out, options, &error)) {
        std::fprintf(stderr, "orvanta-shot: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d frames -> %s\n", scene.c_str(), options.frames, out.c_str());
    return 0;
}
