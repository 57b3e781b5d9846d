/*
 * Drives the paged view, the grid layout and the scroll view with simulated drags or direct calls,
 * and checks the positions they give their children. Layout and dragging advance with engine
 * steps, so positions are read after a step unless a call is meant to act at once. Expected
 * numbers follow from the sizes of the fixtures, with child positions relative to the parent.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.hpp"

namespace rt::test {
namespace {

// A 400-wide pager with four pages; content starts at x 0.
struct Pager {
    UiTestWorld w;
    GameObject* view;
    GameObject* content;
    PagedView* pager;
    std::vector<int> changes;
    Connection c;

    // The view is 400 wide, and that width, not the 380 of a page, is the distance from page to
    // page. The final step runs a frame, so tests start from a finished layout.
    explicit Pager(int pages = 4) {
        view = &w.image("Pager", {}, {400, 300});
        view->addComponent<Mask>();
        content = &w.make("Content", {}, view);
        for (int i = 0; i < pages; ++i) w.image("Page", {}, {380, 280}, Color::white(), content);
        pager = &view->addComponent<PagedView>();
        pager->setContent(*content);
        c = pager->onPageChanged.connect([this](int p) { changes.push_back(p); });
        w.engine.step();
    }
    // Drags from the middle by dx world units over a few frames, then releases.
    void swipe(float dx, int frames = 6) {
        // The number of frames sets the speed: -60 over 12 frames is 5 units a frame, over 2
        // frames it is 30. The release repeats the last position and adds no distance.
        Vec2 at{0, 0};
        w.input().feedPointerDown(UiTestWorld::screen(at));
        w.engine.step();
        for (int i = 1; i <= frames; ++i) {
            w.input().feedPointerMove(UiTestWorld::screen({dx * float(i) / float(frames), 0}));
            w.engine.step();
        }
        w.input().feedPointerUp(UiTestWorld::screen({dx, 0}));
        w.engine.step();
    }
    // At rest on page n this is -400 * n, since the content moves left to bring later pages into
    // view.
    float contentX() const { return content->localPosition().x; }
};

TEST(PagedView, PagesAreLaidOutSideBySide) {
    Pager p;
    EXPECT_EQ(p.pager->pageCount(), 4);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.content->child(i)->localPosition().x, 400.0f * float(i));
}

TEST(PagedView, SwipesSnapToPagesAndReportEachChangeOnce) {
    struct Case {
        const char* what;
        std::vector<float> swipes;  // world units; negative = towards later pages
        int page;
        std::vector<int> changes;
    };
    // Swipes of 60 and 120 lie on either side of the threshold. Near the full page width, 390
    // still turns one page, and at either end the content returns with no change reported.
    const Case cases[] = {
        {"past the threshold goes one page on", {-120}, 1, {1}},
        {"short of the threshold snaps back", {-60}, 0, {}},
        {"back again", {-150, 150}, 0, {1, 0}},
        {"a long drag still moves one page", {-390}, 1, {1}},
        {"no page before the first", {200}, 0, {}},
        {"no page after the last", {-150, -150, -150, -150}, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Pager p;
        for (float dx : c.swipes) {
            p.swipe(dx, 12);  // slow enough not to count as a flick
            // Half a second lets the snap finish, so the exact resting position can be compared.
            p.w.engine.runFor(0.5);
        }
        EXPECT_EQ(p.pager->currentPage(), c.page) << c.what;
        EXPECT_EQ(p.changes, c.changes) << c.what;
        EXPECT_FALSE(p.pager->isSnapping()) << c.what;
        EXPECT_FLOAT_EQ(p.contentX(), -400.0f * float(c.page)) << c.what;
    }
}

TEST(PagedView, QuickFlickTurnsThePageAndGoToPageClamps) {
    Pager p;
    p.swipe(-60, 2);  // 60 units in 2 frames: under the threshold but fast
    p.w.engine.runFor(0.5);
    EXPECT_EQ(p.pager->currentPage(), 1);
    // Page 9 is clamped to the last index, 3. With false the content is there at once, without a
    // step.
    p.pager->goToPage(9, false);
    EXPECT_EQ(p.pager->currentPage(), 3);
    EXPECT_FLOAT_EQ(p.contentX(), -1200.0f);
    // Already on page 3, so no further change is reported.
    p.pager->goToPage(3);
    EXPECT_EQ(p.changes, (std::vector<int>{1, 3}));
}

TEST(PagedView, AButtonOnAPageClicksButADragOverItTurnsThePage) {
    Pager p;
    int clicks = 0;
    auto c = p.content->child(0)->addComponent<Button>().onClick.connect([&] { ++clicks; });
    p.w.click({0, 0});
    EXPECT_EQ(clicks, 1);
    // The drag starts on the button clicked above. The page counts as turned on release, so no
    // time for the snap is needed here.
    p.swipe(-200, 12);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(p.pager->currentPage(), 1);
}

TEST(GridLayout, CellsFillRowsFromTheTopLeftAndCentreWhenAsked) {
    UiTestWorld w;
    auto& panel = w.make("Panel");
    panel.addComponent<RectTransform>(Vec2{500, 400});
    auto& grid = panel.addComponent<GridLayout>(Vec2{100, 50}, Vec2{10, 20});
    for (int i = 0; i < 5; ++i) w.image("Cell", {}, {1, 1}, Color::white(), &panel);
    // The panel's left edge is at -250 and its top at 200, so the first cell's centre is (-250 +
    // 50, 200 - 25) = (-200, 175). Columns are 110 apart and rows 70, which puts cell 3 at x 130
    // and cell 4 at y 105.
    grid.layoutNow();
    EXPECT_EQ(grid.columns(), 4);  // (500 + 10) / 110
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(panel.child(0)->localPosition(), (Vec3{-200, 175, 0}));
    EXPECT_EQ(panel.child(3)->localPosition(), (Vec3{130, 175, 0}));
    EXPECT_EQ(panel.child(4)->localPosition(), (Vec3{-200, 105, 0}));
    EXPECT_EQ(panel.child(4)->getComponent<RectTransform>()->size(), (Vec2{100, 50}));

    grid.setChildAlignment(TextAlign::MiddleCenter);
    grid.setConstraint(GridConstraint::FixedColumnCount, 2);
    // An inactive child takes no cell: four remain in 2 x 2, so the block is 2 * 100 + 10 by 2 *
    // 50 + 20. Centred, its first cell is at (-105 + 50, 60 - 25) = (-55, 35).
    panel.child(4)->setActive(false);
    w.engine.step();  // re-laid out after the frame's tweens
    EXPECT_EQ(grid.preferredSize(), (Vec2{210, 120}));
    EXPECT_EQ(panel.child(0)->localPosition(), (Vec3{-55, 35, 0}));
    EXPECT_EQ(panel.child(3)->localPosition(), (Vec3{55, -35, 0}));
}

TEST(ScrollView, DraggingMovesTheContentWithinItsBounds) {
    UiTestWorld w;
    auto& view = w.image("Scroll", {}, {200, 200});
    view.addComponent<Mask>();
    auto& content = w.make("Content", {}, &view);
    // The pivot is at the top middle, so the content's y is the height of its top edge.
    content.addComponent<RectTransform>(Vec2{200, 600}, Vec2{0.5f, 1.0f});
    content.setLocalPosition({0, 100, 0});  // top edges aligned
    auto& sv = view.addComponent<ScrollView>();
    sv.setContent(content);
    sv.setHorizontal(false);
    // Without inertia the content stops at the release, which makes the exact position below
    // possible.
    sv.setInertia(false);
    w.engine.step();
    EXPECT_FLOAT_EQ(sv.normalizedPosition().y, 1.0f);

    w.input().feedPointerDown(UiTestWorld::screen({0, 0}));
    w.engine.step();
    for (float y : {20.0f, 100.0f, 150.0f}) {
        w.input().feedPointerMove(UiTestWorld::screen({30, y}));
        w.engine.step();
    }
    w.input().feedPointerUp(UiTestWorld::screen({30, 150}));
    w.engine.step();
    EXPECT_EQ(content.localPosition(), (Vec3{0, 250, 0}));  // x locked, y followed the pointer
    // Content of 600 in a view of 200 can scroll 400. It has moved 150, and 1 means the top, so 1
    // - 150 / 400 = 0.625.
    EXPECT_FLOAT_EQ(sv.normalizedPosition().y, 0.625f);
    // Far more than is left to scroll, so it is clamped at 100 + 400 = 500.
    sv.scrollBy({0, 1000});
    EXPECT_FLOAT_EQ(content.localPosition().y, 500.0f);  // bottom edges aligned
    sv.setNormalizedPosition({0, 1});
    EXPECT_FLOAT_EQ(content.localPosition().y, 100.0f);
}

}  // namespace
}  // namespace rt::test
