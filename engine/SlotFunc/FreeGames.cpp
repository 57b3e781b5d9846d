// Scatter pay, the free-game trigger and step, the expanding-symbol pay and bought-spin stops.
#include <algorithm>
#include <numeric>

#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc {

// Finds the scatters in two steps: it counts the cells of each scatter symbol into scatterCounts_,
// in the order of scatterSet_, and notes a reel's number once per scatter it shows; payScatters
// then prices those counts. Two scatters on reel 1 and one on reel 3 give the list 1, 1, 3.
int64_t CasinoFunc::scatterWin(const View& original, ScatterTable& statistics) {
    const View& v = getViewWithoutCells(original);
    const size_t slots = scatterSet_.size();
    // payScatters writes up to one row per scatter symbol without a bounds check, so both tables
    // need at least `slots` rows before it runs.
    if (statistics.size() < slots) statistics.resize(slots, {0, 0, 0});
    if (numberOFScattersInCurrentSpin.size() < slots) numberOFScattersInCurrentSpin.resize(slots, {0, 0, 0});
    relinkScatterLists();
    for (std::vector<int64_t>* list : scatterListOf_) list->clear();
    // The fill has to clear the old counts, because resize zeroes only the entries it adds.
    std::fill(scatterCounts_.begin(), scatterCounts_.end(), 0);
    scatterCounts_.resize(slots, 0);
    const int32_t* const slotOf = scatterSlotOf_.data();
    const auto known = static_cast<uint64_t>(classCount_);
    const size_t screenReels = v.size();
    // The unsigned cast turns a negative symbol into a huge number, so one comparison rejects both
    // ends of the range.
    const bool counted = slots == 1 && static_cast<uint64_t>(scatterSet_[0]) < known;
    if (counted) {
        // One scatter symbol (the usual game): count each reel without a branch per cell.
        const int64_t s = scatterSet_[0];
        std::vector<int64_t>& list = *scatterListOf_[0];
        int64_t count = 0;
        for (size_t r = 0; r < screenReels; ++r) {
            const int64_t* const cells = v[r].data();
            const size_t rows = v[r].size();
            int64_t n = 0;
            for (size_t k = 0; k < rows; ++k) n += cells[k] == s;
            for (int64_t i = 0; i < n; ++i) list.push_back(static_cast<int64_t>(r));
            count += n;
        }
        scatterCounts_[0] = count;
    }
    for (size_t r = 0; !counted && r < screenReels; ++r) {
        const int64_t* const cells = v[r].data();
        const size_t rows = v[r].size();
        for (size_t k = 0; k < rows; ++k) {
            // A negative cell also becomes huge here and fails the range test, which must come
            // before slotOf[s] is read.
            const auto s = static_cast<uint64_t>(cells[k]);
            if (s >= known || slotOf[s] < 0) continue;
            const auto slotOfS = static_cast<size_t>(slotOf[s]);
            ++scatterCounts_[slotOfS];
            scatterListOf_[slotOfS]->push_back(static_cast<int64_t>(r));
        }
    }
    return payScatters(v, statistics);
}

void CasinoFunc::relinkAllScatterLists() {
    // Someone replaced the map: give every scatter symbol its list again.
    scatterPositions.clear();
    // These pointers lead into the lists of the map just cleared, so they must be dropped and
    // taken again together with it.
    scatterListOf_.clear();
    for (int64_t s : scatterSet_) scatterListOf_.push_back(&scatterPositions[s]);
}

// Prices the counts already in scatterCounts_, so scatterWin or fastBaseGame must have filled them
// for this same screen. Paying symbols are packed from row 0: if only the second scatter symbol
// pays, its result is in row 0, which is the row freeGamesSetup reads.
int64_t CasinoFunc::payScatters(const View& v, ScatterTable& statistics) {
    const size_t slots = scatterSet_.size();
    const size_t reels = static_cast<size_t>(numberOfReels);
    size_t slot = 0;
    int64_t total = 0;
    for (size_t i = 0; i < slots; ++i) {
        const int64_t s = scatterSet_[i];
        const auto count = static_cast<int32_t>(std::min<int64_t>(scatterCounts_[i], maxScattersOnScreen));
        const int64_t scatterPay = scatterPayOf(s, count);
        if (scatterPay < 1) continue;
        numberOFScattersInCurrentSpin[slot] = {count, s, scatterPay};
        statistics[slot] = {count, s, scatterPay};
        std::vector<int32_t>& cells = nextWinnersList();
        // One entry per reel, -1 where the reel shows no scatter. With several on one reel the
        // entry keeps the largest row index, while markWinner is called for each of them.
        cells.assign(reels, -1);
        for (size_t r = 0; r < v.size(); ++r) {
            for (size_t k = 0; k < v[r].size(); ++k) {
                if (v[r][k] != s) continue;
                markWinner(r, k);
                if (r < cells.size()) cells[r] = static_cast<int32_t>(k);
            }
        }
        ++slot;
        total += scatterPay;
    }
    return total;
}

