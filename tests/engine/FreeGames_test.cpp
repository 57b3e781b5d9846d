#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;

namespace {
constexpr int64_t W = 0, S = 1, A = 2, K = 3, Q = 4, J = 5;

std::unique_ptr<CasinoFunc> game(bool CasinoSettings::*flag, const char* fixture = "paylines") {
    CasinoSettings s = settingsFor();
    s.*flag = true;
    return fixtureEngine(fixture, s);
}

// Scatters on the top row of the first `n` reels, ordinary symbols elsewhere.
View scatters(int n) {
    View v;
    for (int r = 0; r < 5; ++r) v.push_back({r < n ? S : J, K, Q});
    return v;
}
}  // namespace

TEST(Scatter, PaysCountsAndMarks) {
    auto e = game(&CasinoSettings::flintSpray);
    e->clear(e->winners);
    setView(*e, scatters(3));
    ScatterTable table(1, {0, 0, 0});
    EXPECT_EQ(e->scatterWin(e->view, table), 5);  // totalBet 1 * pay 5 * multiplier 1
    EXPECT_EQ(table[0], (std::array<int64_t, 3>{3, S, 5}));
    EXPECT_EQ(e->getScatterStatistics()[0], table[0]);
    EXPECT_EQ(e->getScatterSpinData().at(S), (std::vector<int64_t>{0, 1, 2}));
    ASSERT_EQ(e->getWinners().size(), 1u);
    EXPECT_EQ(e->getWinners()[0], (std::vector<int32_t>{0, 0, 0, -1, -1}));
    e->freeGamesSetup(table);
    EXPECT_EQ(e->getNumberOfFreeGames(), 15);

    // Four scatters counted as three under a cap of three.
    e->maxScattersOnScreen = 3;
    setView(*e, scatters(4));
    EXPECT_EQ(e->scatterWin(e->view, table), 5);
    EXPECT_EQ(table[0][0], 3);

    // A count that pays nothing leaves the table empty and starts nothing.
    auto quiet = game(&CasinoSettings::flintSpray);
    quiet->paytable[2][S] = 0;
    quiet->initialise();
    setView(*quiet, scatters(3));
    ScatterTable none(1, {0, 0, 0});
    EXPECT_EQ(quiet->scatterWin(quiet->view, none), 0);
    quiet->freeGamesSetup(none);
    EXPECT_EQ(quiet->getNumberOfFreeGames(), 0);
}

TEST(Scatter, GildedMaidenReadsFromTheTopOfThePaytable) {
    auto e = game(&CasinoSettings::flintSpray);
    e->gildedMaiden = true;
    e->setBetInCoins(100);
    setView(*e, scatters(3));
    ScatterTable table(1, {0, 0, 0});
    EXPECT_EQ(e->scatterWin(e->view, table), e->paytable[3][S]);  // row 3 from the top, no bet
    e->paytable[3][S] = 7;
    e->initialise();
    setView(*e, scatters(3));
    EXPECT_EQ(e->scatterWin(e->view, table), 7);
}

