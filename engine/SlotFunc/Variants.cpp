// Per-title rules between the spin and the payout: the full-screen check, the middle-reel wild of
// free games, the three base-game substitutions and the cascades.
#include <algorithm>

#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc {

// Compares the screen with its top left symbol and leaves the result in spinData. It has to run
// before the win is multiplied, because singleBaseGame reads the multiplier right afterwards.
void CasinoFunc::zenithFlameFullScreenCheck(const View& screen) {
    if (screen.empty() || screen[0].empty()) return;
    const int64_t f = screen[0][0];
    auto reelIsF = [f](const std::vector<int64_t>& reel) {
        return std::all_of(reel.begin(), reel.end(), [f](int64_t s) { return s == f; });
    };
    bool trigger = true;
    // The last reel is left out: four uniform reels of five set the trigger, but the multiplier
    // changes only if the fifth matches too.
    for (size_t r = 0; r + 1 < screen.size() && trigger; ++r) trigger = reelIsF(screen[r]);
    const bool full = trigger && reelIsF(screen.back());
    spinData.trigger = trigger;
    if (full) spinData.multiplier = freeGamesMultiplier;
}

// Turns the whole third reel wild, using 11 when no wild is configured. The result is false even
// when the reel was changed, so callers cannot use it to detect a change.
bool CasinoFunc::sunGazeTypeFreeSpinViewSubstitution(View& original) {
    if (original.size() < 3) return false;
    const int64_t wild = WILD_INDICES.empty() ? 11 : *WILD_INDICES.rbegin();
    std::fill(original[2].begin(), original[2].end(), wild);
    return false;
}

// Expands a wild scatter over its reel when the line up to and including that reel already pays.
// Works directly on the member view and returns whether any reel was expanded.
bool CasinoFunc::cinderlineSubstitutionStart() {
    const size_t reels = std::min(static_cast<size_t>(numberOfReels), view.size());
    bool expanded = false;
    // Each expansion reruns the whole rule, whose own "last expansion" starts at 0 again. A reel
    // that already shows only the symbol does not expand again, so every reel expands at most once
    // and the reruns end.
    size_t lastExpansion = 0;
    bool restart = true;
    while (restart) {
        restart = false;
        lastExpansion = 0;
        for (size_t i = 0; i < lines.size() && !restart; ++i) {
            // Reels not reached yet stay empty, so the line is judged by its left part only: 5, 5,
            // wild, empty, empty for a wild on reel 2.
            std::fill(lineScratch_.begin(), lineScratch_.end(), NO_SYMBOL_INDEX);
            for (size_t r = 0; r < reels && !restart; ++r) {
                const int64_t cell = view[r][static_cast<size_t>(lines[i][r])];
                lineScratch_[r] = cell;
                if (!(isWild(cell) && isWildScatter(cell))) continue;
                // lineWin gets a copy, so lineScratch_ keeps the plain cells for the reels that
                // follow.
                leftLine_.assign(lineScratch_.begin(), lineScratch_.end());
                throwawayStatistics_.clear();
                const int64_t win = lineWin(leftLine_, throwawayStatistics_, static_cast<int32_t>(i));
                // As lastExpansion is 0 here, this also means that reel 0 never expands.
                if (r <= lastExpansion || win < 1) continue;
                auto& reel = view[r];
                if (std::all_of(reel.begin(), reel.end(), [cell](int64_t s) { return s == cell; })) continue;
                std::fill(reel.begin(), reel.end(), cell);
                expanded = true;
                lastExpansion = r;
                // A filled reel changes lines that were already checked, so the scan starts again
                // from the first line.
                restart = true;
            }
        }
    }
    return expanded;
}

// The argument is ignored; the rule acts on the member view.
bool CasinoFunc::cinderlineSubstitution(View& /*view*/) { return cinderlineSubstitutionStart(); }

// Each extending symbol turns itself and its neighbours wild, up to a block of three by three.
// Symbols are read from a snapshot and written to `original`, so a block already written cannot
// hide another extending symbol or start a new one.
bool CasinoFunc::fateAndFeralSubstitution(View& original) {
    if (WILD_INDICES.empty() || EXTEND_WILD_INDICES.empty()) return false;
    const int64_t wild = *WILD_INDICES.begin();
    View& snapshot = substitutionScratch_;
    snapshot.resize(original.size());
    for (size_t r = 0; r < original.size(); ++r) snapshot[r].assign(original[r].begin(), original[r].end());
    bool changed = false;
    const auto reels = static_cast<int64_t>(snapshot.size());
    for (int64_t i = 0; i < reels; ++i) {
        const auto rows = static_cast<int64_t>(snapshot[static_cast<size_t>(i)].size());
        for (int64_t k = 0; k < rows; ++k) {
            if (!EXTEND_WILD_INDICES.count(snapshot[static_cast<size_t>(i)][static_cast<size_t>(k)])) continue;
            for (int64_t j = i - 1; j <= i + 1; ++j) {
                if (j < 0 || j >= reels) continue;
                for (int64_t l = k - 1; l <= k + 1; ++l) {
                    // Blocks are clipped at the edges: a symbol in the top left corner affects
                    // four cells.
                    if (l < 0 || l >= static_cast<int64_t>(snapshot[static_cast<size_t>(j)].size())) continue;
                    // Scatters keep their place, so the block cannot take away a scatter win.
                    if (isScatter(snapshot[static_cast<size_t>(j)][static_cast<size_t>(l)])) continue;
                    original[static_cast<size_t>(j)][static_cast<size_t>(l)] = wild;
                    changed = true;
                }
            }
        }
    }
    return changed;
}

