// Anchored rectangles, toggle groups, text laid out in a box, picture files and the highlight a
// material asks for, as the headless draw list records them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "UiTestWorld.hpp"

namespace rt::test {
namespace {

TEST(Anchors, CornersEdgesAndStretchFollowTheParentRectangle) {
    UiTestWorld w;
    GameObject& panel = w.image("Panel", {100, 50}, {400, 200});
    panel.getComponent<RectTransform>()->setPivot({0, 0});  // lower-left corner at (100, 50)
    struct Case {
        const char* name;
        Vec2 amin, amax, omin, omax;
        Rect want;  // world rectangle
    };
    const Case cases[] = {
        {"UpperRight", {1, 1}, {1, 1}, {-70, -50}, {-10, -10}, {430, 200, 60, 40}},
        {"BottomMiddle", {0.5f, 0}, {0.5f, 0}, {-50, 10}, {50, 30}, {250, 60, 100, 20}},
        {"Stretch", {0, 0}, {1, 1}, {10, 10}, {-10, -10}, {110, 60, 380, 180}},
        {"RightHalf", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {300, 50, 200, 200}},
    };
    for (const Case& c : cases) {
        GameObject& o = w.image(c.name, {}, {1, 1}, Color::white(), &panel);
        auto& a = o.addComponent<Anchors>();
        a.anchorMin = c.amin;
        a.anchorMax = c.amax;
        a.offsetMin = c.omin;
        a.offsetMax = c.omax;
    }
    w.engine.step();
    for (const Case& c : cases) {
        const DrawItem* it = w.frame().find(c.name);
        ASSERT_NE(it, nullptr) << c.name;
        EXPECT_NEAR(it->rect.x, c.want.x, 1e-3f) << c.name;
        EXPECT_NEAR(it->rect.y, c.want.y, 1e-3f) << c.name;
        EXPECT_NEAR(it->rect.w, c.want.w, 1e-3f) << c.name;
        EXPECT_NEAR(it->rect.h, c.want.h, 1e-3f) << c.name;
    }
    // The parent grows (as a tween would make it): the stretched child follows in the same frame.
    panel.getComponent<RectTransform>()->setSize({600, 300});
    w.engine.step();
    EXPECT_NEAR(w.frame().find("Stretch")->rect.w, 580.0f, 1e-3f);
    EXPECT_NEAR(w.frame().find("UpperRight")->rect.x, 630.0f, 1e-3f);

    // Without a parent rectangle the design screen is the parent: pinned 20 inside its upper-left.
    GameObject& corner = w.image("Corner", {}, {1, 1});
    corner.addComponent<Anchors>().pinTo({0, 1}, {60, 60}, {50, -50});
    w.engine.step();
    const DrawItem* it = w.frame().find("Corner");
    ASSERT_NE(it, nullptr);
    EXPECT_NEAR(it->rect.x, -640.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(it->rect.top(), 360.0f - 20.0f, 1e-3f);
}

TEST(ToggleGroup, OneOnAtATimeAndTheChoiceIsKeptUnlessSwitchingOffIsAllowed) {
    UiTestWorld w;
    GameObject& holder = w.make("Tabs");
    auto& group = holder.addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    std::vector<Connection> conns;
    for (int i = 0; i < 3; ++i) {
        GameObject& o = w.image("Tab", {float(i) * 120.0f, 0}, {100, 40});
        auto& t = o.addComponent<Toggle>(i == 0);
        t.setGroup(&group);
        conns.push_back(t.onValueChanged.connect([&events, i](bool on) {
            events.push_back(std::to_string(i) + (on ? "+" : "-"));
        }));
        toggles.push_back(&t);
    }
    w.engine.step();
    EXPECT_EQ(group.activeToggle(), toggles[0]);

    w.click({240, 0});  // the third
    EXPECT_EQ(events, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());

    events.clear();
    w.click({240, 0});  // on already: the group keeps it
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(toggles[2]->isOn());

    group.setAllowSwitchOff(true);
    w.click({240, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"2-"}));
    EXPECT_EQ(group.activeToggle(), nullptr);

    // Setting one on in code turns the others off as a click would.
    toggles[1]->setIsOn(true);
    toggles[0]->setIsOn(true);
    EXPECT_FALSE(toggles[1]->isOn());
    // A destroyed member leaves the group.
    toggles[1]->gameObject().destroy();
    w.engine.step();
    EXPECT_EQ(group.toggles().size(), 2u);
}

TEST(TextLayout, WrapsAtWordsCutsLongWordsAndShrinksToFit) {
    const EstimatedTextMeasure m;  // 0.55 x size per character: 11 units at size 20
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"pays for five of a kind", 110, {"pays for", "five of a", "kind"}},
        {"one\ntwo three", 0, {"one", "two three"}},
        {"abcdefghijklmnop", 55, {"abcde", "fghij", "klmno", "p"}},
        {"short", 500, {"short"}},
        {"a  b", 11, {"a", "b"}},
    };
    for (const Case& c : cases) {
        const TextBlock b = layoutText(c.text, 20, false, c.width, m);
        EXPECT_EQ(b.lines, c.lines) << c.text;
        for (const std::string& l : b.lines) {
            if (c.width > 0) {
                EXPECT_LE(m.width(l, 20, false), c.width + 1e-3f) << c.text;
            }
        }
    }
    const TextBlock b = layoutText("pays for five of a kind", 20, false, 110, m);
    EXPECT_FLOAT_EQ(b.size.y, 3 * 24.0f);

