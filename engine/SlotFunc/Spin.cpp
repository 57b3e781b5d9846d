// Drawing stops and filling the screen, outcome shaping, the evaluation views, the base game step
// and the per-game bookkeeping.
#include <algorithm>
#include <typeinfo>

#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc {

namespace {

// Copies `from` into `into` cell by cell; with equal shapes no storage is allocated.
void copyView(View& into, const View& from) {
    // Rows already in `into` keep their capacity, which is why the scratch views are refilled
    // through here rather than replaced.
    into.resize(from.size());
    for (size_t r = 0; r < from.size(); ++r) into[r].assign(from[r].begin(), from[r].end());
}

}  // namespace

namespace {

bool windowHolds(const std::vector<int64_t>& window, int64_t symbol) {
    return std::find(window.begin(), window.end(), symbol) != window.end();
}

}  // namespace

// Clears the per-game results. This has to run before the evaluation, since a multiplier or flag
// left from the last game would otherwise affect the next payout.
void CasinoFunc::newSpinData() {
    // The expanded-wild view goes back to the pool, so that the next expansion reuses it.
    if (!spinData.animateSymbolsView.empty()) {
        animatePool_.swap(spinData.animateSymbolsView);
        // After the swap this holds whatever the pool held, so it is cleared: an empty view is how
        // readers know that no wilds were expanded.
        spinData.animateSymbolsView.clear();
    }
    spinData.totalWin = 0;
    spinData.cleanWin = 0;
    spinData.multiplier = 0;
    spinData.trigger = false;
    spinData.animateSymbolIsAnimating = false;
    spinData.spinContainsSpecialSymbol = false;
}

// Maps the draw to the reel that shapeReel changes. A low draw picks a reel further right: 1 gives
// reel 4, 3 gives reel 3. A draw of 25 gives reel 1 for the two Tallreach titles but reel 2 for
// the others. The result is never 0, because shaping compares a reel with its left neighbour.
int32_t CasinoFunc::shapingTarget(int32_t draw) const {
    if (cinderlineTallreach || cinderlineTallreachTrident) {
        return draw < 2 ? 4 : draw < 5 ? 3 : draw < 20 ? 2 : 1;
    }
    if (rangerPlay27 || zenithFlame27) return draw < 40 ? 2 : 1;
    return draw < 2 ? 4 : draw < 5 ? 3 : draw < 40 ? 2 : 1;
}

// Rewrites cells of a reel that is already filled, judging them against the reel to its left.
// `reel` must be at least 1, and the left reel must already have its final symbols.
void CasinoFunc::shapeReel(int32_t reel, int32_t target, int32_t draw, const std::vector<int32_t>& strip) {
    const auto r = static_cast<size_t>(reel);
    const std::vector<int64_t>& previous = view[r - 1];
    std::vector<int64_t>& cells = view[r];
    std::vector<int32_t>& positions = viewReal[r];

    const int64_t wild = WILD_INDICES.empty() ? 0 : *WILD_INDICES.rbegin();
    // With no wild configured `wild` is 0, and this flag then keeps both wild rules off.
    const bool wildSteps = wild > 0;
    const bool overwriteTarget = reel == target;
    const bool targetWilds = overwriteTarget && wildSteps && (cinderline || cinderlineRunestones || cinderlineTallreach);
    // Unlike the target rule, this one applies to each reel passed in, so on a draw below 30 these
    // titles lose their wilds on every reel from 1 on.
    const bool everyReelWilds = wildSteps && (cinderlineTallreach || cinderlineTallreachTrident) && draw < 30;
    if (!overwriteTarget && !everyReelWilds) return;

    int64_t replacement = 0;
    int32_t replacementPosition = 0;
    bool found = false;
    // There is no early exit, so the last symbol in the list that is missing from the left reel
    // wins. With the list 2, 5, 7, 8 and a left reel of 3, 5, 7 the replacement is 8.
    for (int64_t s : SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD) {
        if (!windowHolds(previous, s)) {
            replacement = s;
            found = true;
        }
    }
    if (found) {
        // The reported position is the first place the symbol has on the strip, or -1 if the strip
        // lacks it.
        const auto at = std::find(strip.begin(), strip.end(), static_cast<int32_t>(replacement));
        replacementPosition = at == strip.end() ? -1 : static_cast<int32_t>(at - strip.begin());
    }
    for (size_t k = 0; k < cells.size(); ++k) {
        const int64_t symbol = cells[k];
        const bool isWildCell = symbol == wild;
        // On the target reel every cell whose symbol also shows on the left reel is replaced. With
        // 3, 5, 7 on the left and 8 as replacement, the cells 5, 2, 7 become 8, 2, 8. Replaced
        // cells share one position, so the reel's positions need not be consecutive afterwards.
        if ((overwriteTarget && windowHolds(previous, symbol)) || (isWildCell && (targetWilds || everyReelWilds))) {
            cells[k] = replacement;
            positions[k] = replacementPosition;
        }
    }
}