// Tries out a screen on which each reel showing a wild is entirely wild, and adopts it only if its
// lines pay. The result is false either way.
bool CasinoFunc::volleyFlashSubstitution(View& original) {
    if (WILD_INDICES.empty()) return false;
    const int64_t wild = *WILD_INDICES.begin();
    View& copy = substitutionScratch_;
    copy.resize(original.size());
    for (size_t r = 0; r < original.size(); ++r) {
        copy[r].assign(original[r].begin(), original[r].end());
        if (std::find(copy[r].begin(), copy[r].end(), wild) != copy[r].end()) {
            std::fill(copy[r].begin(), copy[r].end(), wild);
        }
    }
    throwawayStatistics_.clear();
    if (linesWin(copy, throwawayStatistics_, false) > 0) {
        for (size_t r = 0; r < original.size(); ++r) original[r].assign(copy[r].begin(), copy[r].end());
    }
    return false;
}

// Removes the marked cells, lets the rest fall and refills the gaps from the strips. reelStops is
// updated in place, so a following cascade continues where this one ended.
void CasinoFunc::collapse(View& screen, Winners& marked, const Table& reels, std::vector<int32_t>& reelStops) {
    for (size_t r = 0; r < screen.size() && r < marked.size(); ++r) {
        for (size_t k = 0; k < screen[r].size() && k < marked[r].size(); ++k) {
            if (marked[r][k]) screen[r][k] = NO_SYMBOL_INDEX;
        }
    }
    for (size_t r = 0; r < screen.size(); ++r) {
        std::vector<int64_t>& cells = screen[r];
        // Symbols fall to the bottom in their order, empty cells rise to the top.
        size_t write = cells.size();
        for (size_t k = cells.size(); k-- > 0;) {
            // `write` never drops below k, so no cell is overwritten before it is read. The cells
            // 4, empty, 6, empty become empty, empty, 4, 6.
            if (cells[k] != NO_SYMBOL_INDEX) cells[--write] = cells[k];
        }
        while (write > 0) cells[--write] = NO_SYMBOL_INDEX;
        // Without a strip or a stop for the reel, its gaps stay empty.
        if (r >= reels.size() || reels[r].empty() || r >= reelStops.size()) continue;
        const auto length = static_cast<int32_t>(reels[r].size());
        for (size_t k = cells.size(); k-- > 0;) {
            if (cells[k] != NO_SYMBOL_INDEX) continue;
            // New symbols come from just above the window, filling from the lowest gap up. With
            // stop 0 on a strip of 30, two gaps take positions 29 and 28, and the stop ends at 28.
            int32_t stop = (reelStops[r] - 1) % length;
            if (stop < 0) stop += length;
            reelStops[r] = stop;
            cells[k] = reels[r][static_cast<size_t>(stop)];
        }
    }
}

// Plays one cascade step on the marks left by the previous evaluation, so it must follow one.
// Returns the multiplied win; 0 ends the caller's loop.
int64_t CasinoFunc::singleCollapseGame(int32_t multiplier, std::vector<int32_t>& reelStops) {
    View& before = substitutionScratch_;
    before.resize(view.size());
    for (size_t r = 0; r < view.size(); ++r) before[r].assign(view[r].begin(), view[r].end());
    collapse(view, winners, baseReels, reelStops);
    statistics_.clear();
    // A separate table keeps the scatters of the first screen intact for freeGamesSetup.
    zeroRows(collapseScatterTable_, scatterSet_.size());
    zeroRows(numberOFScattersInCurrentSpin, scatterSet_.size());
    winnersCount_ = 0;
    // A collapse that leaves every cell as it was would pay the same step again and again: the
    // cascade ends there, booked as a step that pays nothing.
    if (view == before) {
        bookBaseGame(statistics_, collapseScatterTable_, 0, multiplier);
        singleSpinWon = 0;
        return 0;
    }
    const int64_t win =
        (linesWin(view, statistics_, false) + scatterWin(view, collapseScatterTable_)) * int64_t{multiplier};
    // The entries in statistics_ are not multiplied yet, so the multiplier is passed along with
    // the finished win. In step 2, lines of 10 and scatters of 5 book 30.
    bookBaseGame(statistics_, collapseScatterTable_, win, multiplier);
    singleSpinWon = win;
    return win;
}

}  // namespace SlotFunc