TEST(FreeGames, TriggerTable) {
    struct Case {
        bool CasinoSettings::*flag;
        int64_t count;
        int32_t awarded;
    };
    const Case cases[] = {
        {&CasinoSettings::duneDawn, 3, 15}, {&CasinoSettings::TwinEdgeScatterGame, 4, 10},
        {&CasinoSettings::TwinEdgeScatterGameAntler, 3, 10}, {&CasinoSettings::jadeCodex, 5, 10},
        {&CasinoSettings::omnipathFruits, 3, 5}, {&CasinoSettings::omnipathFruitsTwo, 3, 5},
        {&CasinoSettings::sunGaze, 3, 3}, {&CasinoSettings::sunGazeTwo, 3, 3},
        {&CasinoSettings::mageLedger, 3, 10}, {&CasinoSettings::flintSpray, 3, 15},
        {&CasinoSettings::gildedMaiden, 3, 15}, {&CasinoSettings::helmSiege, 3, 12},
        {&CasinoSettings::helmSiege, 4, 0}, {&CasinoSettings::flintSpray, 2, 0},
        {&CasinoSettings::zenithFlame, 5, 0},
    };
    for (const Case& c : cases) {
        auto e = game(c.flag);
        e->freeGamesSetup({{c.count, S, 5}});
        EXPECT_EQ(e->getNumberOfFreeGames(), c.awarded) << c.count;
        EXPECT_EQ(e->getStatistics().totalNumberOfFreeGameStarts, c.awarded > 0 ? 1 : 0);
        if (c.awarded == 0) continue;
        e->freeGamesSetup({{c.count, S, 5}});  // a retrigger adds the same again
        EXPECT_EQ(e->getNumberOfFreeGames(), 2 * c.awarded);
        EXPECT_EQ(e->getStatistics().totalNumberOfFreeGameRestarts, 1);
    }
    auto off = game(&CasinoSettings::flintSpray);
    off->freeOff = true;
    off->freeGamesSetup({{5, S, 5}});
    EXPECT_EQ(off->getNumberOfFreeGames(), 0);
}

TEST(FreeGames, SeriesOfAMultiplierTitle) {
    auto e = game(&CasinoSettings::flintSpray);
    e->setNumberOfFreeGamesLeft(5);
    e->setTotalFreeSpinsMoneyWon(1000);
    // Free strips of scatters on reels 0-2: nine scatters, counted as five, retrigger.
    e->freeReels = {{S}, {S}, {S}, {A}, {K}};
    e->spinButtonClick(false);
    EXPECT_EQ(e->getNumberOfFreeGames(), 5 + 14);  // +15, one played
    EXPECT_EQ(e->getCurrentFreeSpin(), 20);
    const int64_t scatterPay = 100;  // five scatters * totalBet 1 * multiplier 1
    EXPECT_EQ(e->getSpinData().cleanWin, scatterPay);
    EXPECT_EQ(e->getSpinData().multiplier, 3);
    EXPECT_EQ(e->getSpinWin(), 3 * scatterPay);
    EXPECT_EQ(e->getSpinData().totalWin, 3 * scatterPay);
    EXPECT_EQ(e->getTotalFreeSpinsWonMoeny(), 1000 + 3 * scatterPay);
    EXPECT_EQ(e->getFreeSymbolMoneyCurrentSpin().size(), 10u);
    const auto& st = e->getStatistics();
    EXPECT_EQ(st.totalNumberOfFreeGames, 1);
    EXPECT_EQ(st.freeSymbolMoney[5][S], 3 * scatterPay);  // booked times the free-games multiplier
    EXPECT_EQ(st.freeGameSymbolsHitRate[5][S], 1);
    EXPECT_EQ(st.freeMaxWin, 3 * scatterPay);
    // Play the series out on the ordinary strips; the next base game clears the series total.
    e->initialise();
    int32_t played = 1;
    while (e->getNumberOfFreeGames() > 0) {
        e->spinButtonClick(false);
        ++played;
    }
    EXPECT_EQ(e->getStatistics().maxSingleRunFreeGames, played);
    EXPECT_EQ(e->getCurrentFreeSpin(), 1);
    e->freeOff = true;
    e->spinButtonClick(false);
    EXPECT_EQ(e->getTotalFreeSpinsWonMoeny(), 0);
    EXPECT_EQ(e->getCurrentFreeSpin(), 1);  // only a free game touches it
}

TEST(FreeGames, RestoredTotalsNearTheTopSaturate) {
    auto e = game(&CasinoSettings::flintSpray);
    e->setNumberOfFreeGamesLeft(INT32_MAX - 2);
    e->setTotalFreeSpinsMoneyWon(INT64_MAX - 10);
    e->freeReels = {{S}, {S}, {S}, {A}, {K}};  // every free game retriggers and pays 300
    e->spinButtonClick(false);
    EXPECT_EQ(e->getNumberOfFreeGames(), INT32_MAX - 1);  // +15 stopped at the top, one played
    EXPECT_EQ(e->getTotalFreeSpinsWonMoeny(), INT64_MAX);
    EXPECT_EQ(e->getSpinWin(), 300);
}

