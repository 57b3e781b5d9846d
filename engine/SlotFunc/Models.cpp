/*
 * Keeps reusable per-symbol records and a run-length list of wins, and adds up outcome totals
 * across statistics objects. The symbol map is sized once by prepare(); after that, clear() and
 * add() recycle its pooled records, wiping reel cells only as far as they may have been written.
 * The win list stores equal entries as one run with a cumulative end, and finds a position by
 * searching those ends. Accumulators hold count, sum and sum of squares, so partial results can be
 * merged and the mean and deviation worked out afterwards.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "SlotFunc/EngineStatistics.hpp"
#include "SlotFunc/GameStatistics.hpp"
#include "SlotFunc/SymbolsAllLines.hpp"

namespace SlotFunc::models {

// ---- SymbolsAllLines ---------------------------------------------------------------------------

void SymbolsAllLines::reset(size_t reels, size_t rows) {
    hasWinningLine = false;
    containsWild = false;
    totalRowsContainingTheCurrentSymbol = 0;
    symbolWaysExistsInReels = 0;
    currentSymbolNumberOfWays = 0;
    currentSymbolLargestSingleLineLength = 0;
    symbolsInsideReelsCount.clear();
    symbolsLineInsideReels.resize(reels);
    for (auto& reel : symbolsLineInsideReels) reel.assign(rows, -1);
}

// Wipes the cells of the first `marked` reels only. Reels from `marked` on are left as they are,
// so they must already be `rows` long and filled with -1. A different reel count falls back to the
// full reset.
void SymbolsAllLines::resetMarked(size_t reels, size_t rows, size_t marked) {
    if (symbolsLineInsideReels.size() != reels) {
        reset(reels, rows);
        return;
    }
    hasWinningLine = false;
    containsWild = false;
    totalRowsContainingTheCurrentSymbol = 0;
    symbolWaysExistsInReels = 0;
    currentSymbolNumberOfWays = 0;
    currentSymbolLargestSingleLineLength = 0;
    symbolsInsideReelsCount.clear();
    for (size_t r = 0; r < marked && r < reels; ++r) {
        std::vector<int64_t>& reel = symbolsLineInsideReels[r];
        if (reel.size() == rows) {
            std::fill(reel.begin(), reel.end(), -1);
        } else {
            reel.assign(rows, -1);
        }
    }
}

// Must run before add(), which indexes these arrays by symbol without a range check. Valid symbols
// are 0 to symbols - 1.
void SymbolsAllLinesMap::prepare(size_t symbols, size_t reels, size_t rows) {
    pool_.assign(symbols, SymbolsAllLines{});
    for (auto& record : pool_) {
        record.symbolsInsideReelsCount.reserve(reels);
        record.reset(reels, rows);
    }
    inMap_.assign(symbols, 0);
    // Zero matches the freshly reset pool, so the first add() of a symbol has no reel to wipe.
    marked_.assign(symbols, 0);
    order_.clear();
    order_.reserve(symbols);
    reels_ = reels;
    rows_ = rows;
}

void SymbolsAllLinesMap::clear() {
    // Visits just the symbols added since the last clear. Their pool records keep old contents
    // until add() resets them.
    for (int64_t symbol : order_) inMap_[static_cast<size_t>(symbol)] = 0;
    order_.clear();
}

SymbolsAllLines& SymbolsAllLinesMap::add(int64_t symbol) {
    const auto at = static_cast<size_t>(symbol);
    // Adding a symbol again resets its record but keeps its single place in order_.
    if (!inMap_[at]) {
        inMap_[at] = 1;
        order_.push_back(symbol);
    }
    pool_[at].resetMarked(reels_, rows_, marked_[at]);
    // The caller gets a writable record and may touch any reel, so the next add() of this symbol
    // has to wipe them all.
    marked_[at] = static_cast<uint32_t>(reels_);
    return pool_[at];
}

bool SymbolsAllLinesMap::contains(int64_t symbol) const {
    return symbol >= 0 && static_cast<size_t>(symbol) < inMap_.size() && inMap_[static_cast<size_t>(symbol)];
}

const SymbolsAllLines* SymbolsAllLinesMap::find(int64_t symbol) const {
    return contains(symbol) ? &pool_[static_cast<size_t>(symbol)] : nullptr;
}

const SymbolsAllLines& SymbolsAllLinesMap::at(int64_t symbol) const {
    if (!contains(symbol)) throw std::out_of_range("SymbolsAllLinesMap::at: symbol was no candidate");
    return pool_[static_cast<size_t>(symbol)];
}

// ---- GameStatisticsList ------------------------------------------------------------------------

void GameStatisticsList::reserve(size_t entries, size_t indices) {
    entries_.reserve(entries);
    ends_.reserve(entries);
    if (positionOfIndex_.size() < indices) positionOfIndex_.resize(indices, -1);
}

void GameStatisticsList::clearEntries() {
    // Undoes the index positions while the entries still name them; a position left behind would
    // make addGameStatistics overwrite an entry that is gone.
    for (const auto& entry : entries_) {
        if (entry.index >= 0 && static_cast<size_t>(entry.index) < positionOfIndex_.size()) {
            positionOfIndex_[static_cast<size_t>(entry.index)] = -1;
        }
    }
    entries_.clear();
    ends_.clear();
    size_ = 0;
}

size_t GameStatisticsList::runOf(int64_t i) const {
    // The first end greater than i marks the run. With ends 3, 4, 9, entry 2 is in run 0, entry 3
    // in run 1 and entry 4 in run 2.
    return static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin());
}

void GameStatisticsList::append(const GameStatistics& entry, int64_t repeat) {
    // Indexed entries take the overwriting path, and `repeat` is ignored for them.
    if (entry.index >= 0) {
        addGameStatistics(entry.index, entry.number, entry.symbol, entry.win);
        return;
    }
    // A run of zero length would repeat an end, and both runOf and the iterator rely on strictly
    // rising ends.
    if (repeat <= 0 || (entry.win == 0 && !keepZeroWins_)) return;
    entries_.push_back(entry);
    size_ += repeat;
    // With 3 entries before and a repeat of 4, the stored end is 7, and repeat() gets 4 back as 7
    // - 3.
    ends_.push_back(size_);
}

// ---- OutcomeAccumulator ------------------------------------------------------------------------

void OutcomeAccumulator::merge(const OutcomeAccumulator& other) {
    count_ += other.count_;
    sum_ += other.sum_;
    sumOfSquares_ += other.sumOfSquares_;
    // The receiver's own flag decides whether the single outcomes are copied; the totals are
    // merged either way.
    if (keepOutcomeLists) outcomes_.insert(outcomes_.end(), other.outcomes_.begin(), other.outcomes_.end());
}

void OutcomeAccumulator::clear() {
    count_ = 0;
    sum_ = 0;
    sumOfSquares_ = 0;
    outcomes_.clear();
}

double OutcomeAccumulator::mean() const {
    // Dividing by 1 when nothing was counted avoids 0 / 0.
    const int64_t n = count_ > 0 ? count_ : 1;
    return static_cast<double>(static_cast<long double>(sum_) / static_cast<long double>(n));
}

double OutcomeAccumulator::standardDeviation() const {
    if (count_ <= 0) return 0.0;
    // n^2 * variance = n * sum(x^2) - sum(x)^2, exact in integers.
    const __int128 n = count_;
    // Outcomes 1 and 3 give 2 * 10 - 4 * 4 = 4; divided by 2 * 2 that is a variance of 1. The
    // divisor is n squared, so this is the population deviation, not the sample one.
    const __int128 scaled = n * sumOfSquares_ - sum_ * sum_;
    const long double variance =
        static_cast<long double>(scaled) / (static_cast<long double>(count_) * static_cast<long double>(count_));
    return static_cast<double>(std::sqrt(std::max<long double>(variance, 0.0L)));
}

// ---- EngineStatistics --------------------------------------------------------------------------

namespace {
// Grows `into` to cover `from`, row by row, so tables of different shapes can be added; cells that
// `from` lacks keep their value.
void addTable(std::vector<std::vector<int64_t>>& into, const std::vector<std::vector<int64_t>>& from) {
    if (into.size() < from.size()) into.resize(from.size());
    for (size_t r = 0; r < from.size(); ++r) {
        if (into[r].size() < from[r].size()) into[r].resize(from[r].size(), 0);
        for (size_t c = 0; c < from[r].size(); ++c) into[r][c] += from[r][c];
    }
}
}  // namespace

void EngineStatistics::merge(const EngineStatistics& other) {
    wonMoney += other.wonMoney;
    lostMoney += other.lostMoney;
    baseMoney += other.baseMoney;
    totalFreeMoney += other.totalFreeMoney;
    baseOutcomes.merge(other.baseOutcomes);
    freeOutcomes.merge(other.freeOutcomes);
    baseMaxWin = std::max(baseMaxWin, other.baseMaxWin);
    freeMaxWin = std::max(freeMaxWin, other.freeMaxWin);
    totalNumberOfGames += other.totalNumberOfGames;
    totalNumberOfFreeGames += other.totalNumberOfFreeGames;
    totalNumberOfFreeGameStarts += other.totalNumberOfFreeGameStarts;
    totalNumberOfFreeGameRestarts += other.totalNumberOfFreeGameRestarts;
    // Hit rates are summed like the counters, not averaged, while the maxima take the larger side.
    baseGameHitRate += other.baseGameHitRate;
    freeGamesHitRate += other.freeGamesHitRate;
    maxSingleRunFreeGames = std::max(maxSingleRunFreeGames, other.maxSingleRunFreeGames);
    maxCollapses = std::max(maxCollapses, other.maxCollapses);
    addTable(baseSymbolMoney, other.baseSymbolMoney);
    addTable(baseGameSymbolsHitRate, other.baseGameSymbolsHitRate);
    addTable(freeSymbolMoney, other.freeSymbolMoney);
    addTable(freeGameSymbolsHitRate, other.freeGameSymbolsHitRate);
}

void EngineStatistics::reset(size_t rows, size_t symbols) {
    // The assignment below replaces both accumulators, flags included, so the list settings are
    // saved first and put back.
    const bool keepBase = baseOutcomes.keepOutcomeLists;
    const bool keepFree = freeOutcomes.keepOutcomeLists;
    *this = EngineStatistics{};
    baseOutcomes.keepOutcomeLists = keepBase;
    freeOutcomes.keepOutcomeLists = keepFree;
    const std::vector<std::vector<int64_t>> zeros(rows, std::vector<int64_t>(symbols, 0));
    baseSymbolMoney = zeros;
    baseGameSymbolsHitRate = zeros;
    freeSymbolMoney = zeros;
    freeGameSymbolsHitRate = zeros;
}

}  // namespace SlotFunc::models
