#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo/RuntimeDemo.hpp"
#include "rt/Engine.hpp"
#include "sdl/Screenshot.hpp"
#include "sdl/SdlRenderer.hpp"

namespace rt::test {
namespace {

struct Env {
    Env() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

void expectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 2.5 / 255) << where;
    EXPECT_NEAR(got.g, want.g, 2.5 / 255) << where;
    EXPECT_NEAR(got.b, want.b, 2.5 / 255) << where;
}

// Screen pixel of a world point with the default camera (origin in the middle, y up).
int sx(float x) { return int(x + 640.0f); }
int sy(float y) { return int(360.0f - y); }

TEST(OffscreenPng, DemoScenePaintsThePanelTheBarAndClipsTheStrip) {
    Env env;
    Engine engine;
    demo::registerRuntimeDemoScenes(engine.scenes());
    auto r = sdl::SdlRenderer::offscreen();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(engine.scenes().loadSceneNow(demo::kRuntimeDemo), nullptr);
    engine.runFrames(59);
    // The coin burst flies over everything; clear it for stable pixels.
    engine.world().find("CoinBurst")->getComponent<ParticleSystem>()->clear();
    engine.setRenderer(r.get());
    engine.step();
    engine.setRenderer(nullptr);

    const DrawList& list = r->lastDrawList();
    ASSERT_NE(list.findText("Spins: 5"), nullptr);
    expectColor(r->pixel(20, 20), Color::rgba8(20, 24, 38), "background");
    expectColor(r->pixel(sx(-280), sy(180)), demo::kPanelColor, "panel, upper left");
    expectColor(r->pixel(sx(-280), sy(-130)), demo::kPanelColor, "panel, lower left");
    expectColor(r->pixel(sx(250), sy(-70)), Color::rgba8(90, 220, 120), "full fill bar");
    // The fourth tile spans x 120..220 but the mask ends at 130.
    expectColor(r->pixel(sx(127), sy(40)), Color::rgba8(60, 170, 90), "tile inside the mask");
    expectColor(r->pixel(sx(150), sy(40)), demo::kPanelColor, "tile cut off by the mask");

    const auto path = std::filesystem::temp_directory_path() / "orvanta_rt_demo_test.png";
    std::string error;
    ASSERT_TRUE(r->savePng(path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(path);
}

TEST(OffscreenPng, ScreenshotHelperWritesAFileAndRefusesUnknownScenes) {
    Env env;
    const auto path = std::filesystem::temp_directory_path() / "orvanta_rt_shot_test.png";
    {
        Engine engine;
        demo::registerRuntimeDemoScenes(engine.scenes());
        std::string error;
        ASSERT_TRUE(sdl::renderSceneToPng(engine, demo::kRuntimeDemo, path.string(), {.frames = 5}, &error)) << error;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        EXPECT_FALSE(sdl::renderSceneToPng(engine, "NoSuchScene", path.string(), {}, &error));
        EXPECT_EQ(error, "unknown scene \"NoSuchScene\"");
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace rt::test
