/*
 * Paints small worlds and the demo scene into an offscreen SDL renderer and checks the resulting
 * pixels and the PNG files saved from them. The tests that drive an Engine themselves lend it the
 * renderer for one step, take it back, and then read the picture through sx and sy, which turn
 * world positions into pixels. Env has to come first in a test, since SDL reads its driver choice
 * from the environment when it starts. Files go to the temp directory under a name of their own
 * and are removed at the end of the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>

#include "demo/RuntimeDemo.hpp"
#include "rt/Engine.hpp"
#include "rt/ui/UI.hpp"
#include "sdl/Screenshot.hpp"
#include "sdl/SdlRenderer.hpp"

namespace rt::test {
namespace {

// The dummy drivers let SDL start on a machine without a display or sound card. Nothing unsets
// them, so they stay in force for the rest of the process.
struct Env {
    Env() {
        // The last argument 1 replaces a value already set outside, so a developer's own SDL
        // settings do not change the result.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// Compares r, g and b on a 0 to 1 scale. The tolerance of 2.5 / 255 lets a channel be off by two
// 8-bit steps, for rounding and blending, and fails at three.
void expectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 2.5 / 255) << where;
    EXPECT_NEAR(got.g, want.g, 2.5 / 255) << where;
    EXPECT_NEAR(got.b, want.b, 2.5 / 255) << where;
}

// Screen pixel of a world point with the default camera (origin in the middle, y up).
int sx(float x) { return int(x + 640.0f); }
// Rows count downwards, so y is flipped: world y 180 is row 180 and world y -130 is row 490.
int sy(float y) { return int(360.0f - y); }

TEST(OffscreenPng, DemoScenePaintsThePanelTheBarAndClipsTheStrip) {
    Env env;
    Engine engine;
    demo::registerRuntimeDemoScenes(engine.scenes());
    auto r = sdl::SdlRenderer::offscreen();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(engine.scenes().loadSceneNow(demo::kRuntimeDemo), nullptr);
    // These 59 frames run without the renderer; the step below is the sixtieth and the only one
    // painted.
    engine.runFrames(59);
    // The coin burst flies over everything; clear it for stable pixels.
    engine.world().find("CoinBurst")->getComponent<ParticleSystem>()->clear();
    engine.setRenderer(r.get());
    engine.step();
    // Locals are destroyed in reverse order, so r goes before engine. Taking the raw pointer back
    // keeps the engine from holding a dead renderer.
    engine.setRenderer(nullptr);

    const DrawList& list = r->lastDrawList();
    ASSERT_NE(list.findText("Spins: 5"), nullptr);
    expectColor(r->pixel(20, 20), Color::rgba8(20, 24, 38), "background");
    expectColor(r->pixel(sx(-280), sy(180)), demo::kPanelColor, "panel, upper left");
    expectColor(r->pixel(sx(-280), sy(-130)), demo::kPanelColor, "panel, lower left");
    expectColor(r->pixel(sx(250), sy(-70)), Color::rgba8(90, 220, 120), "full fill bar");
    // The fourth tile spans x 120..220 but the mask ends at 130.
    expectColor(r->pixel(sx(127), sy(40)), Color::rgba8(60, 170, 90), "tile inside the mask");
    // x 150 is within the tile's own span but 20 past the end of the mask, so the panel behind it
    // must show.
    expectColor(r->pixel(sx(150), sy(40)), demo::kPanelColor, "tile cut off by the mask");

    const auto path = std::filesystem::temp_directory_path() / "orvanta_rt_demo_test.png";
    std::string error;
    ASSERT_TRUE(r->savePng(path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG starts with a byte that is not text, followed by the letters, hence the offset of 1.
    // If the file could not be read, magic stays all zero and the check fails.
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
        // The same engine is used again, so a refused scene is tested after a successful shot, and
        // the error string must carry the reason.
        EXPECT_FALSE(sdl::renderSceneToPng(engine, "NoSuchScene", path.string(), {}, &error));
        EXPECT_EQ(error, "unknown scene \"NoSuchScene\"");
    }
    std::filesystem::remove(path);
}

// The picture file of the layout test: a 3 x 2 PNG, all red.
std::filesystem::path writeRedPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1,
        0x4D, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
        0x41, 0x0C, 0x70, 0x16, 0x00, 0x41, 0xD2, 0x05, 0xFB, 0x87, 0xF0, 0xB9, 0x48, 0x00, 0x00, 0x00,
        0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const auto path = std::filesystem::temp_directory_path() / "orvanta_rt_red_test.png";
    // The stream is a temporary: it is closed, and its data flushed, at the end of this statement,
    // before a caller opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

TEST(OffscreenPng, PicturesFromFilesAndTheHighlightArePainted) {
    Env env;
    const auto path = writeRedPng();
    Engine engine;
    auto r = sdl::SdlRenderer::offscreen();
    ASSERT_NE(r, nullptr);
    World& w = engine.world();
    GameObject& pic = w.createObject("Picture");
    pic.setLocalPosition({-300, 0, 0});
    // Centred on x -300, the picture covers x -450..-150 and y -100..100. The probes below sit 10
    // units inside a corner and 10 units outside the left edge.
    pic.addComponent<RectTransform>(Vec2{300, 200});
    pic.addComponent<Image>(Sprite::fromFile(path.string()));
    // Two equal tiles, the second highlighted through its material.
    const Color tileColor = Color::rgba8(60, 90, 160);
    for (int i = 0; i < 2; ++i) {
        GameObject& t = w.createObject(i ? "Lit" : "Plain");
        // The centres are 100 and 320. That distance of 220 is what differs adds to x to find the
        // matching point on the other tile.
        t.setLocalPosition({100.0f + 220.0f * float(i), 0, 0});
        auto& s = t.addComponent<SpriteRenderer>(Sprite::tile("T", tileColor, " "));
        s.setSize({160, 160});
        auto m = std::make_shared<Material>("symbol");
        // Both tiles get the same kind of material and only this value differs, 0 or 1, so a
        // difference in the pixels comes from the highlight.
        m->setInt(material::kShowAnimation, i);
        s.setMaterial(m);
    }
    engine.setRenderer(r.get());
    engine.step();
    engine.setRenderer(nullptr);

    expectColor(r->pixel(sx(-300), sy(0)), Color(1, 0, 0), "picture, middle");
    expectColor(r->pixel(sx(-440), sy(90)), Color(1, 0, 0), "picture, near its corner");
    expectColor(r->pixel(sx(-460), sy(0)), DrawList{}.background, "beside the picture");

    // The plain tile and the lit one differ at the rim and inside, and nowhere outside the lit one.
    auto differs = [&](float x, float y) {
        // Adds up the channel differences of two matching points. Tiles reach 80 units from their
        // centre, so an offset of 76 is just inside the rim and 84 just outside it.
        const Color a = r->pixel(sx(x), sy(y));
        const Color b = r->pixel(sx(x + 220), sy(y));
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f;
    };
    EXPECT_TRUE(differs(100, 76)) << "rim";
    EXPECT_TRUE(differs(100, 0)) << "inside";
    EXPECT_FALSE(differs(100, 84)) << "above the tile";
    EXPECT_FALSE(differs(184, 0)) << "right of the tile";
    const Color rim = r->pixel(sx(320), sy(76));
    EXPECT_GT(rim.r, 0.8f);
    EXPECT_GT(rim.g, 0.4f);
    EXPECT_LT(rim.b, 0.3f);  // orange-gold
    std::filesystem::remove(path);
}

TEST(OffscreenPng, ANineSlicedPictureKeepsItsCornersAndBordersAtTheirOwnSize) {
    Env env;
    // A 40 x 40 picture: blue 10-pixel corners, red 10-pixel edges, a green middle.
    const auto path = std::filesystem::temp_directory_path() / "orvanta_rt_slice_test.png";
    {
        // Paints the source picture with a renderer of its own, so the test needs no image file in
        // the repository.
        auto painter = sdl::SdlRenderer::offscreen(40, 40);
        ASSERT_NE(painter, nullptr);
        DrawList list;
        // The view is centred on (20, 20) and 40 units wide and high, so one unit is one pixel and
        // the rectangles below can be given in picture coordinates.
        list.camera = {{20, 20}, {40, 40}};
        auto add = [&](Rect r, Color c) {
            DrawItem& it = list.items.emplace_back();
            it.rect = it.visible = r;
            it.color = c;
            it.sprite = Sprite::rect("part", Color::white());
        };
        // Order matters, as later items cover earlier ones: red fills everything, then the corners
        // and the middle go on top, leaving red only in the four edge bands.
        add({0, 0, 40, 40}, Color(1, 0, 0));
        for (float x : {0.0f, 30.0f})
            for (float y : {0.0f, 30.0f}) add({x, y, 10, 10}, Color(0, 0, 1));
        add({10, 10, 20, 20}, Color(0, 1, 0));
        painter->paint(list);
        ASSERT_TRUE(painter->savePng(path.string()));
    }
    Engine engine;
    auto r = sdl::SdlRenderer::offscreen();
    ASSERT_NE(r, nullptr);
    World& w = engine.world();
    for (int i = 0; i < 2; ++i) {
        GameObject& o = w.createObject(i ? "Sliced" : "Stretched");
        // The boxes cover y 40..200 and y -200..-40, so they do not overlap and each can be probed
        // alone.
        o.setLocalPosition({0, i ? 120.0f : -120.0f, 0});
        o.addComponent<RectTransform>(Vec2{400, 160});
        Sprite picture = Sprite::fromFile(path.string());
        o.addComponent<Image>(i ? picture.sliced({10, 10, 10, 10}, 1.0f) : picture);
    }
    engine.setRenderer(r.get());
    engine.step();
    engine.setRenderer(nullptr);
    // Sliced (400 x 160 around y 120): corners and edges 10 pixels whatever the size.
    expectColor(r->pixel(sx(-195), sy(195)), Color(0, 0, 1), "sliced, top-left corner");
    expectColor(r->pixel(sx(195), sy(45)), Color(0, 0, 1), "sliced, bottom-right corner");
    expectColor(r->pixel(sx(-195), sy(120)), Color(1, 0, 0), "sliced, left edge");
    expectColor(r->pixel(sx(0), sy(196)), Color(1, 0, 0), "sliced, top edge");
    // 15 units in from the left is past the 10-pixel border, so it is green. Stretched, 40 pixels
    // grow to 400 and the red band would reach 100 units in, so this point tells the two modes
    // apart.
    expectColor(r->pixel(sx(-185), sy(120)), Color(0, 1, 0), "sliced, middle next to the edge");
    expectColor(r->pixel(sx(-185), sy(186)), Color(0, 1, 0), "sliced, middle under the top edge");
    // Stretched: the same picture's left band is 100 pixels wide.
    expectColor(r->pixel(sx(-150), sy(-120)), Color(1, 0, 0), "stretched, left edge");
    std::filesystem::remove(path);
}

TEST(OffscreenPng, WrappedTextIsPaintedOnTheLinesOfTheDrawList) {
    Env env;
    Engine engine;
    auto r = sdl::SdlRenderer::offscreen();
    ASSERT_NE(r, nullptr);
    GameObject& o = engine.world().createObject("Words");
    o.addComponent<RectTransform>(Vec2{200, 200});
    o.addComponent<Text>("one two three four five six", 24.0f).setAlignment(TextAlign::UpperLeft);
    engine.setRenderer(r.get());
    engine.step();
    engine.setRenderer(nullptr);
    const DrawItem* it = r->lastDrawList().find("Words");
    ASSERT_NE(it, nullptr);
    // Two lines or more prove that the text wrapped; with a single line the loop below would show
    // little.
    ASSERT_GE(it->lines.size(), 2u);
    // Every painted line is within the box: no ink right of it, some ink on each line's row.
    const float lineHeight = TextMeasure::current().lineHeight(24.0f, false);
    for (std::size_t i = 0; i < it->lines.size(); ++i) {
        const int y = sy(100.0f - lineHeight * (float(i) + 0.5f));
        bool ink = false;
        for (int x = sx(-100); x < sx(100) && !ink; ++x) ink = r->pixel(x, y).r > 0.5f;
        EXPECT_TRUE(ink) << "line " << i << " " << it->lines[i];
        // Starts 4 units past the box edge at x 100, which leaves room for soft glyph edges.
        for (int x = sx(104); x < sx(300); ++x) ASSERT_LT(r->pixel(x, y).r, 0.5f) << "line " << i << " at " << x;
    }
}

}  // namespace
}  // namespace rt::test