// Awards games from the count in row 0, so scatters that paid nothing trigger nothing. Each game
// flag is tested on its own: with two of them on, both awards are added, and from zero the first
// counts as a start and the second as a restart.
void CasinoFunc::freeGamesSetup(const ScatterTable& scatterStatistics) {
    if (freeOff) return;
    const int64_t n = scatterStatistics.empty() ? 0 : scatterStatistics[0][0];
    auto award = [this](int32_t games) {
        if (freeGamesNumber == 0) {
            freeGamesNumber = games;
            ++engineStatistics.totalNumberOfFreeGameStarts;
        } else if (freeGamesNumber >= 1) {
            // A restored count near the top stays there instead of wrapping to a negative one.
            freeGamesNumber = freeGamesNumber > INT32_MAX - games ? INT32_MAX : freeGamesNumber + games;
            ++engineStatistics.totalNumberOfFreeGameRestarts;
        }
    };
    if (duneDawn && n >= 3) award(15);
    if (TwinEdgeScatterGame && n >= 3) award(10);
    if (TwinEdgeScatterGameAntler && n >= 3) award(10);
    if (jadeCodex && n >= 3) award(10);
    if ((omnipathFruits || omnipathFruitsTwo) && n >= 3) award(5);
    if ((sunGaze || sunGazeTwo) && n >= 3) award(3);
    if (mageLedger && n >= 3) award(10);
    if (flintSpray && n >= 3) award(15);
    if (gildedMaiden && n >= 3) award(15);
    if (helmSiege && n == 3) award(12);
}

// Plays one game of the series per call; with none left it only resets the series' money and
// position.
void CasinoFunc::startFreeGamesSpin() {
    newSpinData();
    currentFreeSpin = 0;
    if (freeGamesNumber <= 0) {
        freeMoney = 0;
        return;
    }
    ++engineStatistics.totalNumberOfFreeGames;
    ++currentSeriesFreeGames_;
    engineStatistics.maxSingleRunFreeGames = std::max(engineStatistics.maxSingleRunFreeGames, currentSeriesFreeGames_);
    // The game being played is still in freeGamesNumber here, so a retrigger in the last game
    // counts as a restart. With 1 left and 10 awarded the number becomes 11, currentFreeSpin 11,
    // and 10 remain after the decrement.
    singleFreeGame();
    currentFreeSpin = freeGamesNumber;
    --freeGamesNumber;
}

void CasinoFunc::singleFreeGame() {
    if (bruteForce || freeOff) return;
    resetWinners();
    stops.assign(freeReels.size(), 0);
    spin(freeReels, stops, 0);
    // The substitution changes the screen, so it has to come before lines and scatters are
    // evaluated.
    if (sunGaze || sunGazeTwo) sunGazeTypeFreeSpinViewSubstitution(view);

    for (auto& entry : scatterPositions) entry.second.clear();
    statistics_.clear();
    zeroRows(freeSymbolMoneyCurrentSpin, lines.size());
    // payScatters writes paying rows only; a row left from an earlier spin would make
    // freeGamesSetup award its games again.
    zeroRows(scatterTable_, scatterSet_.size());
    zeroRows(numberOFScattersInCurrentSpin, scatterSet_.size());
    winnersCount_ = 0;

    int64_t win = linesWin(view, statistics_, true) + scatterWin(view, scatterTable_);
    // Here the multiplier applies only to the expanding-symbol pay, inside jadeCodexFreeGamesSpin;
    // in the other branch it applies to the whole win, scatters included.
    if (jadeCodex || mageLedger) {
        win += jadeCodexFreeGamesSpin(view, statistics_, freeSymbolMoneyCurrentSpin, selectedSymbolJadeCodex);
        spinData.totalWin = win;
    } else if (flintSpray || duneDawn) {
        spinData.cleanWin = win;
        spinData.multiplier = freeGamesMultiplier;
        win *= freeGamesMultiplier;
        spinData.totalWin = win;
    }
    bookFreeGame(statistics_, scatterTable_, win);
    freeGamesSetup(scatterTable_);
}

