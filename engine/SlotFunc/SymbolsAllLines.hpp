#pragma once
// All-ways evaluation records: one SymbolsAllLines per candidate symbol, and the candidate-ordered
// map of them that CasinoFunc::getGlobalSymbolsAllLines() exposes. The map keeps its records in a
// pool indexed by symbol so that evaluating a spin reuses their storage.
#include <cstdint>
#include <utility>
#include <vector>

namespace SlotFunc::models {

struct SymbolsAllLines {
    bool hasWinningLine = false;
    bool containsWild = false;
    int32_t totalRowsContainingTheCurrentSymbol = 0;
    int32_t symbolWaysExistsInReels = 0;
    int32_t currentSymbolNumberOfWays = 0;  // always 0
    int32_t currentSymbolLargestSingleLineLength = 0;
    std::vector<int64_t> symbolsInsideReelsCount;
    // Never filled.
    std::vector<std::vector<int64_t>> symbolsInsideReels;
    // Indexed by reel (every reel has an entry), one value per row: 1 where the cell takes part in
    // the chain, -1 elsewhere.
    std::vector<std::vector<int64_t>> symbolsLineInsideReels;

    bool pHasWinningLine() const { return hasWinningLine; }
    void pHasWinningLine(bool value) { hasWinningLine = value; }
    bool pContainsWild() const { return containsWild; }
    void pContainsWild(bool value) { containsWild = value; }
    int32_t pTotalRowsContainingTheCurrentSymbol() const { return totalRowsContainingTheCurrentSymbol; }
    void pTotalRowsContainingTheCurrentSymbol(int32_t value) { totalRowsContainingTheCurrentSymbol = value; }
    int32_t pSymbolWaysExistsInReels() const { return symbolWaysExistsInReels; }
    void pSymbolWaysExistsInReels(int32_t value) { symbolWaysExistsInReels = value; }
    int32_t pCurrentSymbolNumberOfWays() const { return currentSymbolNumberOfWays; }
    void pCurrentSymbolNumberOfWays(int32_t value) { currentSymbolNumberOfWays = value; }
    int32_t pCurrentSymbolLargestSingleLineLength() const { return currentSymbolLargestSingleLineLength; }
    void pCurrentSymbolLargestSingleLineLength(int32_t value) { currentSymbolLargestSingleLineLength = value; }
    const std::vector<int64_t>& pSymbolsInsideReelsCount() const { return symbolsInsideReelsCount; }
    const std::vector<std::vector<int64_t>>& pSymbolsLineInsideReels() const { return symbolsLineInsideReels; }

    // Back to a fresh record for a screen of `reels` reels of `rows` rows, keeping the storage.
    void reset(size_t reels, size_t rows);
    // The same for a record of that shape whose marks lie on its first `marked` reels only.
    void resetMarked(size_t reels, size_t rows, size_t marked);
};

// Map from symbol index to its record, in candidate order (not in symbol order).
class SymbolsAllLinesMap {
public:
    class const_iterator {
    public:
        using value_type = std::pair<int64_t, const SymbolsAllLines&>;
        const_iterator(const SymbolsAllLinesMap* map, size_t at) : map_(map), at_(at) {}
        value_type operator*() const { return {map_->order_[at_], map_->pool_[static_cast<size_t>(map_->order_[at_])]}; }
        const_iterator& operator++() { ++at_; return *this; }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        const SymbolsAllLinesMap* map_;
        size_t at_;
    };

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // Symbols in candidate order.
    const std::vector<int64_t>& keys() const { return order_; }
    bool contains(int64_t symbol) const;
    // nullptr when the symbol was no candidate.
    const SymbolsAllLines* find(int64_t symbol) const;
    // Throws std::out_of_range when the symbol was no candidate.
    const SymbolsAllLines& at(int64_t symbol) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, order_.size()}; }

    // Engine side: size the pool once, then start and add candidates per evaluation.
    void prepare(size_t symbols, size_t reels, size_t rows);
    void clear();
    SymbolsAllLines& add(int64_t symbol);
    // The record of `symbol` has marks on its first `reels` reels at most (add() assumes every reel),
    // so that the next add() of it clears those only.
    void marked(int64_t symbol, size_t reels) { marked_[static_cast<size_t>(symbol)] = static_cast<uint32_t>(reels); }
    SymbolsAllLines& record(int64_t symbol) { return pool_[static_cast<size_t>(symbol)]; }

private:
    std::vector<SymbolsAllLines> pool_;
    std::vector<uint8_t> inMap_;
    std::vector<uint32_t> marked_;  // per record, the reels that may hold a mark
    std::vector<int64_t> order_;
    size_t reels_ = 0;
    size_t rows_ = 0;
};

}  // namespace SlotFunc::models
