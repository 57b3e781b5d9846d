#pragma once
// Result record of the current game, reset to all zero at the start of every base game and every
// free game. animateSymbolsView is empty (absent) unless the last evaluation expanded wilds of the
// Cinderline titles; then it has the view's shape, -1 everywhere but on the cells turned wild.
#include <cstdint>
#include <vector>

namespace SlotFunc::models {

struct SpinData {
    int64_t totalWin = 0;
    int64_t cleanWin = 0;
    int64_t multiplier = 0;
    bool trigger = false;
    bool animateSymbolIsAnimating = false;
    bool spinContainsSpecialSymbol = false;
    std::vector<std::vector<int64_t>> animateSymbolsView;

    int64_t pTotalWin() const { return totalWin; }
    void pTotalWin(int64_t value) { totalWin = value; }
    int64_t pCleanWin() const { return cleanWin; }
    void pCleanWin(int64_t value) { cleanWin = value; }
    int64_t pMultiplier() const { return multiplier; }
    void pMultiplier(int64_t value) { multiplier = value; }
    bool pTrigger() const { return trigger; }
    void pTrigger(bool value) { trigger = value; }
    bool pAnimateSymbolIsAnimating() const { return animateSymbolIsAnimating; }
    void pAnimateSymbolIsAnimating(bool value) { animateSymbolIsAnimating = value; }
    bool pSpinContainsSpecialSymbol() const { return spinContainsSpecialSymbol; }
    void pSpinContainsSpecialSymbol(bool value) { spinContainsSpecialSymbol = value; }
    const std::vector<std::vector<int64_t>>& pAnimateSymbolsView() const { return animateSymbolsView; }
    void pAnimateSymbolsView(std::vector<std::vector<int64_t>> value) { animateSymbolsView = std::move(value); }
};

}  // namespace SlotFunc::models
