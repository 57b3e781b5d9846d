#pragma once
// One entry per evaluated payline or way (and per paying expanding symbol): what paid and how much.
// The engine's running totals over many games are EngineStatistics (EngineStatistics.hpp).
#include <cstddef>
#include <cstdint>
#include <iterator>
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

// The statistics list of one game step: one entry per evaluated line and one per way. A way
// group (every way of one symbol pays the same) is stored once with its repeat count, so a screen
// of many ways costs one stored entry; size(), operator[] and iteration still present every way as
// an entry of its own. The bookkeeping walks the stored runs (runCount(), run(i), repeat(i)) and
// multiplies by the repeat. Entries with an index >= 0 exist at most once per index
// (addGameStatistics overwrites). Storage is kept across clear(), so a game step reuses it.
class GameStatisticsList {
public:
    // Every entry, one per line or way, in the order they were added.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = GameStatistics;
        using difference_type = std::ptrdiff_t;
        using pointer = const GameStatistics*;
        using reference = const GameStatistics&;
        const_iterator() = default;
        const_iterator(const GameStatisticsList* list, int64_t at, size_t run) : list_(list), at_(at), run_(run) {}
        reference operator*() const { return list_->entries_[run_]; }
        pointer operator->() const { return &list_->entries_[run_]; }
        const_iterator& operator++() {
            if (++at_ == list_->ends_[run_]) ++run_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        const GameStatisticsList* list_ = nullptr;
        int64_t at_ = 0;
        size_t run_ = 0;
    };

    void reserve(size_t entries, size_t indices);
    // An empty list (most screens pay nothing) returns at once.
    void clear() {
        if (!entries_.empty()) clearEntries();
    }
    // One per line or way.
    size_t size() const { return static_cast<size_t>(size_); }
    bool empty() const { return size_ == 0; }
    // Entry i of size(); way entries of one group are the same entry.
    const GameStatistics& operator[](size_t i) const {
        // Without way groups (every payline game) entry i is stored entry i.
        if (static_cast<size_t>(size_) == entries_.size()) return entries_[i];
        return entries_[runOf(static_cast<int64_t>(i))];
    }
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, size_, entries_.size()}; }
    // The stored form: runs of equal entries and how many entries each stands for.
    size_t runCount() const { return entries_.size(); }
    const GameStatistics& run(size_t i) const { return entries_[i]; }
    int64_t repeat(size_t i) const { return ends_[i] - (i == 0 ? 0 : ends_[i - 1]); }
    // The same as size().
    int64_t expandedSize() const { return size_; }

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
        ends_.push_back(++size_);
    }
    // Off: entries that pay nothing are left out unless they replace an entry of their index. The
    // bookkeeping reads paying entries only, so its figures stay the same; the engine's own lists
    // run this way.
    void setKeepZeroWins(bool keep) { keepZeroWins_ = keep; }
    bool keepZeroWins() const { return keepZeroWins_; }
    // Appends `repeat` equal entries (stored once); an entry with an index >= 0 is added once.
    void append(const GameStatistics& entry, int64_t repeat);

private:
    void clearEntries();
    // The run holding entry i (0 <= i < size_).
    size_t runOf(int64_t i) const;

    std::vector<GameStatistics> entries_;
    std::vector<int64_t> ends_;  // per run, the number of entries up to and including it
    std::vector<int32_t> positionOfIndex_;
    int64_t size_ = 0;
    bool keepZeroWins_ = true;
};

}  // namespace SlotFunc::models
