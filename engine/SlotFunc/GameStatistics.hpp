#pragma once
// One entry per evaluated payline or way (and per paying expanding symbol): what paid and how much.
// The engine's running totals over many games are EngineStatistics (EngineStatistics.hpp).
#include <cstdint>
#include <vector>

namespace SlotFunc::models {

struct GameStatistics {
    int32_t index = -1;  // payline number; -1 for ways and scatters
    int64_t number = 0;  // count of symbols that paid
    int64_t symbol = 0;
    int64_t win = 0;     // coins of this line or of one way

    int32_t pIndex() const { return index; }
    void pIndex(int32_t value) { index = value; }
    int64_t pNumber() const { return number; }
    void pNumber(int64_t value) { number = value; }
    int64_t pSymbol() const { return symbol; }
    void pSymbol(int64_t value) { symbol = value; }
    int64_t pWin() const { return win; }
    void pWin(int64_t value) { win = value; }
};

}  // namespace SlotFunc::models

namespace SlotFunc::models {

// The statistics list of one game step. Ways append one entry per way; the list stores such runs
// of equal entries once with a repeat count (repeat(i)), which is what the bookkeeping multiplies
// by. Entries with an index >= 0 exist at most once per index (addGameStatistics overwrites).
// Storage is kept across clear(), so a game step reuses it.
class GameStatisticsList {
public:
    void reserve(size_t entries, size_t indices);
    void clear();
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const GameStatistics& operator[](size_t i) const { return entries_[i]; }
    int64_t repeat(size_t i) const { return repeats_[i]; }
    // Total number of entries with repeats expanded.
    int64_t expandedSize() const;

    // index >= 0 with an existing entry of that index: overwrite number, symbol and win;
    // otherwise append.
    [[gnu::always_inline]] inline void addGameStatistics(int32_t index, int64_t number, int64_t symbol, int64_t win) {
        if (index >= 0) {
            const auto at = static_cast<size_t>(index);
            if (at < positionOfIndex_.size() && positionOfIndex_[at] >= 0) {
                GameStatistics& entry = entries_[static_cast<size_t>(positionOfIndex_[at])];
                entry.number = number;
                entry.symbol = symbol;
                entry.win = win;
                return;
            }
            if (win == 0 && !keepZeroWins_) return;
            if (at >= positionOfIndex_.size()) positionOfIndex_.resize(at + 1, -1);
            positionOfIndex_[at] = static_cast<int32_t>(entries_.size());
        }
        if (win == 0 && !keepZeroWins_) return;
        entries_.push_back(GameStatistics{index, number, symbol, win});
        repeats_.push_back(1);
    }
    // Off: entries that pay nothing are left out unless they replace an entry of their index. The
    // bookkeeping reads paying entries only, so its figures stay the same; the engine's own lists
    // run this way.
    void setKeepZeroWins(bool keep) { keepZeroWins_ = keep; }
    bool keepZeroWins() const { return keepZeroWins_; }
    // Appends `repeat` equal entries (stored once).
    void append(const GameStatistics& entry, int64_t repeat);

private:
    std::vector<GameStatistics> entries_;
    std::vector<int64_t> repeats_;
    std::vector<int32_t> positionOfIndex_;
    bool keepZeroWins_ = true;
};

}  // namespace SlotFunc::models
