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

int64_t CasinoFunc::paylineWin(const int64_t* const* column, size_t reels, size_t index,
                               GameStatisticsList& statistics) {
    const int32_t* line = lines[index].data();
    int64_t left[kMaxReels];
    for (size_t r = 0; r < reels; ++r) left[r] = column[r][line[r]];
    const LineResult l = evaluateLine(left, reels, statistics, static_cast<int32_t>(index));
    if (l.win < 1) return 0;
    // The cells of the symbol run (a paying line never has an empty first cell).
    addWinningLine(line, l.symbol == NO_SYMBOL_INDEX ? 0 : static_cast<size_t>(l.run));
    return l.win;
}

// Evaluation by line masks. A line whose first cell shows an ordinary symbol s (neither scatter
// nor wild of either kind, nor empty) takes s as its symbol; its run is the number of leading reels
// whose cell on the line shows s or substitutes, and any substituting cell of the line switches the
// wild multiplier on. With a positive bet and multipliers and no negative pay, such a line pays
// nothing unless its run reaches the least count that pays for s (minPayCount_). Per reel, the set
// of lines through a cell of each symbol and the set through a substituting cell (one bit per line)
// give, for every row of reel 0 at once, the lines whose run reaches that count; only those are
// evaluated. Lines led by a scatter are never evaluated; lines led by anything else go through
// evaluateLine. The result is that of evaluating every line whenever lines paying nothing leave
// nothing behind (paylineMasksApply).
bool CasinoFunc::paylineMasksApply(bool screenFits, const GameStatisticsList& statistics, bool bothWays) const {
    // A fresh list that drops entries paying nothing; every win positive and representable.
    int64_t largest = 0;
    // The masks stand for the lines and screen of the last initialise().
    const bool sameShape = static_cast<size_t>(numberOfReels) == maskReels_ &&
                           static_cast<size_t>(numberOfRows) == maskRows_ && lines.size() == maskLines_;
    return screenFits && sameShape && lineWords_ != 0 && !bothWays && statistics.empty() && !statistics.keepZeroWins() &&
           paysNonNegative_ && singleLineBet >= 1 && wildInLineMultiplier >= 1 &&
           !__builtin_mul_overflow(singleLineBet, int64_t{wildInLineMultiplier}, &largest) &&
           !__builtin_mul_overflow(largest, maxPay_, &largest);
}

