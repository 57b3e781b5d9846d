/*
 * Builds small UI trees, steps the engine once and reads the recorded draw list to see what would
 * be drawn, where and in which order. An item keeps its full rectangle apart from the part left
 * visible by fills and masks, and objects with nothing to show have no item at all. Nine-slice
 * geometry is tested directly, without a world. World rectangles are given as lower-left corner,
 * width and height, with y pointing up.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.hpp"
#include "rt/render/NineSlice.hpp"

namespace rt::test {
namespace {

TEST(DrawList, HorizontalVerticalAndRadialFillShrinkTheVisiblePart) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        Rect visible;  // of a 200 x 100 image centred on the origin
        bool drawn;
    };
    // A linear fill keeps amount x size, measured from its origin: 0.25 of 200 is 50 wide,
    // starting at -100 from the left or at 100 - 50 = 50 from the right. A radial fill is no
    // rectangle, so its visible part stays whole and only fillAmount tells the renderer. With None
    // the amount has no effect on what is visible.
    const Case cases[] = {
        {FillMethod::None, FillOrigin::Left, 0.3f, {-100, -50, 200, 100}, true},
        {FillMethod::Horizontal, FillOrigin::Left, 0.25f, {-100, -50, 50, 100}, true},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, {50, -50, 50, 100}, true},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, {-100, -50, 200, 50}, true},
        {FillMethod::Vertical, FillOrigin::Top, 0.5f, {-100, 0, 200, 50}, true},
        {FillMethod::Horizontal, FillOrigin::Left, 0.0f, {}, false},
        {FillMethod::Radial360, FillOrigin::RadialTop, 0.4f, {-100, -50, 200, 100}, true},
        {FillMethod::Radial360, FillOrigin::RadialTop, 0.0f, {}, false},
    };
    for (const Case& c : cases) {
        UiTestWorld w;
        auto& bar = w.image("Bar", {}, {200, 100});
        auto* img = bar.getComponent<Image>();
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillAmount(c.amount);
        w.engine.step();
        const DrawItem* it = w.frame().find("Bar");
        // A fill of zero leaves no item, so the pointer may be used only after the check below.
        ASSERT_EQ(it != nullptr, c.drawn) << int(c.method) << " " << c.amount;
        if (!it) continue;
        EXPECT_EQ(it->visible, c.visible) << int(c.method) << " " << c.amount;
        // The full rectangle does not shrink with the fill.
        EXPECT_EQ(it->rect, (Rect{-100, -50, 200, 100}));
        EXPECT_FLOAT_EQ(it->fillAmount, c.method == FillMethod::None ? 0.3f : c.amount);
    }
}

TEST(NineSlice, CornersKeepTheirSizeEdgesStretchAndSmallTargetsShrinkTheBorders) {
    // A 40 x 30 picture with borders 10 (left), 6 (bottom), 8 (right), 4 (top), at 0.5 units a pixel.
    const SliceBorder border{10, 6, 8, 4};
    // Source rectangles count pixels down from the picture's top, while targets count units up
    // from the bottom. Parts run row by row from the top left, so 0 is the top-left corner, 4 the
    // middle and 8 the bottom-right corner.
    const NineSliceParts p = nineSlice({0, 0, 300, 100}, {40, 30}, border, 0.5f);
    ASSERT_EQ(p.count, 9);
    // Top-left corner: the picture's first 10 x 4 pixels at 5 x 2 units in the target's top-left.
    EXPECT_EQ(p.parts[0].source, (Rect{0, 0, 10, 4}));
    // 10 x 4 pixels at 0.5 give 5 x 2 units, and the top row starts at 100 - 2 = 98.
    EXPECT_EQ(p.parts[0].target, (Rect{0, 98, 5, 2}));
    // Top edge: stretched across only; middle: both ways; bottom-right corner at its own size.
    EXPECT_EQ(p.parts[1].source, (Rect{10, 0, 22, 4}));
    // The middle column takes what the borders leave: 40 - 10 - 8 = 22 pixels become 300 - 5 - 4 =
    // 291 units.
    EXPECT_EQ(p.parts[1].target, (Rect{5, 98, 291, 2}));
    EXPECT_EQ(p.parts[4].source, (Rect{10, 4, 22, 20}));
    // The height follows the same way: 100 - 2 - 3 = 95, resting on the 3 units of the bottom
    // border.
    EXPECT_EQ(p.parts[4].target, (Rect{5, 3, 291, 95}));
    EXPECT_EQ(p.parts[8].source, (Rect{32, 24, 8, 6}));
    EXPECT_EQ(p.parts[8].target, (Rect{296, 0, 4, 3}));

    // Narrower than its two borders (9 units): both shrink in proportion, no middle column.
    const NineSliceParts thin = nineSlice({0, 0, 6, 100}, {40, 30}, border, 0.5f);
    // Two columns by three rows, so part 1 is now the top-right corner. The widths 5 and 4 shrink
    // to 3.33 and 2.67, which add up to 6.
    ASSERT_EQ(thin.count, 6);
    EXPECT_FLOAT_EQ(thin.parts[0].target.w, 6.0f * 5.0f / 9.0f);
    EXPECT_FLOAT_EQ(thin.parts[1].target.w, 6.0f * 4.0f / 9.0f);
    // No border: one part, the whole picture over the whole target.
    const NineSliceParts whole = nineSlice({1, 2, 30, 40}, {40, 30}, {}, 1.0f);
    ASSERT_EQ(whole.count, 1);
    EXPECT_EQ(whole.parts[0].source, (Rect{0, 0, 40, 30}));
    EXPECT_EQ(whole.parts[0].target, (Rect{1, 2, 30, 40}));
}

TEST(DrawList, MaterialFillParameterDrivesASpriteBar) {
    UiTestWorld w;
    auto& bar = w.make("XpBar");
    auto& sr = bar.addComponent<SpriteRenderer>(Sprite::rect("xp", Color::white()));
    sr.setSize({400, 20});
    auto mat = std::make_shared<Material>("fill");
    mat->setFloat("_Fill", 0.75f);
    sr.setMaterial(mat);
    w.engine.step();
    // 0.75 x 400 = 300 units, measured from the left edge at -200.
    EXPECT_EQ(w.frame().find("XpBar")->visible, (Rect{-200, -10, 300, 20}));
    // The renderer shares this material, so a later change shows in the next frame without setting
    // it again.
    mat->setFloat("_Fill", 0.0f);
    w.engine.step();
    EXPECT_EQ(w.frame().find("XpBar"), nullptr);
}

TEST(DrawList, MasksClipDescendantsAndNest) {
    UiTestWorld w;
    auto& mask = w.image("Mask", {}, {100, 100});
    mask.addComponent<Mask>();
    w.image("Inside", {0, 0}, {50, 50}, Color::white(), &mask);
    w.image("Straddling", {60, 0}, {50, 50}, Color::white(), &mask);
    w.image("Outside", {300, 0}, {50, 50}, Color::white(), &mask);
    // Spans x from 50 to 100, wholly outside the mask, so it can be drawn only because its mask
    // interaction is off.
    auto& free = w.make("Unmasked", {75, 0}, &mask);
    free.addComponent<SpriteRenderer>(Sprite::rect("s", Color::white())).setSize({50, 50});
    free.getComponent<SpriteRenderer>()->setMaskInteraction(MaskInteraction::None);
    // Positions are relative to the parent: this mask covers [0, 100]^2 in the world, and its
    // child Deep is centred on (25, 25).
    auto& inner = w.image("InnerMask", {50, 50}, {100, 100}, Color::white(), &mask);
    inner.addComponent<Mask>().setShowMaskGraphic(false);
    w.image("Deep", {-25, -25}, {100, 100}, Color::white(), &inner);
    w.engine.step();
    const DrawList& f = w.frame();

    ASSERT_NE(f.find("Mask"), nullptr);
    EXPECT_FALSE(f.find("Mask")->clipped);
    EXPECT_EQ(f.find("Inside")->visible, (Rect{-25, -25, 50, 50}));
    EXPECT_TRUE(f.find("Inside")->clipped);
    // Reaches from 35 to 85 and is cut at the mask's edge at 50, which leaves 15.
    EXPECT_EQ(f.find("Straddling")->visible, (Rect{35, -25, 15, 50}));
    EXPECT_EQ(f.find("Straddling")->rect, (Rect{35, -25, 50, 50}));
    EXPECT_EQ(f.find("Outside"), nullptr);
    EXPECT_EQ(f.find("Unmasked")->visible, (Rect{50, -25, 50, 50}));
    EXPECT_EQ(f.find("InnerMask"), nullptr);  // its graphic is hidden, its clipping is not
    // Deep covers [-25, 75]^2; the two masks overlap in [0, 50]^2.
    EXPECT_EQ(f.find("Deep")->visible, (Rect{0, 0, 50, 50}));
}

TEST(DrawList, SortingLayerThenOrderThenHierarchy) {
    // The order is set on the class and not on a world, and it ranks the layers from back to
    // front.
    SortingLayers::setOrder({"Background", "Default", "Slot", "UI"});
    UiTestWorld w;
    auto sprite = [&](const char* name, const char* layer, int order) {
        auto& o = w.make(name);
        auto& sr = o.addComponent<SpriteRenderer>(Sprite::tile(name, Color::white()));
        sr.setSortingLayerName(layer);
        sr.setSortingOrder(order);
    };
    sprite("UiTop", "UI", 0);
    sprite("SlotHigh", "Slot", 5);
    sprite("SlotLow", "Slot", -1);
    sprite("Back", "Background", 100);
    // Same layer and order as SlotLow, so the tie is broken by the hierarchy, where this one comes
    // later.
    sprite("SlotLowLater", "Slot", -1);
    // UI images follow their canvas, whatever their own settings.
    auto& canvas = w.make("Canvas");
    canvas.addComponent<Canvas>("Background", 0);
    w.image("CanvasImage", {}, {10, 10}, Color::white(), &canvas).getComponent<Image>()->setSortingLayerName("UI");
    w.engine.step();
    std::vector<std::string> order;
    for (const auto& it : w.frame().items) order.push_back(it.name);
    // CanvasImage leads because its canvas puts it in Background at 0, ahead of Back at 100; its
    // own "UI" layer is ignored.
    EXPECT_EQ(order, (std::vector<std::string>{"CanvasImage", "Back", "SlotLow", "SlotLowLater", "SlotHigh", "UiTop"}));
}

TEST(DrawList, CanvasGroupAlphaMultipliesDownTheTreeAndInactiveObjectsVanish) {
    UiTestWorld w;
    auto& panel = w.image("Panel", {}, {300, 200}, Color(1, 0, 0, 0.8f));
    panel.addComponent<CanvasGroup>(0.5f);
    auto& inner = w.make("Inner", {}, &panel);
    inner.addComponent<CanvasGroup>(0.5f);
    auto& label = w.make("Label", {}, &inner);
    label.addComponent<Text>("Hello", 20.0f, Color(1, 1, 1, 1));
    auto& hidden = w.image("Hidden", {}, {10, 10}, Color::white(), &panel);
    hidden.setActive(false);
    w.engine.step();
    // A group also acts on the image of its own object: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(w.frame().find("Panel")->color.a, 0.4f);
    const DrawItem* text = w.frame().findText("Hello");
    ASSERT_NE(text, nullptr);
    // Both groups above the label count: 1 x 0.5 x 0.5.
    EXPECT_FLOAT_EQ(text->color.a, 0.25f);
    EXPECT_EQ(w.frame().find("Hidden"), nullptr);
    // An alpha tween on the panel object acts on its first Colored component (the image).
    w.world().tweens().alpha(*panel.getComponent<CanvasGroup>(), 0.0f, 0.0);
    w.engine.step();
    // The tween was given the group itself, so the zero reaches the label two levels down. The
    // text keeps its item, only with alpha 0.
    EXPECT_EQ(w.frame().findText("Hello")->color.a, 0.0f);
}

}  // namespace
}  // namespace rt::test
