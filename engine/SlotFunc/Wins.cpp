// Payline and all-ways evaluation.
#include <algorithm>
#include <climits>

#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc {

int64_t CasinoFunc::linesWin(const View& original, GameStatisticsList& statistics, bool isFreeSpin) {
    const View& v = getViewWithSymbolModifications(getViewWithoutCells(original));
    allLinesPresent_ = false;
    if (allLines) return allWaysWin(v, statistics, isFreeSpin);
    return paylinesWin(v, statistics, isFreeSpin);
}

int64_t CasinoFunc::paylinesWin(const View& v, GameStatisticsList& statistics, bool isFreeSpin) {
    const size_t reels = std::min(static_cast<size_t>(numberOfReels), v.size());
    const bool bothWays = sparkComets || (isFreeSpin && (TwinEdgeScatterGame || TwinEdgeScatterGameAntler));
    int64_t left[kMaxReels];
    int64_t right[kMaxReels];
    const int64_t* column[kMaxReels];
    for (size_t r = 0; r < reels; ++r) column[r] = v[r].data();
    int64_t total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t* line = lines[i].data();
        for (size_t r = 0; r < reels; ++r) left[r] = column[r][line[r]];
        const LineResult l = evaluateLine(left, reels, statistics, static_cast<int32_t>(i));
        if (l.win >= 1) {
            // The cells of the symbol run (a paying line never has an empty first cell).
            std::vector<int32_t>& cells = nextWinnersList();
            const size_t run = l.symbol == NO_SYMBOL_INDEX ? 0 : static_cast<size_t>(l.run);
            for (size_t r = 0; r < run; ++r) {
                winners[r][static_cast<size_t>(line[r])] = true;
                cells.push_back(line[r]);
            }
            winnersMarked_ = true;
            total += l.win;
        }
        if (bothWays) {
            for (size_t r = 0; r < reels; ++r) right[reels - 1 - r] = left[r];
            const LineResult w = evaluateLine(right, reels, statistics, static_cast<int32_t>(i));
            if (w.win >= 1) {
                std::vector<int32_t>& cells = nextWinnersList();
                cells.assign(reels, -1);
                const size_t run = w.symbol == NO_SYMBOL_INDEX ? 0 : static_cast<size_t>(w.run);
                for (size_t m = 0; m < run; ++m) {
                    const size_t r = reels - 1 - m;
                    winners[r][static_cast<size_t>(line[r])] = true;
                    cells[r] = line[r];
                }
                winnersMarked_ = true;
                total += w.win;
            }
        }
    }
    return total;
}

std::array<int64_t, 3> CasinoFunc::wildLineWin(const std::vector<int64_t>& line) const {
    return wildLineWin(line.data(), line.size());
}

std::array<int64_t, 3> CasinoFunc::wildLineWin(const int64_t* line, size_t n) const {
    const std::vector<int64_t>& wilds = wildScatterList_.empty() ? wildList_ : wildScatterList_;
    const bool firstIsWild = n > 0 && (wildScatterList_.empty() ? isWild(line[0]) : isWildScatter(line[0]));
    std::array<int64_t, 3> best{NO_SYMBOL_INDEX, 0, 0};
    if (!firstIsWild) return best;
    bool first = true;
    for (int64_t w : wilds) {
        int32_t count = 0;
        while (static_cast<size_t>(count) < n && line[count] == w) ++count;
        const int64_t win = singleLineBet * pay(count, w);
        if (first || win > best[2]) best = {w, count, win};
        first = false;
    }
    return best;
}

CasinoFunc::LineResult CasinoFunc::evaluateLine(const int64_t* cells, size_t n, GameStatisticsList& statistics,
                                                int32_t index) const {
    if (n == 0) return {0, NO_SYMBOL_INDEX, 0, false};
    const uint8_t firstClass = classOf(cells[0]);
    if (firstClass & kScatter) return {0, NO_SYMBOL_INDEX, 0, false};

    // The line's symbol: the first cell that is neither wild kind, up to an empty or scatter cell.
    int64_t symbol = cells[0];
    for (size_t j = 0; j < n; ++j) {
        const int64_t cell = cells[j];
        const uint8_t c = classOf(cell);
        if (cell == NO_SYMBOL_INDEX || (c & kScatter)) break;
        if (c & (kWild | kWildScatter)) continue;
        symbol = cell;
        break;
    }
    // The run: leading cells that show the symbol or take it by substitution; any substituted
    // cell of the whole line switches the wild multiplier on.
    const bool substitution = !wildsOff;
    size_t run = 0;
    bool anySubstituted = false;
    if (n <= 64) {
        // Branch-free: one bit per cell, the run is the number of trailing ones.
        const uint8_t* table = substituteOf_.data();
        const uint64_t tableSize = substituteOf_.size();
        uint64_t match = 0;
        uint64_t substituted = 0;
        for (size_t j = 0; j < n; ++j) {
            const int64_t cell = cells[j];
            uint64_t at = static_cast<uint64_t>(cell + 1);
            at = at < tableSize ? at : 0;
            substituted |= static_cast<uint64_t>(table[at]) << j;
            match |= static_cast<uint64_t>(cell == symbol) << j;
        }
        if (!substitution) substituted = 0;
        const uint64_t gaps = ~(match | substituted);
        run = gaps == 0 ? 64 : static_cast<size_t>(__builtin_ctzll(gaps));
        anySubstituted = substituted != 0;
    } else {
        while (run < n && (cells[run] == symbol || (substitution && substitutes(cells[run])))) ++run;
        for (size_t j = 0; substitution && j < n && !anySubstituted; ++j) anySubstituted = substitutes(cells[j]);
    }
    const int64_t multiplier = anySubstituted ? int64_t{wildInLineMultiplier} : 1;
    int64_t win = singleLineBet * multiplier * pay(static_cast<int32_t>(run), symbol);
    int64_t number = static_cast<int64_t>(run);
    int64_t paidSymbol = symbol;
    // The pure wild run counts only for a line that starts with a member of the wild set.
    if (firstClass & (wildScatterList_.empty() ? kWild : kWildScatter)) {
        const std::array<int64_t, 3> bestWild = wildLineWin(cells, n);
        if (win < bestWild[2]) {
            paidSymbol = bestWild[0];
            number = bestWild[1];
            win = bestWild[2];
        }
    }
    statistics.addGameStatistics(index, number, paidSymbol, win);
    return {win, symbol, static_cast<int32_t>(run), true};
}

