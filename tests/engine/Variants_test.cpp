/*
 * Exercises the rules that individual titles add to a normal game: full-screen multipliers, wild
 * reels in free games, wild substitutions and cascades. Substitutions rewrite a view in place, and
 * some report whether they changed it. A cascade evaluates a screen, removes the winning cells,
 * lets the rest fall, refills from the strip and repeats until a screen stops paying or a limit is
 * reached. The tests set strips, stops or views by hand so that each win can be worked out on
 * paper.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;

namespace {
constexpr int64_t W = 0, S = 1, A = 2, K = 3, Q = 4, J = 5;

std::unique_ptr<CasinoFunc> game(bool CasinoSettings::*flag) {
    CasinoSettings s = settingsFor();
    s.*flag = true;
    return fixtureEngine("paylines", s);
}
}  // namespace

TEST(FullScreen, CheckAndMultiplier) {
    struct Case {
        const char* name;
        View view;
        bool trigger;
        int64_t multiplier;
    };
    const View allAces(5, std::vector<int64_t>{A, A, A});
    View lastDiffers = allAces;
    lastDiffers[4][1] = K;
    View secondDiffers = allAces;
    secondDiffers[1][2] = K;
    // Trigger and multiplier are decided separately. A mismatch on the last reel still leaves the
    // trigger set but gives multiplier 0, while a mismatch on reel 1 clears both.
    const Case cases[] = {{"full", allAces, true, 3}, {"last reel differs", lastDiffers, true, 0},
                          {"reel 1 differs", secondDiffers, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = game(&CasinoSettings::zenithFlame);
        e->zenithFlameFullScreenCheck(c.view);
        EXPECT_EQ(e->getSpinData().trigger, c.trigger);
        EXPECT_EQ(e->getSpinData().multiplier, c.multiplier);
    }
    // Through a base game: ten lines of five Aces, times the free-games multiplier.
    for (bool CasinoSettings::*flag : {&CasinoSettings::zenithFlame, &CasinoSettings::rangerPlay,
                                       &CasinoSettings::rangerPlay27, &CasinoSettings::zenithFlame27}) {
        auto e = game(flag);
        // A strip of one symbol wraps onto itself, so the screen is full of Aces whatever stop is
        // drawn. Ten lines at 200 give the clean win of 2000, and the multiplier 3 makes it 6000.
        e->baseReels = Table(5, std::vector<int32_t>{static_cast<int32_t>(A)});
        e->spinButtonClick(false);
        EXPECT_EQ(e->getSpinData().cleanWin, 2000);
        EXPECT_EQ(e->getSpinData().totalWin, 6000);
        EXPECT_EQ(e->getSpinWin(), 6000);
        EXPECT_TRUE(e->getSpinData().trigger);
    }
}

TEST(SunGaze, MiddleReelTurnsWildInFreeGames) {
    auto e = game(&CasinoSettings::sunGaze);
    // One remaining free game makes the next click play on freeReels, which the last check relies
    // on.
    e->setNumberOfFreeGamesLeft(1);
    e->spinButtonClick(false);
    EXPECT_EQ(e->getSpinView()[2], (std::vector<int64_t>{W, W, W}));
    // Consecutive positions show that only the symbols were replaced; had the wilds been looked up
    // on the strip, all three cells could share one position.
    const auto& real = e->getSpinViewReal()[2];
    EXPECT_EQ(real[1], (real[0] + 1) % 20);  // the drawn strip positions stay
    EXPECT_EQ(e->view[1][0], e->freeReels[1][static_cast<size_t>(e->viewReal[1][0])]);
}

TEST(Substitutions, WildLineExpansion) {
    auto e = game(&CasinoSettings::flintSpray);
    e->WILD_SCATTER_INDICES = {W};  // the wild counts as both kinds
    e->initialise();
    // The middle row reads A, A, W, K, J, so the wild on reel 2 completes three Aces and its whole
    // reel turns wild. Reel 3 takes no part in that win and stays as it was.
    setView(*e, {{J, A, K}, {Q, A, J}, {K, W, Q}, {J, K, A}, {Q, J, K}});
    EXPECT_TRUE(e->cinderlineSubstitutionStart());
    EXPECT_EQ(e->view[2], (std::vector<int64_t>{W, W, W}));
    EXPECT_EQ(e->view[3], (std::vector<int64_t>{J, K, A}));
    EXPECT_FALSE(e->cinderlineSubstitution(e->view));  // nothing left to expand
}

TEST(Substitutions, WildLineRerunExpandsAnEarlierReel) {
    auto e = game(&CasinoSettings::flintSpray);
    e->WILD_SCATTER_INDICES = {W};
    e->initialise();
    // The middle line (payline 0) expands reel 3 first; the rerun starts over from reel 0, so the
    // top line (payline 1) then expands reel 2, left of the earlier expansion.
    setView(*e, {{K, A, Q}, {K, A, J}, {W, A, J}, {J, W, Q}, {Q, J, K}});
    EXPECT_TRUE(e->cinderlineSubstitutionStart());
    EXPECT_EQ(e->view[3], (std::vector<int64_t>{W, W, W}));
    EXPECT_EQ(e->view[2], (std::vector<int64_t>{W, W, W}));
    EXPECT_EQ(e->view[1], (std::vector<int64_t>{K, A, J}));
    EXPECT_EQ(e->view[4], (std::vector<int64_t>{Q, J, K}));
}

TEST(Substitutions, ExtendingWildsAroundTheirCell) {
    // classes: Star scatter 1, Joker (first wild) 2, Dragon extending wild 3.
    auto e = fixtureEngine("classes", settingsFor([](CasinoSettings& s) { s.pJadeCodex(true); }));
    // The Dragon at reel 1, row 0 touches every cell of this 3x2 screen. It and its neighbours
    // become Jokers, except the Star, because a scatter is not overwritten. The second view has no
    // Dragon, so nothing changes and the call returns false.
    setView(*e, {{5, 1}, {3, 6}, {6, 5}});
    EXPECT_TRUE(e->fateAndFeralSubstitution(e->view));
    EXPECT_EQ(e->view, (View{{2, 1}, {2, 2}, {2, 2}}));
    setView(*e, {{5, 1}, {6, 6}, {6, 5}});
    EXPECT_FALSE(e->fateAndFeralSubstitution(e->view));
}

TEST(Substitutions, WildReelsExpandOnlyWhenThatPays) {
    auto e = game(&CasinoSettings::flintSpray);
    e->volleyFlash = true;
    const View noWin{{J, Q, K}, {A, K, Q}, {Q, J, A}, {K, W, J}, {A, Q, K}};
    setView(*e, noWin);
    e->volleyFlashSubstitution(e->view);
    EXPECT_EQ(e->view, noWin);
    // The top row starts with three Aces, so a wild reel 3 lengthens the run to four. In noWin the
    // same wild sits on reel 3, but no winning run reaches it from the left.
    const View win{{A, Q, K}, {A, K, Q}, {A, J, Q}, {K, W, J}, {J, Q, K}};
    setView(*e, win);
    e->volleyFlashSubstitution(e->view);
    EXPECT_EQ(e->view[3], (std::vector<int64_t>{W, W, W}));
    EXPECT_EQ(e->view[4], win[4]);
}

TEST(Cascades, CollapseRefillAndStepMultipliers) {
    auto e = game(&CasinoSettings::flintSpray);
    e->volleyFlash = true;
    // First screen (stop 0): five Aces everywhere. Refills come from the end of the strip backwards:
    // K, Q, J (every line of one row pays), then a screen without a win.
    const auto a = static_cast<int32_t>(A), k = static_cast<int32_t>(K), q = static_cast<int32_t>(Q),
               j = static_cast<int32_t>(J);
    // Each full removal moves the stops back by three: 0 wraps to 6, showing K, Q, J, and then 3,
    // where the reels show A, K, Q, Q, Q and nothing pays. The second step's 190 is doubled to
    // 380, which gives 2380 with the first 2000.
    e->baseReels = {{a, a, a, a, a, a, k, q, j}, {a, a, a, k, k, k, k, q, j}, {a, a, a, q, q, q, k, q, j},
                    {a, a, a, q, q, q, k, q, j}, {a, a, a, q, q, q, k, q, j}};
    e->setKeepOutcomeLists(true);
    e->reelsStops.assign(5, 0);
    e->spinButtonClick(true);
    EXPECT_EQ(e->getStatistics().baseOutcomes.outcomes(), (std::vector<int64_t>{2000, 2 * 190, 0}));
    // The last, losing screen counts as a step too, so two wins give three.
    EXPECT_EQ(e->getStatistics().maxCollapses, 3);
    EXPECT_EQ(e->getSpinWin(), 0);  // the last step's win
    EXPECT_EQ(e->getStatistics().baseMoney, 2380);
    EXPECT_EQ(e->getSpinView()[0], (std::vector<int64_t>{A, A, A}));
    EXPECT_EQ(e->getSpinView()[1], (std::vector<int64_t>{K, K, K}));
    EXPECT_EQ(e->getStops(), (std::vector<int32_t>{3, 3, 3, 3, 3}));
    EXPECT_EQ(e->getSpinViewReal()[0], (std::vector<int32_t>{0, 1, 2}));  // the first screen's positions
    EXPECT_EQ(e->getStatistics().baseSymbolMoney[5][K], 2 * 100);
}

TEST(Cascades, RefillsThatAlwaysPayStillEnd) {
    const auto a = static_cast<int32_t>(A), k = static_cast<int32_t>(K);
    struct Case {
        const char* name;
        std::vector<int32_t> strip;
        int32_t steps;
        int64_t paying;
    };
    // With Aces only, the refill equals what was removed, and the cascade ends after a second step
    // that pays nothing. With two alternating symbols, stops go 0, 3, 0 and each screen pays, so
    // only the limit of 10000 steps ends the loop.
    const Case cases[] = {
        {"refill repeats the removed cells", {a, a, a, a, a, a}, 2, 1},
        {"refills alternate two paying screens", {a, a, a, k, k, k}, 10000, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = game(&CasinoSettings::flintSpray);
        e->volleyFlash = true;
        e->baseReels.assign(5, c.strip);
        e->reelsStops.assign(5, 0);
        e->spinButtonClick(true);
        EXPECT_EQ(e->getStatistics().maxCollapses, c.steps);
        EXPECT_EQ(e->getStatistics().baseOutcomes.count(), c.steps);
        EXPECT_EQ(e->getStatistics().baseGameHitRate, c.paying);
    }
}

TEST(Cascades, GravityKeepsOrder) {
    auto e = game(&CasinoSettings::flintSpray);
    View v{{A, K, Q}, {J, Q, K}, {A, A, A}, {K, K, K}, {Q, Q, Q}};
    Winners marked(5, std::vector<bool>(3, false));
    marked[0][2] = true;
    marked[1][0] = true;
    marked[1][2] = true;
    std::vector<int32_t> stops{0, 5, 0, 0, 0};
    // Reel 0 loses its bottom cell, so A and K drop one row and the stop goes from 0 back to 19,
    // whose symbol enters on top. Reel 1 loses two cells: Q falls to the bottom, and positions 3
    // and 4 fill in above it in strip order. Reels without marks keep their stops.
    e->collapse(v, marked, e->baseReels, stops);
    EXPECT_EQ(v[0], (std::vector<int64_t>{e->baseReels[0][19], A, K}));
    EXPECT_EQ(v[1], (std::vector<int64_t>{e->baseReels[1][3], e->baseReels[1][4], Q}));
    EXPECT_EQ(stops, (std::vector<int32_t>{19, 3, 0, 0, 0}));
}
