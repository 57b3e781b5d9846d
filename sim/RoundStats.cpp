/*
 * Sorts paid-round results into win bands and keeps running integer totals of them. A finished
 * round enters through add, which picks its band with bandOf and raises the matching counters.
 * Separate sets of figures are folded together by merge, and bandLabel turns a band number back
 * into its range of bet multiples.
 */
#include "sim/RoundStats.hpp"

#include <algorithm>

namespace orv::sim {

int bandOf(int64_t win, int64_t bet) {
    if (win <= 0) return 0;
    if (bet <= 0) return kBands - 1;
    // The largest edge e with win >= e * bet; compared in 128 bits so huge bets cannot overflow.
    int band = 1;
    // The edges ascend, so the last match wins: 25 coins at a bet of 10 reach edges 1 and 2 but
    // not 5, giving band 3, labelled "[2, 5)".
    for (size_t i = 1; i < kBandEdges.size(); ++i) {
        if (static_cast<__int128>(win) >= static_cast<__int128>(kBandEdges[i]) * bet) band = static_cast<int>(i) + 1;
    }
    return band;
}

std::string bandLabel(int band) {
    if (band == 0) return "0";
    const auto lo = std::to_string(kBandEdges[static_cast<size_t>(band - 1)]);
    if (band == kBands - 1) return "[" + lo + ", inf)";
    const auto hi = std::to_string(kBandEdges[static_cast<size_t>(band)]);
    // Band 1 opens with a round bracket because a zero win belongs to band 0.
    return (band == 1 ? "(" : "[") + lo + ", " + hi + ")";
}

void RoundStats::add(int64_t win, int64_t freeGamesPlayed, int64_t bet) {
    ++rounds;
    freeGames += freeGamesPlayed;
    if (win > 0) ++hitRounds;
    if (freeGamesPlayed > 0) ++seriesRounds;
    won += win;
    wonSquares += static_cast<__int128>(win) * win;
    maxRoundWin = std::max(maxRoundWin, win);
    longestSeries = std::max(longestSeries, freeGamesPlayed);
    const int band = bandOf(win, bet);
    ++bandRounds[static_cast<size_t>(band)];
    bandWon[static_cast<size_t>(band)] += win;
}

void RoundStats::merge(const RoundStats& o) {
    rounds += o.rounds;
    freeGames += o.freeGames;
    hitRounds += o.hitRounds;
    seriesRounds += o.seriesRounds;
    won += o.won;
    wonSquares += o.wonSquares;
    maxRoundWin = std::max(maxRoundWin, o.maxRoundWin);
    longestSeries = std::max(longestSeries, o.longestSeries);
    for (size_t i = 0; i < bandRounds.size(); ++i) {
        bandRounds[i] += o.bandRounds[i];
        bandWon[i] += o.bandWon[i];
    }
}

}  // namespace orv::sim
