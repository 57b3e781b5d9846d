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
    leftLine_.resize(reels);
    rightLine_.resize(reels);
    int64_t total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<int32_t>& line = lines[i];
        for (size_t r = 0; r < reels; ++r) leftLine_[r] = v[r][static_cast<size_t>(line[r])];
        if (bothWays) {
            for (size_t r = 0; r < reels; ++r) rightLine_[reels - 1 - r] = leftLine_[r];
        }
        const int64_t left = lineWin(leftLine_, statistics, static_cast<int32_t>(i));
        if (left >= 1) {
            std::vector<int32_t>& cells = nextWinnersList();
            for (size_t r = 0; r < reels && leftLine_[r] != NO_SYMBOL_INDEX; ++r) {
                winners[r][static_cast<size_t>(line[r])] = true;
                cells.push_back(line[r]);
            }
            total += left;
        }
        if (bothWays) {
            const int64_t right = lineWin(rightLine_, statistics, static_cast<int32_t>(i));
            if (right >= 1) {
                std::vector<int32_t>& cells = nextWinnersList();
                cells.assign(reels, -1);
                for (size_t m = 0; m < reels && rightLine_[m] != NO_SYMBOL_INDEX; ++m) {
                    const size_t r = reels - 1 - m;
                    winners[r][static_cast<size_t>(line[r])] = true;
                    cells[r] = line[r];
                }
                total += right;
            }
        }
    }
    return total;
}

std::array<int64_t, 3> CasinoFunc::wildLineWin(const std::vector<int64_t>& line) const {
    const std::vector<int64_t>& wilds = wildScatterList_.empty() ? wildList_ : wildScatterList_;
    const bool firstIsWild = !line.empty() && (wildScatterList_.empty() ? isWild(line[0]) : isWildScatter(line[0]));
    std::array<int64_t, 3> best{NO_SYMBOL_INDEX, 0, 0};
    if (!firstIsWild) return best;
    bool first = true;
    for (int64_t w : wilds) {
        int32_t count = 0;
        while (static_cast<size_t>(count) < line.size() && line[static_cast<size_t>(count)] == w) ++count;
        const int64_t win = singleLineBet * pay(count, w);
        if (first || win > best[2]) best = {w, count, win};
        first = false;
    }
    return best;
}

int64_t CasinoFunc::lineWin(std::vector<int64_t>& line, GameStatisticsList& statistics, int32_t index) {
    const size_t n = line.size();
    if (n == 0) return 0;
    const uint8_t firstClass = classOf(line[0]);
    if (firstClass & kScatter) return 0;
    // The pure wild run matters only for a line that starts with a member of the wild set.
    const bool wildStart = (firstClass & (wildScatterList_.empty() ? kWild : kWildScatter)) != 0;
    const std::array<int64_t, 3> bestWild =
        wildStart ? wildLineWin(line) : std::array<int64_t, 3>{NO_SYMBOL_INDEX, 0, 0};

    int64_t symbol = line[0];
    for (size_t j = 0; j < n; ++j) {
        const int64_t cell = line[j];
        if (cell == NO_SYMBOL_INDEX || isScatter(cell)) break;
        if (isWild(cell) || isWildScatter(cell)) continue;
        symbol = cell;
        break;
    }
    int64_t multiplier = 1;
    if (!wildsOff) {
        const bool noWilds = WILD_INDICES.empty();
        const bool noWildScatters = WILD_SCATTER_INDICES.empty();
        for (size_t j = 0; j < n; ++j) {
            const int64_t cell = line[j];
            if (isScatter(cell)) continue;
            if ((noWilds || isWild(cell)) && (noWildScatters || isWildScatter(cell))) {
                line[j] = symbol;
                multiplier = wildInLineMultiplier;
            }
        }
    }
    size_t count = 0;
    while (count < n && line[count] == symbol) ++count;
    for (size_t j = count; j < n; ++j) line[j] = NO_SYMBOL_INDEX;

    int64_t number = static_cast<int64_t>(count);
    int64_t win = singleLineBet * multiplier * pay(static_cast<int32_t>(count), symbol);
    if (win < bestWild[2]) {
        symbol = bestWild[0];
        number = bestWild[1];
        win = bestWild[2];
    }
    statistics.addGameStatistics(index, number, symbol, win);
    return win;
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