// Draws the shaping number itself. singleBaseGame calls spinWithDraw directly instead, because it
// has already drawn that number for the fast path.
void CasinoFunc::spin(const Table& reels, std::vector<int32_t>& stopsOut, int32_t iStart) {
    spinWithDraw(reels, stopsOut, iStart, shouldBeAWInRandom->Next(100));
}

namespace {

// One window of `strip` at `stop` into `cells` and `positions` (rows entries each).
inline void fillCells(const std::vector<int32_t>& strip, int32_t stop, int64_t* cells, int32_t* positions,
                      size_t rows) {
    const int32_t* const symbols = strip.data();
    const auto length = static_cast<int32_t>(strip.size());
    if (length == 0) {
        // A reel without a strip shows nothing.
        std::fill(cells, cells + rows, NO_SYMBOL_INDEX);
        std::fill(positions, positions + rows, static_cast<int32_t>(NO_SYMBOL_INDEX));
        return;
    }
    // Drawn stops lie in 0..length; only prepared ones can be further out.
    int32_t p = stop < length ? stop : stop - length;
    // One subtraction covers a stop equal to the length; anything further out takes the modulo. On
    // a strip of 30, stop 30 becomes 0, stop 65 becomes 5 and stop -1 becomes 29.
    if (p < 0 || p >= length) {
        p = stop % length;
        if (p < 0) p += length;
    }
    // Wrapping without a branch: whether a window wraps is as random as its stop.
    for (size_t k = 0; k < rows; ++k) {
        cells[k] = symbols[static_cast<size_t>(p)];
        positions[k] = p;
        const int32_t next = p + 1;
        // On a strip of 30, stop 29 with three rows shows positions 29, 0 and 1. A strip shorter
        // than the window simply repeats.
        p = next == length ? 0 : next;
    }
}

}  // namespace

// viewReal[reel] needs at least as many rows as view[reel], because the row count is taken from
// the view alone.
void CasinoFunc::fillWindow(size_t reel, const std::vector<int32_t>& strip, int32_t stop) {
    fillCells(strip, stop, view[reel].data(), viewReal[reel].data(), view[reel].size());
}

// Fills the reels from iStart on, left to right; reels before iStart keep their cells and stops.
// In brute force mode the stops come from reelsStops, and stopsOut is left as the caller set it.
void CasinoFunc::spinWithDraw(const Table& reels, std::vector<int32_t>& stopsOut, int32_t iStart, int32_t draw) {
    // Shaping is confined to randomly drawn base games: prepared stops must show exactly the
    // screen they name, and free games are left as drawn.
    const bool shaping = !bruteForce && freeGamesNumber == 0 && shapingApplies(draw);
    const int32_t target = shaping ? shapingTarget(draw) : 0;
    const bool prepared = bruteForce;
    const size_t reelCount = std::min(static_cast<size_t>(numberOfReels), reels.size());
    // Only ever grows the vector, and does so before its data pointer is taken below, since a
    // resize could invalidate that pointer.
    if (stopsOut.size() < reelCount) stopsOut.resize(reelCount, 0);
    // The generator may be replaced (setPRNG, or the public field itself): only an exact
    // MersenneTwister may be called past its virtual Next.
    helper::MersenneTwister& generator = *PRNG;
    const bool plainGenerator = typeid(generator) == typeid(helper::MersenneTwister);
    int32_t* const drawn = stopsOut.data();
    for (size_t r = static_cast<size_t>(std::max(iStart, 0)); r < reelCount; ++r) {
        const std::vector<int32_t>& strip = reels[r];
        const auto length = static_cast<int32_t>(strip.size());
        int32_t stop;
        if (prepared) {
            stop = r < reelsStops.size() ? reelsStops[r] : 0;
        } else {
            // Both branches take one number per reel. The qualified call skips virtual dispatch,
            // so a derived generator has to go through the other branch or its override would be
            // ignored.
            stop = plainGenerator ? generator.MersenneTwister::Next(length) : generator.Next(length);
            drawn[r] = stop;
        }
        fillCells(strip, stop, view[r].data(), viewReal[r].data(), view[r].size());
        // Shaping follows the fill of the same reel and precedes the next one, so each comparison
        // sees the left reel as it will finally be shown. Reel 0 has no left neighbour.
        if (shaping && r >= 1) shapeReel(static_cast<int32_t>(r), target, draw, strip);
    }
}