    // Best fit: 40 characters at size 20 need 440 units on one line; a 300 x 30 box holds them
    // only when the size has come down far enough for one line of at most 300 units.
    const std::string text(40, 'x');
    const TextBlock fit = fitText(text, 20, false, {300, 30}, 8, m);
    ASSERT_EQ(fit.lines.size(), 1u);
    EXPECT_LE(m.width(fit.lines[0], fit.fontSize, false), 300.0f);
    EXPECT_GT(fit.fontSize, 300.0f / 40 / 0.55f * 0.95f - 0.01f);
    // Never below the minimum, even when that still does not fit.
    EXPECT_FLOAT_EQ(fitText(std::string(400, 'x'), 20, false, {100, 10}, 8, m).fontSize, 8.0f);
}

TEST(TextLayout, TheDrawItemCarriesTheLinesOfItsBox) {
    UiTestWorld w;
    GameObject& o = w.make("Description");
    o.addComponent<RectTransform>(Vec2{110, 60});  // three lines of 24 need 72
    auto& t = o.addComponent<Text>("pays for five of a kind", 20.0f);
    w.engine.step();
    const DrawItem* it = w.frame().find("Description");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->lines, (std::vector<std::string>{"pays for", "five of a", "kind"}));
    EXPECT_FLOAT_EQ(it->fontSize, 20.0f);

    t.setBestFit(6);
    w.engine.step();
    it = w.frame().find("Description");
    EXPECT_LT(it->fontSize, 20.0f);
    EXPECT_LE(float(it->lines.size()) * it->fontSize * 1.2f, 60.0f + 1e-3f);
    EXPECT_EQ(t.preferredSize(0).x, 23 * 20 * 0.55f);
}

// A 3 x 2 PNG (8-bit RGB, all red), written byte by byte.
std::filesystem::path writeTinyPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1,
        0x4D, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
        0x41, 0x0C, 0x70, 0x16, 0x00, 0x41, 0xD2, 0x05, 0xFB, 0x87, 0xF0, 0xB9, 0x48, 0x00, 0x00, 0x00,
        0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const auto path = std::filesystem::temp_directory_path() / ("orv_tiny_" + std::to_string(::getpid()) + ".png");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

TEST(Pictures, AFileSpriteTakesItsSizeFromTheFileAndIsRecordedAsDrawn) {
    const auto path = writeTinyPng();
    const Sprite s = Sprite::fromFile(path.string());
    EXPECT_EQ(s.shape, SpriteShape::Picture);
    EXPECT_EQ(s.size, (Vec2{3, 2}));
    EXPECT_EQ(s.file, path.string());
    EXPECT_EQ(s.name, path.stem().string());

    UiTestWorld w;
    GameObject& o = w.make("Pic", {10, 20});
    o.addComponent<Image>(s);
    w.engine.step();
    const DrawItem* it = w.frame().find("Pic");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->sprite.file, path.string());
    EXPECT_NEAR(it->rect.w, 3.0f, 1e-4f);

    // Not a PNG, or missing: a logged error and the default size; nothing thrown.
    std::ofstream(path) << "not a picture";
    const Sprite bad = Sprite::fromFile(path.string());
    EXPECT_EQ(bad.size, (Vec2{100, 100}));
    EXPECT_FALSE(pngSize((path.string() + ".missing")).has_value());
    std::filesystem::remove(path);
}

TEST(Highlight, TheAnimatedLookOfAMaterialIsRecordedAsAPulsingHighlight) {
    UiTestWorld w;
    GameObject& a = w.make("Lit");
    auto& lit = a.addComponent<SpriteRenderer>(Sprite::tile("A", Color::white()));
    auto m = std::make_shared<Material>("symbol");
    m->setInt(material::kShowAnimation, 1);
    lit.setMaterial(m);
    GameObject& b = w.make("Plain", {200, 0});
    b.addComponent<SpriteRenderer>(Sprite::tile("B", Color::white())).setMaterial(std::make_shared<Material>("symbol"));
    float lo = 1, hi = 0;
    for (int i = 0; i < 60; ++i) {
        w.engine.step();
        const float h = w.frame().find("Lit")->highlight;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
        EXPECT_EQ(w.frame().find("Plain")->highlight, 0.0f);
    }
    EXPECT_GE(lo, 0.69f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.2f);  // it pulses
    m->setInt(material::kShowAnimation, 0);
    w.engine.step();
    EXPECT_EQ(w.frame().find("Lit")->highlight, 0.0f);
}

}  // namespace
}  // namespace rt::test
