#pragma once
// The exact player return: the base game's exact return plus the exact expected win of the free
// games it starts.
//
// A free game's screen does not depend on anything before it (its stops are drawn afresh and
// nothing is shaped), so the free games of a series are independent and alike once the series'
// expanding symbol is fixed. Their sums over every stop combination of the free strips (each stop
// weighted as in the base game: position 0 twice) give a free game's expected win w and the expected
// number of games x it adds to the series (the engine's own freeGamesSetup on the game's scatter
// table, with the series running). A series that starts with a games plays T games, T = a + the
// games its own T games add; T is a stopping time of the independent games, so by Wald's identity
// E[T] = a / (1 - x) and the series' expected win is E[T] w, whenever x < 1. The engine saturates
// the count at 2^31 - 1; a series reaches that only with at least (2^31 - 1 - a) / (largest award)
// retriggers while its count stays above zero, whose probability for x < 1 falls exponentially in
// that number (over a hundred million for awards of at most 15), far below the last digit of a
// double, so the figure is that of the unsaturated count. With x >= 1 a series ends only at that
// limit, and the line says the figure is not exact for the rule.
//
// The expanding-symbol titles choose their symbol when a series starts, as the reel controller does:
// the last of the candidates drawn by getNumberOfRandomSymbolsForJadeCodexFreeGame. The first
// candidate is uniform over the symbols that are neither scatter nor wild, and each further one
// uniform over those symbols but the one before it, so the last one is uniform over them as well;
// the series' win is averaged over them with equal weight, the count of games being the same for
// every symbol (it depends on the scatters only).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"
#include "sim/Exact.hpp"

namespace orv::sim {

struct FreeGameSums {
    __int128 weightedWin = 0;        // sum of weight x free-game win, without a chosen symbol's pays
    __int128 weightedRetrigger = 0;  // sum of weight x free games the game adds to its series
    std::vector<int64_t> candidates;         // the symbols the series' choice takes, each equally often
    std::vector<__int128> weightedExpanding;  // per candidate, sum of weight x its expanding pay
    __int128 combinations = 0;  // sum of the weights: the product of (free strip length + 1)
    int64_t evaluations = 0;
    bool decomposed = false;  // summed by the walks over the reels, not game by game
    std::string notExact;     // set when the free games cannot be summed (why)
};

// The free games' sums for the game of `settings` (engines set up as the Monte-Carlo run's, so the
// strip tools give the same strips). With `chooseExpandingSymbol` the expanding symbol is chosen per
// series as the runner chooses it; otherwise the free games pay the symbol the engine holds.
// Fastest walks over the reels where the rules allow (paylines in one or both directions, all ways,
// the free all-ways rule of the Omnipath titles, blanked cells, wild growth, expanding symbol);
// otherwise, and with the other methods, every combination of the windows each free reel can show
// is played through the engine.
FreeGameSums enumerateFreeGames(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads,
                                bool chooseExpandingSymbol, ExactMethod method = ExactMethod::Fastest);

struct PlayerReturn {
    bool exact = false;
    std::string note;                  // why there is no figure (when not exact)
    double rtp = 0;                    // expected round win / bet in coins
    double percent = 0;                // the same x 100, rounded once
    double freeGamesPerPaidGame = 0;   // expected free games a paid game leads to
    bool roundedProduct = false;       // the sums were too large for one exact fraction
};

// The player return from the base game's sums and the free games' (absent when no base game starts
// a series, as with free games off). Relative to the bet in coins, like the Monte-Carlo "Player RTP".
PlayerReturn playerReturn(const SlotFunc::CasinoFunc& engine, const ExactSums& base,
                          const std::optional<FreeGameSums>& free);

// n / d as the nearest double (d > 0): exact integer division, then the remainder's fraction.
double exactRatio(__int128 n, __int128 d);

}  // namespace orv::sim