void CasinoFunc::clear(Winners& winnersOut) {
    winnersCount_ = 0;
    for (auto& reel : winnersOut) std::fill(reel.begin(), reel.end(), false);
    // The mark flag describes the member `winners` only, so clearing some other table must not
    // drop it.
    if (&winnersOut == &winners) winnersMarked_ = false;
}

// Skips the sweep over the table when nothing is marked. This relies on winnersMarked_ being set
// whenever a cell of `winners` is.
void CasinoFunc::resetWinners() {
    winnersCount_ = 0;
    if (!winnersMarked_) return;
    clear(winners);
}

// Returns a reference to a shared scratch view, valid until the next call overwrites it. Titles
// other than the two named get a plain copy.
const View& CasinoFunc::viewWithBlankedCells(const View& original) {
    copyView(noCellsScratch_, original);
    if (sunGaze || sunGazeTwo) {
        // The outer reels of these screens are narrower at the top.
        static constexpr std::pair<size_t, size_t> kBlanked[] = {{0, 0}, {0, 1}, {1, 0}, {3, 0}, {4, 0}, {4, 1}};
        for (const auto& [r, k] : kBlanked) {
            // The bounds check lets smaller screens pass. On five reels the outer two lose their
            // top two cells, reels 1 and 3 lose one, and reel 2 stays whole.
            if (r < noCellsScratch_.size() && k < noCellsScratch_[r].size()) noCellsScratch_[r][k] = NO_SYMBOL_INDEX;
        }
    }
    return noCellsScratch_;
}

// Returns `original` itself for titles without expansion, and otherwise a scratch view that the
// next call overwrites. The screen passed in is not changed, so the expansion affects only what is
// evaluated from the result.
const View& CasinoFunc::viewWithExpandedWilds(const View& original) {
    spinData.spinContainsSpecialSymbol = false;
    const bool lineWilds = cinderline || cinderlineRunestones;
    const bool blockWilds = cinderlineTallreach || cinderlineTallreachTrident;
    if (!lineWilds && !blockWilds) return original;

    View& copy = modifiedScratch_;
    copyView(copy, original);
    auto& animate = spinData.animateSymbolsView;
    if (animate.empty() && !animatePool_.empty()) animate.swap(animatePool_);
    animate.resize(original.size());
    for (size_t r = 0; r < original.size(); ++r) animate[r].assign(original[r].size(), -1);
    const int64_t w = WILD_INDICES.empty() ? 0 : *WILD_INDICES.rbegin();

    auto setCell = [&](size_t r, size_t k) {
        copy[r][k] = w;
        animate[r][k] = w;
    };
    for (size_t r = 0; r < original.size(); ++r) {
        // Tests the original rather than the copy, so a reel that got its wilds only from a
        // neighbour's block does not start a block of its own.
        if (!windowHolds(original[r], w)) continue;
        const size_t rows = copy[r].size();
        if (lineWilds) {
            // The fill runs from the top and ends at the first empty cell, leaving that cell and
            // those below it alone.
            for (size_t k = 0; k < rows && copy[r][k] != NO_SYMBOL_INDEX; ++k) setCell(r, k);
        } else {
            // This search uses the copy, where the block of the reel to the left may already have
            // put a wild higher up. The centre can therefore lie above the reel's own wild.
            const auto first = std::find(copy[r].begin(), copy[r].end(), w);
            if (first == copy[r].end()) continue;
            const auto p = static_cast<size_t>(first - copy[r].begin());
            const bool above = p >= 1;
            const bool below = p + 1 < rows;
            setCell(r, p);
            for (size_t n : {r - 1, r + 1}) {
                // For reel 0, r - 1 wraps to a huge value and is skipped here. A wild on reel 2,
                // row 0 turns rows 0 and 1 of reels 1 to 3 wild, six cells in all.
                if ((n == r - 1 && r == 0) || n >= copy.size() || p >= copy[n].size()) continue;
                setCell(n, p);
                if (above) setCell(n, p - 1);
                if (below && p + 1 < copy[n].size()) setCell(n, p + 1);
            }
            if (above) setCell(r, p - 1);
            if (below) setCell(r, p + 1);
        }
        spinData.spinContainsSpecialSymbol = true;
    }
    return copy;
}

