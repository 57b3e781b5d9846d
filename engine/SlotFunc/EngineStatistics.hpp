#pragma once
// Running statistics of an engine over many games: what every base game, cascade step and free game
// adds (CasinoFunc.hpp says which step adds what). Everything adds up exactly, so results of several
// engines (threads, processes) merge into the same figures a single engine would have reached.
//
// The per-game outcome lists are kept as exact streaming sums (count, sum, sum of squares in 128-bit
// integers), which give the same mean and population standard deviation as the full lists without
// growing; the lists themselves are kept only when keepOutcomeLists is on (tests).
#include <cstdint>
#include <vector>

namespace SlotFunc::models {

class OutcomeAccumulator {
public:
    void add(int64_t outcome) {
        ++count_;
        sum_ += outcome;
        sumOfSquares_ += static_cast<__int128>(outcome) * outcome;
        if (keepOutcomeLists) outcomes_.push_back(outcome);
    }
    void merge(const OutcomeAccumulator& other);
    void clear();

    int64_t count() const { return count_; }
    __int128 sum() const { return sum_; }
    __int128 sumOfSquares() const { return sumOfSquares_; }
    // Mean and population standard deviation; an empty accumulator divides by 1 (both 0).
    double mean() const;
    double standardDeviation() const;

    // Keep every outcome as well (off by default: the list grows by one entry per game).
    bool keepOutcomeLists = false;
    const std::vector<int64_t>& outcomes() const { return outcomes_; }

private:
    int64_t count_ = 0;
    __int128 sum_ = 0;
    __int128 sumOfSquares_ = 0;
    std::vector<int64_t> outcomes_;
};

struct EngineStatistics {
    int64_t wonMoney = 0;        // every base game, cascade step and free game adds its win
    int64_t lostMoney = 0;       // the simulation adds totalBet before each game
    int64_t baseMoney = 0;       // base games and cascade steps
    int64_t totalFreeMoney = 0;  // every free game (the engine's freeMoney is the current series only)
    OutcomeAccumulator baseOutcomes;  // one per base game or cascade step
    OutcomeAccumulator freeOutcomes;  // one per free game
    int64_t baseMaxWin = 0;
    int64_t freeMaxWin = 0;
    int64_t totalNumberOfGames = 0;  // counted by the simulation
    int64_t totalNumberOfFreeGames = 0;
    int64_t totalNumberOfFreeGameStarts = 0;
    int64_t totalNumberOfFreeGameRestarts = 0;
    int64_t baseGameHitRate = 0;   // base games (or cascade steps) with a win above 0
    int64_t freeGamesHitRate = 0;  // free games with a win above 0
    int32_t maxSingleRunFreeGames = 0;  // most free games played in one series
    int32_t maxCollapses = 0;
    // [count that paid 0..reels][symbol index]
    std::vector<std::vector<int64_t>> baseSymbolMoney;
    std::vector<std::vector<int64_t>> baseGameSymbolsHitRate;
    std::vector<std::vector<int64_t>> freeSymbolMoney;
    std::vector<std::vector<int64_t>> freeGameSymbolsHitRate;

    // Adds every counter, sum and table of `other` (tables grow to the larger shape); maxima by max.
    void merge(const EngineStatistics& other);
    // Zero everything; the four tables become `rows` rows of `symbols` zeros.
    void reset(size_t rows, size_t symbols);
};

}  // namespace SlotFunc::models
