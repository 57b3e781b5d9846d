/*
 * Checks which object a click reaches, what cancels it, and how pressed, disabled and toggled
 * controls react. Positions are given in world units and turned into screen pixels before they are
 * fed to the input. Fed input takes effect in the next engine step, so a test feeds, steps, and
 * only then reads its counters or the recorded frame.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.hpp"

namespace rt::test {
namespace {

// Two overlapping buttons at the origin; which one a click reaches.
struct Overlap {
    UiTestWorld w;
    GameObject* back;
    GameObject* front;
    int backClicks = 0;
    int frontClicks = 0;
    Connection c1, c2;

    // Front is created second and covers -50..50 on both axes, Back covers -100..100. So (10, 10)
    // is over both and (80, 80) over Back only. The handlers capture this, so an Overlap must stay
    // where it was built.
    Overlap() {
        back = &w.image("Back", {}, {200, 200});
        front = &w.image("Front", {}, {100, 100});
        c1 = back->addComponent<Button>().onClick.connect([this] { ++backClicks; });
        c2 = front->addComponent<Button>().onClick.connect([this] { ++frontClicks; });
    }
};

TEST(Pointer, ClickReachesTheTopmostTarget) {
    struct Case {
        const char* what;
        // A plain function pointer, so the setups capture nothing and reach all they change
        // through the Overlap.
        void (*setup)(Overlap&);
        int back, front;
    };
    // The numbers are the expected clicks on back and front. In the CanvasGroup cases the first
    // flag is whether the group takes input and the second whether it blocks: a group that blocks
    // without taking input gives 0 and 0.
    const Case cases[] = {
        {"later in hierarchy is on top", [](Overlap&) {}, 0, 1},
        {"higher sorting order wins over hierarchy",
         [](Overlap& o) { o.back->getComponent<Image>()->setSortingOrder(1); }, 1, 0},
        {"a later sorting layer wins", [](Overlap& o) {
             // Names later in the list are drawn over earlier ones, so Back wins although it comes
             // first in the hierarchy.
             SortingLayers::setOrder({"Default", "Dialogs"});
             o.back->getComponent<Image>()->setSortingLayerName("Dialogs");
         }, 1, 0},
        {"a group that does not block lets the click through",
         [](Overlap& o) { o.front->addComponent<CanvasGroup>(1.0f, true, false); }, 1, 0},
        {"a non-interactable group blocks and swallows the click",
         [](Overlap& o) { o.front->addComponent<CanvasGroup>(1.0f, false, true); }, 0, 0},
        {"a non-interactable button still blocks",
         [](Overlap& o) { o.front->getComponent<Button>()->setInteractable(false); }, 0, 0},
        {"an inactive front is not hit", [](Overlap& o) { o.front->setActive(false); }, 1, 0},
        {"a raycast-off graphic is not hit",
         [](Overlap& o) { o.front->getComponent<Image>()->setRaycastTarget(false); }, 1, 0},
        {"a label child does not swallow its button's click", [](Overlap& o) {
             auto& label = o.w.make("Label", {}, o.front);
             label.addComponent<Text>("Spin");
         }, 0, 1},
        {"an image child without a handler passes the click up",
         [](Overlap& o) { o.w.image("Icon", {}, {40, 40}, Color::white(), o.front); }, 0, 1},
    };
    for (const Case& c : cases) {
        Overlap o;
        c.setup(o);
        // The point is over both buttons and also over the 40 x 40 icon that one case adds.
        o.w.click({10, 10});
        EXPECT_EQ(o.backClicks, c.back) << c.what;
        EXPECT_EQ(o.frontClicks, c.front) << c.what;
        // The layer order is shared by the whole process, so it is put back before the next case
        // or test runs.
        SortingLayers::setOrder({"Default"});
    }
}

TEST(Pointer, TouchAndMouseBothClickAndAMissClicksNothing) {
    Overlap o;
    // (80, 80) is outside Front, so the touch must count for Back. Began and Ended are stepped
    // apart, as for a real tap.
    o.w.input().feedTouch(0, TouchPhase::Began, UiTestWorld::screen({80, 80}));
    o.w.engine.step();
    o.w.input().feedTouch(0, TouchPhase::Ended, UiTestWorld::screen({80, 80}));
    o.w.engine.step();
    EXPECT_EQ(o.backClicks, 1);
    // The first click misses both buttons and the second hits Front, so Back keeps the single
    // click from the touch.
    o.w.click({500, 300});
    o.w.click({0, 0});
    EXPECT_EQ(o.backClicks, 1);
    EXPECT_EQ(o.frontClicks, 1);
}

TEST(Pointer, ReleaseOnAnotherTargetOrADragCancelsTheClick) {
    Overlap o;
    o.w.input().feedPointerDown(UiTestWorld::screen({0, 0}));
    o.w.engine.step();
    // Move and release are fed for the same frame. The pointer ends over Back only, which never
    // saw the press, so neither button may count a click.
    o.w.input().feedPointerMove(UiTestWorld::screen({90, 90}));
    o.w.input().feedPointerUp(UiTestWorld::screen({90, 90}));
    o.w.engine.step();
    EXPECT_EQ(o.frontClicks + o.backClicks, 0);
}

TEST(Pointer, APressedControlAndItsLabelArePaintedDarkerUntilTheRelease) {
    Overlap o;
    o.w.image("Label", {}, {60, 20}, Color::white(), o.front);
    // Each call runs one frame first, so input fed just before it is already visible in the colour
    // returned. The press is held over the calls until the release is fed.
    const auto brightness = [&](const char* name) {
        o.w.engine.step();
        const DrawItem* it = o.w.frame().find(name);
        return it != nullptr ? it->color.r : -1.0f;
    };
    EXPECT_FLOAT_EQ(brightness("Front"), 1.0f);
    o.w.input().feedPointerDown(UiTestWorld::screen({0, 0}));
    EXPECT_LT(brightness("Front"), 0.8f);
    EXPECT_LT(brightness("Label"), 0.8f);
    EXPECT_FLOAT_EQ(brightness("Back"), 1.0f);  // only the control the press reached
    o.w.input().feedPointerUp(UiTestWorld::screen({0, 0}));
    EXPECT_FLOAT_EQ(brightness("Front"), 1.0f);
    EXPECT_EQ(o.frontClicks, 1);

    // A control that takes no input shows no press.
    o.front->getComponent<Button>()->setInteractable(false);
    o.w.input().feedPointerDown(UiTestWorld::screen({0, 0}));
    EXPECT_FLOAT_EQ(brightness("Front"), 1.0f);
    o.w.input().feedPointerUp(UiTestWorld::screen({0, 0}));
}

TEST(Pointer, AControlWithStatePicturesShowsThemWhilePressedAndWhileDisabled) {
    Overlap o;
    o.w.image("Label", {}, {60, 20}, Color::white(), o.front);
    auto* button = o.front->getComponent<Button>();
    button->setStatePictures(Sprite::rect("FrontPressed", Color::white()), Sprite::rect("FrontDisabled", Color::white()));
    // Runs a frame and returns the name of the sprite drawn for Front. Reading frame() directly
    // afterwards looks at that same frame.
    const auto shown = [&] {
        o.w.engine.step();
        const DrawItem* it = o.w.frame().find("Front");
        return it != nullptr ? it->sprite.name : std::string("none");
    };
    // The normal name is recorded, not written out, so the later checks only ask that the control
    // returns to it.
    const std::string normal = shown();
    EXPECT_NE(normal, "FrontPressed");
    o.w.input().feedPointerDown(UiTestWorld::screen({0, 0}));
    EXPECT_EQ(shown(), "FrontPressed");
    // The state picture is white, so a value of 1 means no tint was applied on top of it.
    EXPECT_FLOAT_EQ(o.w.frame().find("Front")->color.r, 1.0f) << "the pressed picture is not darkened again";
    EXPECT_LT(o.w.frame().find("Label")->color.r, 0.8f) << "the caption still darkens";
    o.w.input().feedPointerUp(UiTestWorld::screen({0, 0}));
    EXPECT_EQ(shown(), normal);
    button->setInteractable(false);
    EXPECT_EQ(shown(), "FrontDisabled");
    button->setInteractable(true);
    EXPECT_EQ(shown(), normal);
}

TEST(Pointer, MaskedAwayPartsAreNotHitAndClickHandlersMayDestroyThemselves) {
    UiTestWorld w;
    auto& view = w.image("View", {}, {100, 100});
    view.addComponent<Mask>();
    // The position is relative to View, so Item covers x 0..200, but View's mask ends at x 50.
    // Only x 0..50 can be hit.
    auto& item = w.image("Item", {100, 0}, {200, 100}, Color::white(), &view);
    int clicks = 0;
    // The handler destroys the object whose click is being delivered, so dispatch must survive
    // losing its target. After that, item is a dangling reference and must not be used.
    auto c = item.addComponent<Button>().onClick.connect([&] {
        ++clicks;
        item.destroy();
    });
    w.click({120, 0});  // inside the item, outside the mask
    EXPECT_EQ(clicks, 0);
    w.click({40, 0});
    EXPECT_EQ(clicks, 1);
    w.click({40, 0});
    EXPECT_EQ(clicks, 1);
    // With Item gone the ray finds View, although View has no click handler.
    EXPECT_EQ(PointerInput::raycast(w.world(), UiTestWorld::screen({40, 0})), &view);
}

TEST(Pointer, ColliderObjectsWithAHandlerTakeClicksAndPointQueriesFindTheTopCollider) {
    UiTestWorld w;
    auto& chip = w.make("Chip", {300, 0});
    // Scale applies to the collider as well: radius 20 becomes 40, so the chip covers x 260..340.
    chip.setLocalScale({2, 2, 1});
    chip.addComponent<Collider2D>(Collider2D::circle(20));
    int clicks = 0;
    auto c = chip.addComponent<Button>().onClick.connect([&] { ++clicks; });
    // Shares the chip's centre but covers only x 295..305 and has no handler. Created later, it is
    // the top collider at (300, 0), while at (330, 0) only the chip is left.
    auto& boxObj = w.make("Box", {300, 0});
    boxObj.addComponent<Collider2D>(Collider2D::box({10, 10}));
    w.click({335, 0});  // inside the scaled radius 40
    w.click({345, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(&Physics2D::overlapPoint(w.world(), {300, 0})->gameObject(), &boxObj);
    EXPECT_EQ(&Physics2D::overlapPoint(w.world(), {330, 0})->gameObject(), &chip);
    EXPECT_EQ(Physics2D::overlapPoint(w.world(), {400, 0}), nullptr);
}

TEST(Pointer, ToggleFlipsAndReportsOnlyChanges) {
    UiTestWorld w;
    auto& t = w.image("Toggle", {}, {50, 50});
    auto& check = w.make("Check", {}, &t);
    auto& toggle = t.addComponent<Toggle>();
    toggle.setGraphic(check);
    std::vector<bool> seen;
    auto c = toggle.onValueChanged.connect([&](bool on) { seen.push_back(on); });
    EXPECT_FALSE(check.activeSelf());
    w.click({0, 0});
    w.click({0, 0});
    // Two clicks have already turned the toggle off, so this sets the value it has and reports
    // nothing.
    toggle.setIsOn(false);
    // Changes the value and the check mark but stays silent, which is why seen ends with the
    // second click.
    toggle.setIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check.activeSelf());
}

}  // namespace
}  // namespace rt::test