int64_t CasinoFunc::lineWin(std::vector<int64_t>& line, GameStatisticsList& statistics, int32_t index) {
    const LineResult result = evaluateLine(line.data(), line.size(), statistics, index);
    if (!result.evaluated) return 0;
    // The line as evaluated: the run holds the symbol, everything after it is empty.
    for (size_t j = 0; j < line.size(); ++j) line[j] = j < static_cast<size_t>(result.run) ? result.symbol : NO_SYMBOL_INDEX;
    return result.win;
}

int32_t CasinoFunc::itemExistsInArray(int32_t reel, const std::vector<int64_t>& array, int64_t valueToCheck,
                                      SymbolsAllLines& symbolsAllLines) const {
    int32_t count = 0;
    auto& marks = symbolsAllLines.symbolsLineInsideReels;
    for (size_t k = 0; k < array.size(); ++k) {
        if (array[k] != valueToCheck) continue;
        ++count;
        if (reel >= 0 && static_cast<size_t>(reel) < marks.size() && k < marks[static_cast<size_t>(reel)].size()) {
            marks[static_cast<size_t>(reel)][k] = 1;
        }
    }
    return count;
}

void CasinoFunc::addGameStatistics(GameStatisticsList& statistics, int32_t index, int64_t number, int64_t symbol,
                                   int64_t win) const {
    statistics.addGameStatistics(index, number, symbol, win);
}

int64_t CasinoFunc::allWaysWin(const View& v, GameStatisticsList& statistics, bool isFreeSpin) {
    const size_t reels = std::min(static_cast<size_t>(numberOfReels), v.size());
    const bool everySymbol = isFreeSpin && (omnipathFruits || omnipathFruitsTwo);
    allLinesMap_.clear();
    if (++seenEpoch_ == 0) {
        std::fill(seenMark_.begin(), seenMark_.end(), 0);
        seenEpoch_ = 1;
    }
    auto consider = [&](int64_t s) {
        if (s < 0 || s >= classCount_ || isScatter(s)) return;
        if (seenMark_[static_cast<size_t>(s)] == seenEpoch_) return;
        seenMark_[static_cast<size_t>(s)] = seenEpoch_;
        allLinesMap_.add(s);
    };
    if (everySymbol) {
        for (size_t r = 0; r < reels; ++r) {
            for (int64_t s : v[r]) consider(s);
        }
    } else if (reels > 0) {
        for (int64_t s : v[0]) consider(s);
    }

    const auto reelCount = static_cast<int32_t>(reels);
    for (int64_t k : allLinesMap_.keys()) {
        SymbolsAllLines& record = allLinesMap_.record(k);
        for (int32_t r = 0; r < reelCount; ++r) {
            const std::vector<int64_t>& cells = v[static_cast<size_t>(r)];
            int32_t wilds = 0;
            for (int64_t w : wildList_) wilds += itemExistsInArray(r, cells, w, record);
            for (int64_t w : wildScatterList_) wilds += itemExistsInArray(r, cells, w, record);
            if (wilds > 0) record.containsWild = true;
            if (wilds == 0 && std::find(cells.begin(), cells.end(), k) == cells.end()) {
                if (everySymbol) continue;
                record.currentSymbolLargestSingleLineLength = r;
                record.hasWinningLine = pay(r, k) > 0;
                break;
            }
            const int32_t n = wilds + itemExistsInArray(r, cells, k, record);
            if (r == 0 && record.symbolWaysExistsInReels == 0) {
                record.symbolWaysExistsInReels = n;
            } else {
                // Saturates instead of overflowing on screens with very many ways.
                const int64_t ways = int64_t{record.symbolWaysExistsInReels} * n;
                record.symbolWaysExistsInReels = static_cast<int32_t>(std::min<int64_t>(ways, INT32_MAX));
            }
            ++record.totalRowsContainingTheCurrentSymbol;
            record.symbolsInsideReelsCount.push_back(n);
            if (everySymbol) {
                ++record.currentSymbolLargestSingleLineLength;
                record.hasWinningLine = pay(record.currentSymbolLargestSingleLineLength, k) > 0;
            } else if (r == reelCount - 1) {
                record.currentSymbolLargestSingleLineLength = reelCount;
                record.hasWinningLine = pay(reelCount, k) > 0;
            }
        }
    }

    int64_t total = 0;
    for (int64_t k : allLinesMap_.keys()) {
        const SymbolsAllLines& record = allLinesMap_.record(k);
        if (!record.hasWinningLine) continue;
        const int64_t multiplier = record.containsWild ? wildInLineMultiplier : 1;
        const int64_t win = singleLineBet * multiplier * pay(record.totalRowsContainingTheCurrentSymbol, k);
        total += win * record.symbolWaysExistsInReels;
        statistics.append(GameStatistics{-1, record.totalRowsContainingTheCurrentSymbol, k, win},
                          record.symbolWaysExistsInReels);
    }
    allLinesPresent_ = true;
    return total;
}

}  // namespace SlotFunc
