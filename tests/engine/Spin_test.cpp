/*
 * Checks how a spin turns reel stops into visible windows, and how the result is then altered for
 * particular titles. A spin fills viewReal with strip positions and view with the symbols found
 * there; shaping may rewrite cells of both while the stops stay as drawn. The later view functions
 * take the stored view and return either that same object or a modified one, leaving the stored
 * view untouched. Most tests compare engines built with equal seeds or use scripted random
 * sources, so differences come from the feature under test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;

namespace {

// The pointer to member lets a test table choose a title by naming its flag, with the remaining
// settings left as settingsFor() gives them.
CasinoSettings withFlag(bool CasinoSettings::*flag) {
    CasinoSettings s = settingsFor();
    s.*flag = true;
    return s;
}

bool holds(const std::vector<int64_t>& window, int64_t symbol) {
    return std::find(window.begin(), window.end(), symbol) != window.end();
}

}  // namespace

TEST(Spin, WindowsWrapAroundTheStrip) {
    auto e = fixtureEngine("paylines", withFlag(&CasinoSettings::flintSpray));
    e->bruteForce = true;
    // With bruteForce on, these values are used in place of random draws. The strip has 20
    // positions, so stops are reduced modulo 20: 20 becomes 0, -1 becomes 19 and 41 becomes 1.
    // Windows wrap too, so stop 19 shows positions 19, 0 and 1.
    e->reelsStops = {20, 19, 0, -1, 41};
    std::vector<int32_t> stops(5, 7);
    e->spin(e->baseReels, stops, 0);
    EXPECT_EQ(e->viewReal[0], (std::vector<int32_t>{0, 1, 2}));  // a draw of L shows what 0 shows
    EXPECT_EQ(e->viewReal[1], (std::vector<int32_t>{19, 0, 1}));
    EXPECT_EQ(e->viewReal[2], (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(e->viewReal[3], (std::vector<int32_t>{19, 0, 1}));  // a negative prepared stop wraps
    EXPECT_EQ(e->viewReal[4], (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(stops, std::vector<int32_t>(5, 7));  // prepared stops are not written back
    for (size_t r = 0; r < 5; ++r) {
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(e->view[r][k], e->baseReels[r][static_cast<size_t>(e->viewReal[r][k])]);
        }
    }
}

TEST(Spin, DrawnStopsRangeOverTheWholeStripInclusive) {
    auto e = fixtureEngine("paylines", withFlag(&CasinoSettings::flintSpray));
    // Both start values lie outside the possible range of 0 to 20, so the final checks can pass
    // only if real draws reached both ends.
    int32_t lowest = 100, highest = -1;
    for (int i = 0; i < 3000; ++i) {
        e->spin(e->baseReels, e->stops, 0);
        lowest = std::min(lowest, e->stops[0]);
        highest = std::max(highest, e->stops[0]);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 20);  // strip length 20: Next(20) reaches 20
}

// A generator derived from MersenneTwister (the simulator replays stop combinations this way) is
// what the spin draws from, both through setPRNG and through the public field.
TEST(Spin, DrawsFromAReplacedGenerator) {
    struct Scripted : helper::MersenneTwister {
        Scripted() : MersenneTwister(1) {}
        int32_t next = 0;
        // Successive calls return 0, 3, 6, 9 and 12, one per reel in reel order, capped at
        // maxValue. The counter lives in the object, so the second half of the test needs a fresh
        // instance to see the same sequence again.
        int32_t Next(int32_t maxValue) override { return std::min(next++ * 3, maxValue); }
    };
    auto e = fixtureEngine("paylines", withFlag(&CasinoSettings::flintSpray));
    e->setPRNG(std::make_unique<Scripted>());
    e->spinButtonClick(false);
    EXPECT_EQ(e->stops, (std::vector<int32_t>{0, 3, 6, 9, 12}));
    e->PRNG = std::make_unique<Scripted>();
    e->spin(e->baseReels, e->stops, 0);
    EXPECT_EQ(e->stops, (std::vector<int32_t>{0, 3, 6, 9, 12}));
    EXPECT_EQ(e->viewReal[1][0], 3);
}

TEST(Spin, OutcomeShapingByTitleAndDraw) {
    struct Case {
        const char* name;
        bool CasinoSettings::*flag;
        int32_t draw;
        int32_t target;       // reel rewritten from the previous reel's symbols; 0 = none
        bool wildsEveryReel;  // the Tallreach titles below a draw of 30
        bool targetWilds = false;  // wilds of the target reel are overwritten too
    };
    // The shaping game's wild is symbol 4 (a wild at index 0 switches the wild steps off).
    constexpr int64_t kWild = 4;
    // Several rows probe where a draw changes the outcome. For zenithFlame27 a draw of 69 rewrites
    // reel 1 and 70 rewrites nothing; for Tallreach 10 selects reel 2 and 25 selects reel 1. Rows
    // with target 0 and no wild removal demand that the shaped view equals the plain one.
    const Case cases[] = {
        {"cinderline d50", &CasinoSettings::cinderline, 50, 1, false, true},
        {"runestones d20", &CasinoSettings::cinderlineRunestones, 20, 2, false, true},
        {"cinderline d95", &CasinoSettings::cinderline, 95, 0, false},
        {"sunGaze d95", &CasinoSettings::sunGaze, 95, 0, false},
        {"sunGaze d3", &CasinoSettings::sunGaze, 3, 3, false},
        {"sunGaze d1", &CasinoSettings::sunGaze, 1, 4, false},
        {"twinEdge d10", &CasinoSettings::TwinEdgeScatterGame, 10, 2, false},
        {"twinEdge d40", &CasinoSettings::TwinEdgeScatterGame, 40, 0, false},
        {"rangerPlay27 d30", &CasinoSettings::rangerPlay27, 30, 2, false},
        {"rangerPlay27 d1", &CasinoSettings::rangerPlay27, 1, 2, false},
        {"zenithFlame27 d69", &CasinoSettings::zenithFlame27, 69, 1, false},
        {"zenithFlame27 d70", &CasinoSettings::zenithFlame27, 70, 0, false},
        {"tallreach d10", &CasinoSettings::cinderlineTallreach, 10, 2, true, true},
        {"tallreach d25", &CasinoSettings::cinderlineTallreach, 25, 1, true, true},
        {"trident d3", &CasinoSettings::cinderlineTallreachTrident, 3, 3, true},
        {"trident d40", &CasinoSettings::cinderlineTallreachTrident, 40, 1, false},
        {"jadeCodex d0", &CasinoSettings::jadeCodex, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool anyChange = false;
        // A single seed may already show a view that needs no rewriting, so the rules are checked
        // for each seed, but a visible change is required only once over all 40.
        for (int32_t seed = 1; seed <= 40; ++seed) {
            auto plain = fixtureEngine("shaping", withFlag(c.flag), seed);
            auto shaped = fixtureEngine("shaping", withFlag(c.flag), seed);
            // Equal seeds give both engines the same stops, and only this second random source
            // differs. The draw of 99 serves as the unshaped baseline against which the tested
            // draw is compared.
            plain->setShouldBeAWInRandom(std::make_unique<ScriptedRandom>(std::vector<int32_t>{99}));
            shaped->setShouldBeAWInRandom(std::make_unique<ScriptedRandom>(std::vector<int32_t>{c.draw}));
            plain->spin(plain->baseReels, plain->stops, 0);
            shaped->spin(shaped->baseReels, shaped->stops, 0);
            ASSERT_EQ(plain->stops, shaped->stops);  // the drawn stops are kept
            const View& a = plain->view;
            const View& b = shaped->view;
            EXPECT_EQ(a[0], b[0]);
            for (size_t r = 1; r < 5; ++r) {
                const bool target = static_cast<int32_t>(r) == c.target;
                if (!target && !c.wildsEveryReel) {
                    EXPECT_EQ(a[r], b[r]) << "reel " << r;
                    continue;
                }
                if (a[r] != b[r]) anyChange = true;
                for (size_t k = 0; k < 3; ++k) {
                    // The comparison uses the shaped previous reel, not the plain one, because
                    // wild removal may have changed that reel as well. A target reel sharing no
                    // symbol with its left neighbour breaks any run that would cross the two.
                    if (target) {
                        EXPECT_FALSE(holds(b[r - 1], b[r][k])) << "reel " << r;
                    }
                    if (c.wildsEveryReel || (target && c.targetWilds)) {
                        EXPECT_NE(b[r][k], kWild) << "wild left on reel " << r;
                    }
                    if (b[r][k] != a[r][k]) {
                        // Overwritten cells point at the replacement's first strip position.
                        const auto& strip = shaped->baseReels[r];
                        const auto first = std::find(strip.begin(), strip.end(), static_cast<int32_t>(b[r][k]));
                        EXPECT_EQ(shaped->viewReal[r][k], static_cast<int32_t>(first - strip.begin()));
                    }
                }
            }
        }
        // Without this check, a shaping step that did nothing could still satisfy the cell rules
        // whenever the drawn view happened to meet them.
        if (c.target != 0 || c.wildsEveryReel) {
            EXPECT_TRUE(anyChange);
        }
    }
}

TEST(Spin, NoShapingWhileFreeGamesArePending) {
    auto plain = fixtureEngine("paylines", withFlag(&CasinoSettings::cinderline), 3);
    auto shaped = fixtureEngine("paylines", withFlag(&CasinoSettings::cinderline), 3);
    // In the shaping table a draw of 50 rewrites reel 1 for this title, so equal views here show
    // that the pending free games suppress the step.
    shaped->setShouldBeAWInRandom(std::make_unique<ScriptedRandom>(std::vector<int32_t>{50}));
    shaped->freeGamesNumber = 4;
    plain->spin(plain->baseReels, plain->stops, 0);
    shaped->spin(shaped->baseReels, shaped->stops, 0);
    EXPECT_EQ(plain->view, shaped->view);
}

TEST(Spin, ViewWithoutCells) {
    CasinoSettings s = withFlag(&CasinoSettings::sunGaze);
    auto e = fixtureEngine("paylines", s);
    EXPECT_EQ(&e->getViewWithoutCells(e->view), &e->view);  // off: the view itself
    e->reelsAreNotPerfect = true;
    setView(*e, View(5, std::vector<int64_t>{2, 3, 4}));
    const View& blanked = e->getViewWithoutCells(e->view);
    // The visible cells form a bottom-aligned pyramid: the outer reels keep their lowest cell,
    // reels 1 and 3 the lower two, and the middle reel all three. Hidden cells become -1, which is
    // no symbol index.
    EXPECT_EQ(blanked, (View{{-1, -1, 4}, {-1, 3, 4}, {2, 3, 4}, {-1, 3, 4}, {-1, -1, 4}}));
    EXPECT_EQ(e->view[0], (std::vector<int64_t>{2, 3, 4}));  // the stored view is untouched

    s = withFlag(&CasinoSettings::jadeCodex);
    s.pReelsAreNotPerfect(true);
    auto other = fixtureEngine("paylines", s);
    setView(*other, View(5, std::vector<int64_t>{2, 3, 4}));
    // For this title the setting yields a separate view object but blanks nothing, so callers
    // cannot take a different address as a sign of hidden cells.
    const View& copy = other->getViewWithoutCells(other->view);
    EXPECT_NE(&copy, &other->view);
    EXPECT_EQ(copy, other->view);
}

TEST(Spin, ExpandingWildsOfTheCinderlineTitles) {
    auto tall = fixtureEngine("paylines", withFlag(&CasinoSettings::cinderlineTallreach));
    setView(*tall, {{2, 3, 0}, {2, 3, 4}, {5, 2, 3}, {4, 5, 2}, {3, 4, 5}});
    const View& block = tall->getViewWithSymbolModifications(tall->view);
    // The wild spreads to its neighbours in a 3x3 block clipped at the screen edge. From reel 0,
    // row 2 it reaches rows 1 and 2 of reels 0 and 1. The animation view marks the same cells with
    // 0 and the rest with -1.
    EXPECT_EQ(block, (View{{2, 0, 0}, {2, 0, 0}, {5, 2, 3}, {4, 5, 2}, {3, 4, 5}}));
    EXPECT_TRUE(tall->getSpinData().spinContainsSpecialSymbol);
    EXPECT_EQ(tall->getSpinData().animateSymbolsView,
              (View{{-1, 0, 0}, {-1, 0, 0}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}));
    EXPECT_EQ(tall->view[0], (std::vector<int64_t>{2, 3, 0}));

    // A wild in the middle of reel 2 makes a full 3x3 block; the spread cell of reel 3 counts.
    setView(*tall, {{2, 3, 4}, {2, 3, 4}, {5, 0, 3}, {4, 5, 2}, {3, 4, 5}});
    EXPECT_EQ(tall->getViewWithSymbolModifications(tall->view),
              (View{{2, 3, 4}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 4, 5}}));

    auto line = fixtureEngine("paylines", withFlag(&CasinoSettings::cinderline));
    // This title expands by whole reels instead of blocks: the wilds on reels 1 and 4 fill their
    // own reels, and neighbours keep their symbols.
    setView(*line, {{2, 3, 4}, {2, 0, 4}, {5, 2, 3}, {4, 5, 2}, {3, 4, 0}});
    EXPECT_EQ(line->getViewWithSymbolModifications(line->view),
              (View{{2, 3, 4}, {0, 0, 0}, {5, 2, 3}, {4, 5, 2}, {0, 0, 0}}));

    auto none = fixtureEngine("paylines", withFlag(&CasinoSettings::jadeCodex));
    setView(*none, {{0, 0, 0}, {2, 0, 4}, {5, 2, 3}, {4, 5, 2}, {3, 4, 0}});
    EXPECT_EQ(&none->getViewWithSymbolModifications(none->view), &none->view);
    EXPECT_FALSE(none->getSpinData().spinContainsSpecialSymbol);
    EXPECT_TRUE(none->getSpinData().animateSymbolsView.empty());
}

TEST(Spin, RandomWindowsForIdleReels) {
    auto e = fixtureEngine("paylines", withFlag(&CasinoSettings::flintSpray));
    for (int i = 0; i < 200; ++i) {
        const auto windows = e->getNumberOfRandomSymbols(4);
        ASSERT_EQ(windows.size(), 5u);
        for (const auto& w : windows) {
            ASSERT_EQ(w.size(), 4u);
            // Each window is a run of neighbouring strip positions, so 19 is followed by 0. Starts
            // stay below 20 here, unlike the stops drawn by spin, which may equal the strip
            // length.
            for (size_t j = 1; j < w.size(); ++j) EXPECT_EQ(w[j], (w[j - 1] + 1) % 20);
            EXPECT_LT(w[0], 20);
        }
    }
}