template <size_t kWords>
int64_t CasinoFunc::paylinesWinByMasks(const int64_t* const* column, GameStatisticsList& statistics) {
    // Everything the loops read is held locally: the stores into the mask tables could otherwise
    // alias the engine's 64-bit fields and force them to be read again.
    const auto rows = static_cast<size_t>(numberOfRows);
    const auto reels = static_cast<size_t>(numberOfReels);
    const auto symbolCount = static_cast<uint64_t>(classCount_);
    const size_t slots = static_cast<size_t>(symbolCount) + 1;
    const size_t reach = std::min(reels, static_cast<size_t>(std::max(maxMinPayCount_, 1)));
    const uint64_t* const through = linesThrough_.data();
    uint64_t* const shows = lineShows_.data();  // [reel][slot][word], all 0 between calls
    uint64_t* const substituting = lineSubstitutes_.data();  // [reel][word]
    const uint8_t* const table = substituteOf_.data();
    const uint64_t tableSize = substituteOf_.size();
    const uint8_t* const classes = symbolClass_.data();
    const uint8_t* const minPay = minPayCount_.data();
    const bool substitution = !wildsOff;
    const uint64_t substitutionMask = substitution ? ~uint64_t{0} : 0;
    const auto slotOf = [symbolCount, slots](int64_t cell) {
        return static_cast<uint64_t>(cell) < symbolCount ? static_cast<size_t>(cell) : slots - 1;
    };
    const auto substitutes = [table, tableSize](int64_t cell) -> uint64_t {
        uint64_t at = static_cast<uint64_t>(cell + 1);
        at = at < tableSize ? at : 0;
        return table[at];
    };

    for (size_t r = 1; r < reach; ++r) {
        const int64_t* cells = column[r];
        uint64_t* reelShows = shows + r * slots * kWords;
        uint64_t reelSubstituting[kWords] = {};
        for (size_t k = 0; k < rows; ++k) {
            const int64_t cell = cells[k];
            const uint64_t* bits = through + (r * rows + k) * kWords;
            const uint64_t mask = (uint64_t{0} - substitutes(cell)) & substitutionMask;
            uint64_t* entry = reelShows + slotOf(cell) * kWords;
            for (size_t w = 0; w < kWords; ++w) {
                reelSubstituting[w] |= bits[w] & mask;
                entry[w] |= bits[w];
            }
        }
        for (size_t w = 0; w < kWords; ++w) substituting[r * kWords + w] = reelSubstituting[w];
    }

    // The lines to look at, from the rows of reel 0.
    uint64_t ordinary[kWords] = {};
    uint64_t other[kWords] = {};
    for (size_t k = 0; k < rows; ++k) {
        const int64_t s = column[0][k];
        const uint64_t* bits = through + k * kWords;
        const bool known = static_cast<uint64_t>(s) < symbolCount;
        const uint8_t c = known ? classes[static_cast<size_t>(s)] : 0;
        if (c & kScatter) continue;
        if (!known || (c & (kWild | kWildScatter))) {
            for (size_t w = 0; w < kWords; ++w) other[w] |= bits[w];
            continue;
        }
        const size_t needed = minPay[static_cast<size_t>(s)];
        if (needed == 0 || needed > reels) continue;
        uint64_t reaching[kWords];
        for (size_t w = 0; w < kWords; ++w) reaching[w] = bits[w];
        // Over every reel the masks were built for, the ones past `needed` counting as all lines:
        // the loop's length is the game's, not the symbol's.
        for (size_t r = 1; r < reach; ++r) {
            const uint64_t* reelShows = shows + (r * slots + static_cast<size_t>(s)) * kWords;
            const uint64_t beyond = r < needed ? 0 : ~uint64_t{0};
            for (size_t w = 0; w < kWords; ++w) reaching[w] &= reelShows[w] | substituting[r * kWords + w] | beyond;
        }
        for (size_t w = 0; w < kWords; ++w) ordinary[w] |= reaching[w];
    }
    for (size_t r = 1; r < reach; ++r) {
        uint64_t* reelShows = shows + r * slots * kWords;
        for (size_t k = 0; k < rows; ++k) {
            uint64_t* entry = reelShows + slotOf(column[r][k]) * kWords;
            for (size_t w = 0; w < kWords; ++w) entry[w] = 0;
        }
    }

    int64_t total = 0;
    for (size_t w = 0; w < kWords; ++w) {
        for (uint64_t bits = ordinary[w] | other[w]; bits != 0; bits &= bits - 1) {
            const auto bit = static_cast<size_t>(__builtin_ctzll(bits));
            const size_t i = w * 64 + bit;
            if ((other[w] >> bit) & 1) {
                total += paylineWin(column, reels, i, statistics);
                continue;
            }
            // As evaluateLine for a line led by an ordinary symbol.
            const int32_t* line = lines[i].data();
            const int64_t s = column[0][line[0]];
            size_t run = 0;
            uint64_t going = 1;
            uint64_t anySubstituted = 0;
            const uint64_t substitutionBit = substitution ? 1 : 0;
            for (size_t r = 0; r < reels; ++r) {
                const int64_t cell = column[r][line[r]];
                const uint64_t substituted = substitutes(cell) & substitutionBit;
                anySubstituted |= substituted;
                going &= static_cast<uint64_t>(cell == s) | substituted;
                run += going;
            }
            const int64_t multiplier = anySubstituted ? int64_t{wildInLineMultiplier} : 1;
            const int64_t win = singleLineBet * multiplier * pay(static_cast<int32_t>(run), s);
            if (win == 0) continue;
            statistics.addGameStatistics(static_cast<int32_t>(i), static_cast<int64_t>(run), s, win);
            addWinningLine(line, run);
            total += win;
        }
    }
    return total;
}

