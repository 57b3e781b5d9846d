/*
 * Verifies the money and game counts gathered while engines play, and the containers that hold
 * them. Each click adds its outcomes to accumulators and its paying entries to symbol tables, so
 * the same total can be reached by several routes that must agree. Statistics from separate
 * engines can be merged without loss because sums, counts and maxima are kept, not finished
 * averages. Individual outcomes are stored only after setKeepOutcomeLists(true). The game list
 * stores equal entries as runs but reads as if each were present.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;

namespace {
int64_t tableSum(const StatisticsTable& t) {
    int64_t sum = 0;
    // The running total is passed in as the start value, which also makes accumulate add in 64
    // bits whatever the element type.
    for (const auto& row : t) sum = std::accumulate(row.begin(), row.end(), sum);
    return sum;
}
}  // namespace

TEST(Statistics, BookkeepingOfManyGamesAddsUp) {
    for (bool allLines : {false, true}) {
        SCOPED_TRACE(allLines ? "all ways" : "paylines");
        // Neither lambda captures anything, so both convert to the same function pointer type and
        // the conditional has a common type. Adding a capture to either would stop this from
        // compiling.
        auto e = fixtureEngine(allLines ? "allways" : "paylines", settingsFor(allLines ? [](CasinoSettings& s) {
            s.pFlintSpray(true);
            s.pAllLines(true);
        } : [](CasinoSettings& s) { s.pFlintSpray(true); }), 11);
        // Must come before the first click, since the checks below compare the full lists with
        // totals that count from the first game.
        e->setKeepOutcomeLists(true);
        int64_t spinWins = 0;
        for (int i = 0; i < 20000; ++i) {
            e->spinButtonClick(false);
            spinWins += e->getSpinWin();
        }
        const EngineStatistics& st = e->getStatistics();
        const auto& base = st.baseOutcomes.outcomes();
        const auto& free = st.freeOutcomes.outcomes();
        EXPECT_EQ(std::accumulate(base.begin(), base.end(), int64_t{0}), st.baseMoney);
        EXPECT_EQ(std::accumulate(free.begin(), free.end(), int64_t{0}), st.totalFreeMoney);
        EXPECT_EQ(st.wonMoney, st.baseMoney + st.totalFreeMoney);
        // getSpinWin() is read after every click, in base and free games alike, so its sum must
        // match the money won across both kinds.
        EXPECT_EQ(st.wonMoney, spinWins);
        EXPECT_EQ(tableSum(st.baseSymbolMoney), st.baseMoney);   // every paying entry, once
        EXPECT_EQ(tableSum(st.freeSymbolMoney), st.totalFreeMoney);  // times the multiplier, as the win
        EXPECT_EQ(st.freeOutcomes.count(), st.totalNumberOfFreeGames);
        EXPECT_GT(st.totalNumberOfFreeGameStarts, 0);
        EXPECT_GT(st.baseGameHitRate, 0);
        EXPECT_EQ(st.baseMaxWin, *std::max_element(base.begin(), base.end()));
        EXPECT_EQ(st.baseGameHitRate, std::count_if(base.begin(), base.end(), [](int64_t w) { return w > 0; }));
        // The streaming sums give the list's mean and population standard deviation.
        const double mean = static_cast<double>(st.baseMoney) / static_cast<double>(base.size());
        double squares = 0;
        for (int64_t w : base) squares += (static_cast<double>(w) - mean) * (static_cast<double>(w) - mean);
        EXPECT_DOUBLE_EQ(st.baseOutcomes.mean(), mean);
        EXPECT_NEAR(st.baseOutcomes.standardDeviation(), std::sqrt(squares / static_cast<double>(base.size())), 1e-9);
        EXPECT_GE(st.maxSingleRunFreeGames, 15);
    }
}

TEST(Statistics, MergeAddsEverythingExactly) {
    auto a = fixtureEngine("paylines", settingsFor([](CasinoSettings& s) { s.pFlintSpray(true); }), 3);
    auto b = fixtureEngine("paylines", settingsFor([](CasinoSettings& s) { s.pFlintSpray(true); }), 4);
    for (int i = 0; i < 3000; ++i) {
        a->spinButtonClick(false);
        b->spinButtonClick(false);
    }
    // A copy receives the merge, so that a's own statistics remain unchanged for the comparisons
    // through x.
    EngineStatistics merged = a->getStatistics();
    merged.merge(b->getStatistics());
    const EngineStatistics& x = a->getStatistics();
    const EngineStatistics& y = b->getStatistics();
    EXPECT_EQ(merged.wonMoney, x.wonMoney + y.wonMoney);
    EXPECT_EQ(merged.baseOutcomes.count(), x.baseOutcomes.count() + y.baseOutcomes.count());
    // Standard deviations of two parts cannot be added, but their counts, sums and sums of squares
    // can, and the combined deviation follows from those.
    EXPECT_EQ(merged.baseOutcomes.sumOfSquares(), x.baseOutcomes.sumOfSquares() + y.baseOutcomes.sumOfSquares());
    EXPECT_EQ(merged.baseMaxWin, std::max(x.baseMaxWin, y.baseMaxWin));
    EXPECT_EQ(merged.maxSingleRunFreeGames, std::max(x.maxSingleRunFreeGames, y.maxSingleRunFreeGames));
    EXPECT_EQ(merged.totalNumberOfFreeGames, x.totalNumberOfFreeGames + y.totalNumberOfFreeGames);
    EXPECT_EQ(tableSum(merged.freeSymbolMoney), tableSum(x.freeSymbolMoney) + tableSum(y.freeSymbolMoney));

    models::OutcomeAccumulator one, two, both;
    // The square of 1000000000000 is 10^24, far beyond the int64_t limit of about 9.2 * 10^18, so
    // this value exposes a sum of squares held in 64 bits. Splitting the values over two
    // accumulators must give exactly the deviation of one that saw them all.
    for (int64_t w : {int64_t{0}, int64_t{5}, int64_t{1000000000000}}) {
        one.add(w);
        both.add(w);
    }
    for (int64_t w : {7, 0}) {
        two.add(w);
        both.add(w);
    }
    one.merge(two);
    EXPECT_EQ(one.sum(), both.sum());
    EXPECT_EQ(one.standardDeviation(), both.standardDeviation());
    // With no outcomes the count is zero, and both results must be 0.0 rather than the NaN of a
    // zero division.
    EXPECT_EQ(models::OutcomeAccumulator{}.mean(), 0.0);
    EXPECT_EQ(models::OutcomeAccumulator{}.standardDeviation(), 0.0);
}

TEST(Statistics, ListsOnlyWhenAsked) {
    auto e = fixtureEngine("paylines", settingsFor([](CasinoSettings& s) { s.pFlintSpray(true); }));
    for (int i = 0; i < 100; ++i) e->spinButtonClick(false);
    EXPECT_TRUE(e->getStatistics().baseOutcomes.outcomes().empty());
    EXPECT_GE(e->getStatistics().baseOutcomes.count(), 1);
    e->resetStatistics();
    EXPECT_EQ(e->getStatistics().baseOutcomes.count(), 0);
    // A reset keeps the table's shape. Rows are indexed by the number of matching symbols, so five
    // of a kind needs row 5 and hence six rows.
    EXPECT_EQ(e->getStatistics().baseSymbolMoney.size(), 6u);
}

TEST(Statistics, TheGameListShowsEveryWayAsAnEntry) {
    GameStatisticsList list;
    list.append(GameStatistics{-1, 3, 2, 5}, 3);
    list.addGameStatistics(4, 3, 7, 40);
    list.append(GameStatistics{-1, 4, 3, 9}, 2);
    list.append(GameStatistics{-1, 5, 3, 9}, 0);  // no ways: nothing
    // The entry keeps its place after the first run of three, which is why {4, 5, 8, 60} appears
    // fourth in the expected order although it was written last.
    list.addGameStatistics(4, 5, 8, 60);          // overwrites line 4 in place
    const std::vector<std::array<int64_t, 4>> want = {
        {-1, 3, 2, 5}, {-1, 3, 2, 5}, {-1, 3, 2, 5}, {4, 5, 8, 60}, {-1, 4, 3, 9}, {-1, 4, 3, 9}};
    ASSERT_EQ(list.size(), want.size());
    std::vector<std::array<int64_t, 4>> indexed, iterated;
    for (size_t i = 0; i < list.size(); ++i) indexed.push_back({list[i].index, list[i].number, list[i].symbol, list[i].win});
    for (const GameStatistics& x : list) iterated.push_back({x.index, x.number, x.symbol, x.win});
    EXPECT_EQ(indexed, want);
    EXPECT_EQ(iterated, want);
    // Stored once per group: what the bookkeeping walks.
    ASSERT_EQ(list.runCount(), 3u);
    EXPECT_EQ(list.repeat(0), 3);
    EXPECT_EQ(list.repeat(1), 1);
    EXPECT_EQ(list.repeat(2), 2);

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.addGameStatistics(4, 1, 1, 1);  // line 4 is new again after clear()
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].win, 1);
}