// Carries overflowing stops to the right like an odometer with reel 0 as the fastest digit. With
// strips of 30, stops 30, 4 become 0, 5. An overflow of the last reel is dropped, so counting
// starts over.
void CasinoFunc::normaliseReelsStops() {
    const size_t reels = std::min(reelsStops.size(), baseReels.size());
    for (size_t r = 0; r < reels; ++r) {
        if (reelsStops[r] >= static_cast<int32_t>(baseReels[r].size())) {
            reelsStops[r] = 0;
            if (r + 1 < reelsStops.size()) ++reelsStops[r + 1];
        }
    }
}

// Advances by one and carries in the same pass. Strips of 3 and 2 run 0,0 then 1,0 then 2,0 then
// 0,1, and return to 0,0 after six steps.
void CasinoFunc::nextCombination(std::vector<int32_t>& stopsToAdvance) {
    if (stopsToAdvance.empty()) return;
    ++stopsToAdvance[0];
    for (size_t r = 0; r < stopsToAdvance.size() && r < baseReels.size(); ++r) {
        if (stopsToAdvance[r] >= static_cast<int32_t>(baseReels[r].size())) {
            stopsToAdvance[r] = 0;
            if (r + 1 < stopsToAdvance.size()) ++stopsToAdvance[r + 1];
        }
    }
}

void CasinoFunc::spinButtonClick(bool bruteForceSpin) {
    bruteForce = bruteForceSpin;
    if (freeGamesNumber > 0) {
        startFreeGamesSpin();
        return;
    }
    // Reset only when a base game starts, so the winnings of a free games series add up across its
    // spins.
    freeMoney = 0;
    singleBaseGame();
}

void CasinoFunc::singleBaseGame() {
    newSpinData();
    singleSpinWon = 0;
    currentSeriesFreeGames_ = 0;
    // Must precede the spin, which reads reelsStops as the prepared stops.
    if (bruteForce) normaliseReelsStops();
    resetWinners();
    // Every stop is drawn again below; only prepared stops leave them as zeroed here.
    if (stops.size() != baseReels.size()) stops.assign(baseReels.size(), 0);
    // One draw serves both the fast path and the ordinary spin, so falling back does not consume a
    // second number.
    const int32_t draw = shouldBeAWInRandom->Next(100);
    int64_t lineWinTotal = 0;
    int64_t scatterWinTotal = 0;
    const FastGame fast = fastBaseGame(draw, lineWinTotal, scatterWinTotal);
    if (fast == FastGame::Declined) {
        std::fill(stops.begin(), stops.end(), 0);
        spinWithDraw(baseReels, stops, 0, draw);
    }
    if (fast != FastGame::Evaluated) {
        // The substitutions alter the view in place and therefore have to come before the
        // evaluation that pays for it.
        if (cinderlineWilds) cinderlineSubstitutionStart();
        if (fateAndFeralWilds) fateAndFeralSubstitution(view);
        if (volleyFlash) volleyFlashSubstitution(view);

        // scatterWin below starts the scatter lists afresh.
        statistics_.clear();
        zeroRows(scatterTable_, scatterSet_.size());
        zeroRows(numberOFScattersInCurrentSpin, scatterSet_.size());
        winnersCount_ = 0;

        lineWinTotal = linesWin(view, statistics_, false);
        scatterWinTotal = scatterWin(view, scatterTable_);
    }
    if (lineWinTotal > 0 && spinData.spinContainsSpecialSymbol) spinData.animateSymbolIsAnimating = true;
    int64_t win = lineWinTotal + scatterWinTotal;
    if (zenithFlame || rangerPlay || rangerPlay27 || zenithFlame27) {
        spinData.cleanWin = win;
        zenithFlameFullScreenCheck(view);
        // A multiplier of 0 means none was set, and the win is paid once. A win of 50 with
        // multiplier 3 leaves cleanWin at 50 and totalWin at 150.
        win *= spinData.multiplier == 0 ? 1 : spinData.multiplier;
        spinData.totalWin = win;
    }
    bookBaseGame(statistics_, scatterTable_, win, 1);
    singleSpinWon = win;
    if (win > 0 && volleyFlash) {
        int32_t step = 1;
        int64_t cascadeWin;
        do {
            // The base game counts as step 1, so the first cascade pays double. If steps 2 and 3
            // pay and step 4 does not, maxCollapses sees 4.
            ++step;
            cascadeWin = singleCollapseGame(step, stops);
        } while (cascadeWin > 0 && volleyFlash && step < kMaxCascadeSteps);
        engineStatistics.maxCollapses = std::max(engineStatistics.maxCollapses, step);
    }
    // Uses the scatters of the first screen; cascades write to a table of their own.
    freeGamesSetup(scatterTable_);
}