int64_t CasinoFunc::paylinesWin(const View& v, GameStatisticsList& statistics, bool isFreeSpin) {
    const size_t reels = std::min(static_cast<size_t>(numberOfReels), v.size());
    const bool bothWays = sparkComets || (isFreeSpin && (TwinEdgeScatterGame || TwinEdgeScatterGameAntler));
    const int64_t* column[kMaxReels];
    // The masks need a screen of the game's shape.
    const auto rows = static_cast<size_t>(numberOfRows);
    bool screenFits = reels == static_cast<size_t>(numberOfReels);
    for (size_t r = 0; r < reels; ++r) {
        column[r] = v[r].data();
        screenFits &= v[r].size() == rows;
    }

    if (paylineMasksApply(screenFits, statistics, bothWays)) {
        switch (lineWords_) {
            case 1: return paylinesWinByMasks<1>(column, statistics);
            case 2: return paylinesWinByMasks<2>(column, statistics);
            case 3: return paylinesWinByMasks<3>(column, statistics);
            default: return paylinesWinByMasks<4>(column, statistics);
        }
    }

    int64_t total = 0;
    int64_t left[kMaxReels];
    int64_t right[kMaxReels];
    for (size_t i = 0; i < lines.size(); ++i) {
        total += paylineWin(column, reels, i, statistics);
        if (bothWays) {
            const int32_t* line = lines[i].data();
            for (size_t r = 0; r < reels; ++r) left[r] = column[r][line[r]];
            for (size_t r = 0; r < reels; ++r) right[reels - 1 - r] = left[r];
            const LineResult w = evaluateLine(right, reels, statistics, static_cast<int32_t>(i));
            if (w.win >= 1) {
                std::vector<int32_t>& cells = nextWinnersList();
                cells.assign(reels, -1);
                const size_t run = w.symbol == NO_SYMBOL_INDEX ? 0 : static_cast<size_t>(w.run);
                for (size_t m = 0; m < run; ++m) {
                    const size_t r = reels - 1 - m;
                    markWinner(r, static_cast<size_t>(line[r]));
                    cells[r] = line[r];
                }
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
    // The pure wild run exists only for a line that starts with a member of the wild set; for any
    // other line the candidate is the empty one, which still replaces a negative line win.
    std::array<int64_t, 3> bestWild{NO_SYMBOL_INDEX, 0, 0};
    if (firstClass & (wildScatterList_.empty() ? kWild : kWildScatter)) bestWild = wildLineWin(cells, n);
    if (win < bestWild[2]) {
        paidSymbol = bestWild[0];
        number = bestWild[1];
        win = bestWild[2];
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
    // Books reel r of candidate k's walk, where n of its cells count (wilds and its own). Forced
    // inline: as a call it costs the all-ways spin a tenth of its time.
    const auto countReel = [this, everySymbol, reelCount](SymbolsAllLines& record, int64_t k, int32_t r,
                                                           int32_t n) __attribute__((always_inline)) {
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
    };
    if (wildsIndexable_) {
        // The wild cells of every reel once (a cell of both wild kinds counts twice, as it does
        // when each kind's list is counted in turn), then each candidate's walk.
        int32_t* const wildCells = wildCellsScratch_.data();
        const uint8_t* const weights = wildWeight_.data();
        const auto known = static_cast<uint64_t>(classCount_);
        const auto wildWeight = [weights, known](int64_t cell) -> int32_t {
            return static_cast<uint64_t>(cell) < known ? weights[static_cast<size_t>(cell)] : 0;
        };
        for (size_t r = 0; r < reels; ++r) {
            int32_t n = 0;
            for (int64_t cell : v[r]) n += wildWeight(cell);
            wildCells[r] = n;
        }
        for (int64_t k : allLinesMap_.keys()) {
            SymbolsAllLines& record = allLinesMap_.record(k);
            auto& marks = record.symbolsLineInsideReels;
            size_t markedReels = 0;
            for (int32_t r = 0; r < reelCount; ++r) {
                const auto reel = static_cast<size_t>(r);
                const std::vector<int64_t>& cells = v[reel];
                const size_t rows = cells.size();
                const int32_t wilds = wildCells[reel];
                std::vector<int64_t>* reelMarks = reel < marks.size() ? &marks[reel] : nullptr;
                const size_t markRows = reelMarks ? std::min(rows, reelMarks->size()) : 0;
                if (wilds > 0) {
                    record.containsWild = true;
                    for (size_t j = 0; j < markRows; ++j) {
                        if (wildWeight(cells[j]) > 0) (*reelMarks)[j] = 1;
                    }
                    markedReels = reel + 1;
                }
                int32_t own = 0;
                for (int64_t cell : cells) own += cell == k;
                if (wilds == 0 && own == 0) {
                    if (everySymbol) continue;
                    record.currentSymbolLargestSingleLineLength = r;
                    record.hasWinningLine = pay(r, k) > 0;
                    break;
                }
                if (own > 0) {
                    for (size_t j = 0; j < markRows; ++j) {
                        if (cells[j] == k) (*reelMarks)[j] = 1;
                    }
                    markedReels = reel + 1;
                }
                const int32_t n = wilds + own;
                countReel(record, k, r, n);
            }
            allLinesMap_.marked(k, markedReels);
        }
    } else {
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
                countReel(record, k, r, n);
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