TEST(FreeGames, BoughtSpinWhilePendingConsumesOneWithoutPlaying) {
    auto e = game(&CasinoSettings::flintSpray);
    e->setNumberOfFreeGamesLeft(3);
    e->spinButtonClick(true);
    EXPECT_EQ(e->getNumberOfFreeGames(), 2);
    EXPECT_EQ(e->getStatistics().freeOutcomes.count(), 0);
}

TEST(ExpandingSymbol, PaysAnywhereOnTheTotalBet) {
    auto e = game(&CasinoSettings::jadeCodex);
    e->setJadeCodexGameSymbol(static_cast<int32_t>(K));
    e->clear(e->winners);
    setView(*e, {{K, A, Q}, {J, K, A}, {Q, J, K}, {A, Q, J}, {J, A, K}});
    GameStatisticsList stats;
    ScatterTable table(10, {0, 0, 0});
    EXPECT_EQ(e->jadeCodexFreeGamesSpin(e->view, stats, table, e->selectedSymbolJadeCodex), 30 * 3);
    EXPECT_EQ(table[0], (std::array<int64_t, 3>{4, K, 90}));
    EXPECT_EQ(e->getSpinData().cleanWin, 30);
    EXPECT_EQ(e->getSpinData().multiplier, 3);
    EXPECT_TRUE(e->getWinnersReal()[4][2]);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].index, 0);

    // In a free game it adds to the line wins and totalWin carries the sum.
    e->setNumberOfFreeGamesLeft(1);
    e->freeReels = {{K}, {K}, {A}, {Q}, {J}};
    e->spinButtonClick(false);
    const int64_t expanding = 3 * 100;  // six Kings, capped at five
    EXPECT_EQ(e->getFreeSymbolMoneyCurrentSpin()[0], (std::array<int64_t, 3>{5, K, expanding}));
    EXPECT_EQ(e->getSpinData().totalWin, e->getSpinWin());
    EXPECT_EQ(e->getSpinWin(), expanding);  // two Kings in a row pay nothing on the lines
}

TEST(ExpandingSymbol, ChoiceAndSpecialData) {
    auto e = game(&CasinoSettings::jadeCodex);
    EXPECT_EQ(e->getJadeCodexGameSymbol(), -1);
    // Scripted draws: wild, scatter and a repeat are skipped.
    e->setPlatformRandomFactory([] {
        return std::make_unique<ScriptedRandom>(std::vector<int32_t>{W, S, A, A, K, A, Q, Q, J});
    });
    EXPECT_EQ(e->getNumberOfRandomSymbolsForJadeCodexFreeGame(5), (std::vector<int32_t>{A, K, A, Q, J}));
    EXPECT_EQ(e->getJadeCodexGameSymbol(), J);
    e->resetJadeCodexGameSymbol();
    EXPECT_EQ(e->getJadeCodexGameSymbol(), -1);
    e->setPlatformRandomFactory(helper::timeSeededRandomFactory());
    for (int i = 0; i < 50; ++i) {
        const auto list = e->getNumberOfRandomSymbolsForJadeCodexFreeGame(5);
        ASSERT_EQ(list.size(), 5u);
        for (size_t j = 0; j < list.size(); ++j) {
            EXPECT_GE(list[j], A);
            if (j > 0) {
                EXPECT_NE(list[j], list[j - 1]);
            }
        }
        EXPECT_EQ(e->getJadeCodexGameSymbol(), list.back());
    }
    e->setSpecialData("4");
    EXPECT_EQ(e->getJadeCodexGameSymbol(), 4);
    EXPECT_THROW(e->setSpecialData("four"), FormatError);
}