// Pays each chosen symbol by its number of cells anywhere on the screen, capped at
// maxScattersOnScreen, regardless of lines. With totalBet 10, a pay of 5 and a multiplier of 2,
// cleanWin is 50 and the win 100.
int64_t CasinoFunc::jadeCodexFreeGamesSpin(const View& screen, GameStatisticsList& statistics,
                                           ScatterTable& freeGameLineStatistics,
                                           const std::set<int64_t>& freeGameSymbols) {
    size_t slot = 0;
    int64_t total = 0;
    for (int64_t s : freeGameSymbols) {
        // A restored "-1" (no symbol chosen) or a stale index pays nothing.
        if (s < 0 || s >= classCount_) continue;
        int64_t cells = 0;
        for (const auto& reel : screen) cells += std::count(reel.begin(), reel.end(), s);
        const auto count = static_cast<int32_t>(std::min<int64_t>(cells, maxScattersOnScreen));
        spinData.multiplier = freeGamesMultiplier;
        spinData.cleanWin = totalBet * pay(count, s);
        const int64_t win = spinData.cleanWin * freeGamesMultiplier;
        if (win < 1) continue;
        if (slot < freeGameLineStatistics.size()) freeGameLineStatistics[slot] = {count, s, win};
        // The running slot stands where a payline win has its line number.
        statistics.addGameStatistics(static_cast<int32_t>(slot), count, s, win);
        for (size_t r = 0; r < screen.size() && r < winners.size(); ++r) {
            for (size_t k = 0; k < screen[r].size() && k < winners[r].size(); ++k) {
                if (screen[r][k] == s) markWinner(r, k);
            }
        }
        ++slot;
        total += win;
    }
    return total;
}

// Prepares a forced screen: picks three reels at random, sets their stops so that a scatter shows,
// and gives the rest ordinary stops. It leaves bruteForce on, which makes fastBaseGame decline and
// singleFreeGame return at once.
void CasinoFunc::forceScatterAll() {
    // The row count and the symbol names are read again from the sheets; when they cannot be read
    // the loaded ones serve.
    int32_t rows = numberOfRows;
    std::vector<std::string> names = SYMBOLS_NAMES;
    try {
        // If this sheet loads and the next one fails, the row count read here stays in use with
        // the names already loaded.
        const Sheet summary = getDataFromCSVToArr("Summary");
        if (summary.size() > 1 && !summary[1].empty()) rows = parseInt32OrZero(summary[1][0]);
        const Sheet symbols = getDataFromCSVToArr("Symbols");
        for (size_t s = 0; s < names.size() && s < symbols.size(); ++s) {
            if (!symbols[s].empty() && symbols[s][0]) names[s] = trimSymbolName(*symbols[s][0]);
        }
    } catch (const SetupError&) {
    }

    const size_t reels = baseStrips.size();
    std::vector<std::vector<int32_t>> positions(reels);
    for (size_t r = 0; r < reels; ++r) {
        for (int64_t s : scatterSet_) {
            if (s < 0 || static_cast<size_t>(s) >= names.size()) continue;
            for (size_t p = 0; p < baseStrips[r].size(); ++p) {
                if (baseStrips[r][p] == names[static_cast<size_t>(s)]) positions[r].push_back(static_cast<int32_t>(p));
            }
        }
    }

    std::unique_ptr<helper::Random> g = freshPlatformRandom();
    // The result is dropped, but the draw moves the generator on, so removing it would change
    // every stop chosen below.
    g->Next(1, 100);
    // Reel numbers 1..reels ordered by one fresh draw each; the first three carry scatters.
    std::vector<std::pair<int32_t, int32_t>> order;
    order.reserve(reels);
    for (size_t n = 1; n <= reels; ++n) order.emplace_back(g->Next(), static_cast<int32_t>(n));
    // Being stable, the sort leaves reels with equal draws in reel order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    bruteForce = true;
    reelsStops.assign(reels, -1);
    std::vector<bool> done(reels, false);
    for (size_t i = 0; i < order.size() && i < 3; ++i) {
        const auto r = static_cast<size_t>(order[i].second - 1);
        const std::vector<int32_t>& found = positions[r];
        if (found.empty()) continue;  // no scatter on this strip: it gets an ordinary stop below
        const int32_t p =
            found.size() == 1 ? found[0] : found[static_cast<size_t>(g->Next(0, static_cast<int32_t>(found.size()) - 1))];
        int32_t u = p;
        if (sunGaze || sunGazeTwo) {
            if (r == 0 || r == 4) u = p - 2;
            if (r == 1 || r == 3) u = p - 1;
        }
        // The lower bound is the stop that puts the scatter in the bottom row: with p 10 and 3
        // rows, stop 8 shows 8, 9 and 10. A u below rows - 1 is kept because that bound could be
        // negative, as with p 1, where it would be -1.
        reelsStops[r] = u < rows - 1 ? u : g->Next(p - rows + 1, u);
        done[r] = true;
    }
    // Covers the reels beyond the first three and chosen ones without a scatter. These stops are
    // not checked for scatters, so such a reel may show one by chance.
    for (size_t r = 0; r < reels; ++r) {
        if (!done[r]) reelsStops[r] = g->Next(static_cast<int32_t>(baseStrips[r].size()) - 1);
    }
}

}  // namespace SlotFunc
