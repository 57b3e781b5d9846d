#pragma once
// Figures of paid rounds: a paid game together with every free game it starts. The engine's
// console report counts every engine step as a game and charges `totalBet` for each; these figures charge
// the player's bet in coins once per paid game, which is what a player is actually debited.
//
// Plain data on purpose: a stream's RoundStats is merged exactly (integers only, __int128 for the
// sum of squares) and sent between MPI ranks as raw bytes.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace orv::sim {

// Bands of a round's win as multiples of the bet: [edge[i], edge[i+1]) with band 0 "no win".
inline constexpr std::array<int64_t, 11> kBandEdges{0, 1, 2, 5, 10, 20, 50, 100, 250, 1000, 5000};
inline constexpr int kBands = static_cast<int>(kBandEdges.size()) + 1;

struct RoundStats {
    int64_t rounds = 0;          // paid games
    int64_t freeGames = 0;       // free games played inside the rounds
    int64_t hitRounds = 0;       // rounds that won anything
    int64_t seriesRounds = 0;    // rounds that started a free-game series
    int64_t won = 0;             // coins won over all rounds
    __int128 wonSquares = 0;     // sum of squared round wins
    int64_t maxRoundWin = 0;
    int64_t longestSeries = 0;   // most free games played in one round
    std::array<int64_t, kBands> bandRounds{};
    std::array<int64_t, kBands> bandWon{};

    // Books one finished round of `win` coins with `freeGamesPlayed` free games, at `bet` coins.
    void add(int64_t win, int64_t freeGamesPlayed, int64_t bet);
    void merge(const RoundStats& other);

    bool operator==(const RoundStats&) const = default;
};

static_assert(std::is_trivially_copyable_v<RoundStats>);

// Band of a win of `win` coins at `bet` coins: 0 for no win, else 1 + the last edge it reaches.
int bandOf(int64_t win, int64_t bet);
// "0", "(0, 1)", "[1, 2)", ..., "[5000, inf)" .
std::string bandLabel(int band);

}  // namespace orv::sim