TEST(SpecialData, GoesToTheSlotOfTheTitle) {
    struct Case {
        bool CasinoSettings::*flag;
        const char* flint;
        const char* allLines;
    };
    const Case cases[] = {
        {&CasinoSettings::flintSpray, "x3", ""}, {&CasinoSettings::duneDawn, "x3", ""},
        {&CasinoSettings::TwinEdgeScatterGame, "x3", ""}, {&CasinoSettings::TwinEdgeScatterGameAntler, "x3", ""},
        {&CasinoSettings::sunGaze, "", "x3"}, {&CasinoSettings::sunGazeTwo, "", "x3"},
        {&CasinoSettings::omnipathFruits, "", "x3"}, {&CasinoSettings::omnipathFruitsTwo, "", "x3"},
        {&CasinoSettings::zenithFlame, "", ""},
    };
    for (const Case& c : cases) {
        auto e = game(c.flag);
        e->setSpecialData("x3");
        EXPECT_EQ(e->getFlintSpraySpecialData(), c.flint);
        EXPECT_EQ(e->getAllLinesSpecialData(), c.allLines);
        e->setFlintSpraySpecialData("both sides pay");
        e->setAllLinesSpecialData("alllines");
        EXPECT_EQ(e->getFlintSpraySpecialData(), "both sides pay");
        e->resetFlintSpraySpecialData();
        e->resetAllLinesSpecialData();
        EXPECT_EQ(e->getFlintSpraySpecialData(), "");
        EXPECT_EQ(e->getAllLinesSpecialData(), "");
    }
}

TEST(ForceScatterAll, PutsScattersInsideTheWindowOfThreeReels) {
    auto e = game(&CasinoSettings::flintSpray);
    for (int round = 0; round < 100; ++round) {
        e->forceScatterAll();
        EXPECT_TRUE(e->bruteForce);
        e->spinButtonClick(true);
        // No scatter of this game sits at strip position 0 or 1, so the chosen reels show theirs
        // on row 1 or 2.
        int reelsWithScatter = 0;
        for (size_t r = 0; r < 5; ++r) {
            const auto& cells = e->getSpinView()[r];
            if (cells[1] == S || cells[2] == S) ++reelsWithScatter;
        }
        EXPECT_GE(reelsWithScatter, 3);
        while (e->getNumberOfFreeGames() > 0) e->spinButtonClick(false);
    }
}

TEST(ForceScatterAll, ScriptedDrawsReachEveryBranch) {
    auto e = game(&CasinoSettings::sunGaze);
    // Base strips: scatters at 4 (reel 0), 7 (reel 1), 3 (reel 2), 7 (reel 3), 5 (reel 4).
    // Draws: discarded, five order keys (reels 5, 1, 2 first), then the stop draws.
    e->setPlatformRandomFactory([] {
        return std::make_unique<ScriptedRandom>(std::vector<int32_t>{42, 9, 8, 7, 6, 1, 3, 5, 3, 11, 12});
    });
    e->forceScatterAll();
    // Reel 4 (sunGaze: u = 5 - 2 = 3 >= rows - 1): an empty range from 3 to 2 gives 3, no draw.
    EXPECT_EQ(e->reelsStops[4], 3);
    // Reel 3 (u = 7 - 1 = 6): a draw from 5 to 5 (the scripted 3 clamps to 5).
    EXPECT_EQ(e->reelsStops[3], 5);
    // Reel 2 (u = 3): a draw from 1 to 2 (the scripted 5 clamps to 2).
    EXPECT_EQ(e->reelsStops[2], 2);
    // The other reels, in order: 0 .. length - 2.
    EXPECT_EQ(e->reelsStops[0], 3);
    EXPECT_EQ(e->reelsStops[1], 11);
    e->spinButtonClick(true);
    EXPECT_EQ(e->getSpinView()[4][2], S);
    EXPECT_EQ(e->getSpinView()[3][2], S);
    EXPECT_EQ(e->getSpinView()[2][1], S);
}