void CasinoFunc::bookEntries(const GameStatisticsList& statistics, const ScatterTable& scatters, int64_t multiplier,
                             StatisticsTable& money, StatisticsTable& hits) {
    // Negative counts and symbols fail the unsigned bounds as any other outside the tables.
    const size_t numbers = money.size();
    std::vector<int64_t>* const moneyRows = money.data();
    std::vector<int64_t>* const hitRows = hits.data();
    auto credit = [&](int64_t number, int64_t symbol, int64_t win, int64_t repeat) {
        const auto n = static_cast<uint64_t>(number);
        const auto s = static_cast<uint64_t>(symbol);
        // Only the money table is checked, so the hit table must have the same shape.
        if (n >= numbers || s >= moneyRows[n].size()) return;
        // An entry of 20 with multiplier 3 and repeat 2 adds 120 to the money and 2 to the hits.
        moneyRows[n][s] += win * multiplier * repeat;
        hitRows[n][s] += repeat;
    };
    const size_t runs = statistics.runCount();
    for (size_t i = 0; i < runs; ++i) {
        const GameStatistics& entry = statistics.run(i);
        if (entry.win >= 1) credit(entry.number, entry.symbol, entry.win, statistics.repeat(i));
    }
    for (const auto& row : scatters) {
        if (row[2] >= 1) credit(row[0], row[1], row[2], 1);
    }
}

// `win` arrives with its multiplier already applied; `multiplier` scales only the per-symbol
// entries. Each cascade step is booked through here as an outcome of its own.
void CasinoFunc::bookBaseGame(const GameStatisticsList& statistics, const ScatterTable& scatters, int64_t win,
                              int64_t multiplier) {
    EngineStatistics& st = engineStatistics;
    bookEntries(statistics, scatters, multiplier, st.baseSymbolMoney, st.baseGameSymbolsHitRate);
    st.baseOutcomes.add(win);
    st.baseMoney += win;
    st.wonMoney += win;
    st.baseMaxWin = std::max(st.baseMaxWin, win);
    if (win > 0) ++st.baseGameHitRate;
}

void CasinoFunc::bookFreeGame(const GameStatisticsList& statistics, const ScatterTable& scatters, int64_t win) {
    EngineStatistics& st = engineStatistics;
    bookEntries(statistics, scatters, freeGamesMultiplier, st.freeSymbolMoney, st.freeGameSymbolsHitRate);
    st.freeOutcomes.add(win);
    // A restored series total near the top saturates rather than wrapping.
    if (__builtin_add_overflow(freeMoney, win, &freeMoney)) freeMoney = win > 0 ? INT64_MAX : INT64_MIN;
    // This total runs across all series, whereas freeMoney covers the current one.
    st.totalFreeMoney += win;
    singleSpinWon = win;
    st.wonMoney += win;
    st.freeMaxWin = std::max(st.freeMaxWin, win);
    if (win > 0) ++st.freeGamesHitRate;
}

// Returns strip positions, not symbols: for each reel a run of consecutive positions from a random
// start. A negative count gives empty runs.
std::vector<std::vector<int32_t>> CasinoFunc::getNumberOfRandomSymbols(int32_t numberSymbolPerReel) {
    std::vector<std::vector<int32_t>> result(baseReels.size());
    const size_t count = static_cast<size_t>(std::max(numberSymbolPerReel, 0));
    for (size_t r = 0; r < baseReels.size(); ++r) {
        const auto length = static_cast<int32_t>(baseReels[r].size());
        if (length == 0) {
            result[r].assign(count, static_cast<int32_t>(NO_SYMBOL_INDEX));
            continue;
        }
        int32_t position = PRNG->Next(length - 1);
        result[r].reserve(count);
        for (size_t i = 0; i < count; ++i) {
            result[r].push_back(position);
            // On a strip of 30, a start of 28 and a count of 4 give 28, 29, 0, 1.
            if (++position >= length) position = 0;
        }
    }
    return result;
}

}  // namespace SlotFunc
