// The win distribution of paid rounds: a win exactly on a band's lower edge belongs to that band,
// one coin less to the band below, at any bet (huge bets included, where edge x bet passes 64 bits).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sim/RoundStats.hpp"

using namespace orv::sim;

TEST(WinDistribution, AWinOnABandEdgeCountsInThatBand) {
    constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t win;
        int64_t bet;
        int band;
    };
    const Case cases[] = {
        {0, 10, 0},
        {-5, 10, 0},
        {1, 10, 1},
        {9, 10, 1},
        {10, 10, 2},            // [1, 2)
        {19, 10, 2},
        {20, 10, 3},            // [2, 5)
        {49, 10, 3},
        {50, 10, 4},            // [5, 10)
        {100, 10, 5},           // [10, 20)
        {200, 10, 6},           // [20, 50)
        {500, 10, 7},           // [50, 100)
        {999, 10, 7},
        {1000, 10, 8},          // [100, 250)
        {2500, 10, 9},          // [250, 1000)
        {9999, 10, 9},
        {10000, 10, 10},        // [1000, 5000)
        {49999, 10, 10},
        {50000, 10, 11},        // [5000, inf)
        {kTop, 10, 11},
        {1, 1, 2},              // a bet of one coin: every win is at least one bet
        {4, 1, 3},
        {5, 1, 4},
        {6, 7, 1},
        {7, 7, 2},
        {35, 7, 4},
        {34999, 7, 10},
        {35000, 7, 11},
        {kTop, kTop, 2},        // exactly one bet
        {kTop - 1, kTop, 1},
        {kTop / 2, kTop / 4, 3},  // edge x bet beyond 64 bits for the higher edges
        {kTop, kTop / 5000, 11},
        {kTop, kTop / 4999, 10},
        {1, 0, kBands - 1},     // no bet: any win is in the top band
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bandOf(c.win, c.bet), c.band) << c.win << " coins at a bet of " << c.bet;
    }
    // Every edge at the common bets: on the edge, one coin below and one above.
    for (int64_t bet : {int64_t{1}, int64_t{10}, int64_t{100}, int64_t{1000000}}) {
        for (size_t i = 1; i < kBandEdges.size(); ++i) {
            const int64_t edge = kBandEdges[i] * bet;
            const int band = static_cast<int>(i) + 1;
            EXPECT_EQ(bandOf(edge, bet), band) << "edge " << kBandEdges[i] << " at " << bet;
            const bool nextEdge = i + 1 < kBandEdges.size() && edge + 1 == kBandEdges[i + 1] * bet;
            EXPECT_EQ(bandOf(edge + 1, bet), nextEdge ? band + 1 : band) << "edge " << kBandEdges[i] << " + 1 at " << bet;
            EXPECT_EQ(bandOf(edge - 1, bet), edge - 1 > 0 ? band - 1 : 0) << "edge " << kBandEdges[i] << " - 1 at " << bet;
        }
    }
}

TEST(WinDistribution, RoundsAndCoinsGoToTheBandOfTheirWin) {
    RoundStats stats;
    const int64_t bet = 10;
    for (size_t i = 1; i < kBandEdges.size(); ++i) stats.add(kBandEdges[i] * bet, 0, bet);
    stats.add(0, 0, bet);
    stats.add(3, 2, bet);
    EXPECT_EQ(stats.bandRounds[0], 1);
    EXPECT_EQ(stats.bandRounds[1], 1);
    EXPECT_EQ(stats.bandWon[1], 3);
    for (size_t i = 1; i < kBandEdges.size(); ++i) {
        EXPECT_EQ(stats.bandRounds[i + 1], 1) << bandLabel(static_cast<int>(i) + 1);
        EXPECT_EQ(stats.bandWon[i + 1], kBandEdges[i] * bet) << bandLabel(static_cast<int>(i) + 1);
    }
    const std::string labels[] = {"0", "(0, 1)", "[1, 2)", "[2, 5)", "[5, 10)", "[10, 20)", "[20, 50)",
                                  "[50, 100)", "[100, 250)", "[250, 1000)", "[1000, 5000)", "[5000, inf)"};
    for (int b = 0; b < kBands; ++b) EXPECT_EQ(bandLabel(b), labels[b]);
}
