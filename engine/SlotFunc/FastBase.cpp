// The plain payline base game read from per-stop tables: what each stop of each base strip shows
// is worked out once at set-up, so a spin draws its stops, copies its windows and combines a few
// words per reel instead of walking the screen cell by cell. Every outcome is the one of
// spinWithDraw + linesWin + scatterWin; the differential test holds the two against each other.
#include <algorithm>
#include <typeinfo>

#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc {

namespace {
// Tables beyond this many mask words (4 MiB) are not built; such games play the usual way.
constexpr size_t kMaxMaskWords = size_t{1} << 19;
}  // namespace

void CasinoFunc::buildStopTables() {
    StopTables& t = stopTables_;
    t.usable = false;
    t.betChecked = false;
    const auto reels = static_cast<size_t>(numberOfReels);
    const auto rows = static_cast<size_t>(numberOfRows);
    const auto symbols = static_cast<size_t>(classCount_);
    const size_t words = lineWords_;
    // The line masks must exist for this shape, and every strip must hold known symbols only and
    // be long enough for a draw (Next of 0 or 1 draws nothing).
    if (words == 0 || reels == 0 || rows == 0 || baseReels.size() != reels || symbols == 0) return;
    size_t stopsTotal = 0;
    for (const auto& strip : baseReels) {
        if (strip.size() < 2 || strip.size() > static_cast<size_t>(INT32_MAX) - rows) return;
        for (int32_t s : strip) {
            if (s < 0 || static_cast<size_t>(s) >= symbols) return;
        }
        // One more stop than entries: a drawn stop of `length` shows the window of 0.
        stopsTotal += strip.size() + 1;
    }
    const size_t slots = symbols + 1;
    // Per stop, the masks twice: as shown, and with the substituting cells' lines added to every
    // symbol's (what a line needs while wilds substitute).
    const size_t stopWords = 2 * slots * words;
    if (stopsTotal * stopWords > kMaxMaskWords) return;
    const size_t scatterSlots = scatterSet_.size();
    for (int64_t s : scatterSet_) {
        if (s < 0 || static_cast<size_t>(s) >= symbols) return;
    }

    t.reels = reels;
    t.rows = rows;
    t.lines = lines.size();
    t.slots = slots;
    t.scatterSlots = scatterSlots;
    t.cellsAt.assign(reels, 0);
    t.masksAt.assign(reels, 0);
    t.scattersAt.assign(reels, 0);
    t.symbols.clear();
    t.positions.clear();
    t.masks.assign(stopsTotal * stopWords, 0);
    // Scatter counts per stop serve the one-scatter game; others count on the screen.
    t.scatters.assign(stopsTotal, 0);
    size_t stopsBefore = 0;
    for (size_t r = 0; r < reels; ++r) {
        const std::vector<int32_t>& strip = baseReels[r];
        const size_t length = strip.size();
        t.cellsAt[r] = t.symbols.size();
        t.masksAt[r] = stopsBefore * stopWords;
        t.scattersAt[r] = stopsBefore;
        for (size_t i = 0; i < length + rows; ++i) {
            t.symbols.push_back(strip[i % length]);
            t.positions.push_back(static_cast<int32_t>(i % length));
        }
        for (size_t p = 0; p <= length; ++p) {
            uint64_t* masks = t.masks.data() + t.masksAt[r] + p * stopWords;
            uint8_t& scatters = t.scatters[t.scattersAt[r] + p];
            for (size_t k = 0; k < rows; ++k) {
                const auto s = static_cast<size_t>(strip[(p + k) % length]);
                const uint64_t* through = linesThrough_.data() + (r * rows + k) * words;
                for (size_t w = 0; w < words; ++w) {
                    masks[s * words + w] |= through[w];
                    if (substitutes(static_cast<int64_t>(s))) masks[symbols * words + w] |= through[w];
                }
                if (scatterSlots == 1 && scatterSlotOf_[s] == 0) ++scatters;
            }
            uint64_t* withSubstitutes = masks + slots * words;
            for (size_t slot = 0; slot < slots; ++slot) {
                for (size_t w = 0; w < words; ++w) {
                    withSubstitutes[slot * words + w] = masks[slot * words + w] | masks[symbols * words + w];
                }
            }
        }
        stopsBefore += length + 1;
    }
    t.lineRows.assign(lines.size() * reels, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t r = 0; r < reels; ++r) t.lineRows[i * reels + r] = static_cast<int32_t>(lines[i][r]);
    }
    t.ledNeeds.assign(symbols, 0);
    t.ledByWild.assign(symbols, 0);
    t.candidateSymbols.clear();
    for (size_t s = 0; s < symbols; ++s) {
        const uint8_t c = symbolClass_[s];
        if (c & kScatter) continue;
        if (c & (kWild | kWildScatter)) {
            t.ledByWild[s] = 1;
        } else {
            t.ledNeeds[s] = minPayCount_[s];
        }
        if (minPayCount_[s] > 0) t.candidateSymbols.push_back(static_cast<int64_t>(s));
    }
    t.listed.assign(reels * rows + rows, 0);
    t.stopMasks.assign(reels, nullptr);
    t.shown.assign(reels, nullptr);
    t.reel.clear();
    for (size_t r = 0; r < reels; ++r) {
        t.reel.push_back({t.symbols.data() + t.cellsAt[r], t.positions.data() + t.cellsAt[r],
                          t.masks.data() + t.masksAt[r], t.scatters.data() + t.scattersAt[r], baseReels[r].size()});
    }
    t.usable = true;
}

bool CasinoFunc::stopTablesTakeBet() {
    StopTables& t = stopTables_;
    // The rule of the line masks (paylineMasksApply): every win positive and representable. The
    // answer is kept until the bet or the wild multiplier changes.
    if (!t.betChecked || t.checkedLineBet != singleLineBet || t.checkedWildMultiplier != wildInLineMultiplier) {
        int64_t largest = 0;
        t.betFits = paysNonNegative_ && singleLineBet >= 1 && wildInLineMultiplier >= 1 &&
                    !__builtin_mul_overflow(singleLineBet, int64_t{wildInLineMultiplier}, &largest) &&
                    !__builtin_mul_overflow(largest, maxPay_, &largest);
        t.checkedLineBet = singleLineBet;
        t.checkedWildMultiplier = wildInLineMultiplier;
        t.betChecked = true;
    }
    return t.betFits;
}

CasinoFunc::FastGame CasinoFunc::fastBaseGame(int32_t draw, int64_t& lineTotal, int64_t& scatterTotal) {
    StopTables& t = stopTables_;
    // Everything that makes a base game more than stops, windows, lines and scatters goes the usual
    // way, as does any game whose shape, lines or bet the tables and masks were not made for.
    const bool variant = bruteForce | allLines | sparkComets | reelsAreNotPerfect | cinderline | cinderlineRunestones |
                         cinderlineTallreach | cinderlineTallreachTrident | cinderlineWilds | fateAndFeralWilds |
                         volleyFlash;
    const size_t reels = t.reels;
    const bool sameShape = ((static_cast<size_t>(numberOfReels) ^ reels) | (static_cast<size_t>(numberOfRows) ^ t.rows) |
                            (lines.size() ^ t.lines) | (baseReels.size() ^ reels) | (view.size() ^ reels) |
                            (viewReal.size() ^ reels)) == 0;
    if (!t.usable || variant || !sameShape || (freeGamesNumber == 0 && shapingApplies(draw)) || !stopTablesTakeBet()) {
        return FastGame::Declined;
    }

    bool fromTables = false;
    switch (t.rows) {
        case 3: fromTables = drawFromTables<3>(); break;
        case 4: fromTables = drawFromTables<4>(); break;
        case 5: fromTables = drawFromTables<5>(); break;
        default: fromTables = drawFromTables<0>(); break;
    }

    spinData.spinContainsSpecialSymbol = false;
    statistics_.clear();
    zeroRows(scatterTable_, scatterSet_.size());
    zeroRows(numberOFScattersInCurrentSpin, scatterSet_.size());
    winnersCount_ = 0;
    if (!fromTables) return FastGame::ScreenOnly;

    allLinesPresent_ = false;
    switch (t.rows) {
        case 3: lineTotal = paylinesFromStopsOfRows<3>(statistics_); break;
        case 4: lineTotal = paylinesFromStopsOfRows<4>(statistics_); break;
        case 5: lineTotal = paylinesFromStopsOfRows<5>(statistics_); break;
        default: lineTotal = paylinesFromStopsOfRows<0>(statistics_); break;
    }
    if (t.scatterSlots == 1) {
        relinkScatterLists();
        if (scatterCounts_.size() != 1) [[unlikely]] scatterCounts_.resize(1);
        const size_t count = t.scatterCount;
        scatterCounts_[0] = static_cast<int64_t>(count);
        // Usually none or one: pushed one by one (the list keeps its storage).
        std::vector<int64_t>& list = *scatterListOf_[0];
        list.clear();
        for (size_t i = 0; i < count; ++i) list.push_back(t.listed[i]);
        // Most screens show too few scatters to pay: nothing more to do for them.
        const auto shown = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(count), maxScattersOnScreen));
        scatterTotal = scatterPayOf(scatterSet_[0], shown) >= 1 ? payScatters(view, scatterTable_) : 0;
    } else {
        scatterTotal = scatterWin(view, scatterTable_);
    }
    return FastGame::Evaluated;
}

CasinoFunc::WindowTargets CasinoFunc::windowTargets() {
    StopTables& t = stopTables_;
    const size_t slotStride = t.slots * lineWords_;
    // Each stop's masks as shown, then with the substituting cells added (wilds on).
    return {t.stopMasks.data(), t.shown.data(), t.listed.data(), 2 * slotStride, wildsOff ? 0 : slotStride};
}

// Copies reel r's window at stop p of its table into `out` and `outPositions`, checking each cell
// against the live strip, and notes the stop's window, line masks and (one scatter symbol) the
// reel's number once per scatter it shows. Returns how the cells differ from the live strip (0:
// not at all). Inlined into both passes: as a call it costs the spin a few per cent.
template <size_t kRows>
[[gnu::always_inline]] inline int32_t CasinoFunc::placeWindow(const StopTables::Reel& table, size_t r, size_t p,
                                                              size_t rows, const int32_t* live, int64_t* out,
                                                              int32_t* outPositions, const WindowTargets& to,
                                                              size_t& scatterCount) {
    if constexpr (kRows != 0) rows = kRows;
    const int32_t* const symbols = table.symbols + p;
    const int32_t* const at = table.positions + p;
    int32_t mismatch = 0;
#pragma GCC unroll 8
    for (size_t k = 0; k < rows; ++k) {
        const int32_t s = symbols[k];
        const int32_t position = at[k];
        mismatch |= s ^ live[position];
        out[k] = s;
        outPositions[k] = position;
    }
    to.shown[r] = symbols;
    to.stopMasks[r] = table.masks + p * to.stopStride + to.half;
    // Written for every row, kept for as many as it shows.
#pragma GCC unroll 8
    for (size_t k = 0; k < rows; ++k) to.listed[scatterCount + k] = static_cast<int64_t>(r);
    scatterCount += table.scatters[p];
    return mismatch;
}

// Draws every reel's stop and copies its window from the doubled strip, checking each cell against
// the live strip; notes per reel its window in the tables and the line sets of its stop and, with
// one scatter symbol, counts and lists the scatters. kRows 0: any number of rows. False when the
// windows came (or had to come) from the live strips instead. With the engine's own generator and
// every strip and window of the shape the tables were made for, the draws come straight from the
// generator's block (the same draws as one Next per reel); otherwise drawFromTablesByReel.
template <size_t kRows>
bool CasinoFunc::drawFromTables() {
    StopTables& t = stopTables_;
    const size_t reels = t.reels;
    const size_t rows = kRows != 0 ? kRows : t.rows;
    helper::MersenneTwister& generator = *PRNG;
    // Every table strip is longer than 1, so every reel takes two words.
    const uint32_t* const words =
        typeid(generator) == typeid(helper::MersenneTwister) ? generator.takeDrawWords(reels) : nullptr;
    if (words == nullptr) [[unlikely]] return drawFromTablesByReel<kRows>();

    const StopTables::Reel* const tables = t.reel.data();
    std::vector<int64_t>* const screenReels = view.data();
    std::vector<int32_t>* const positionReels = viewReal.data();
    const std::vector<int32_t>* const strips = baseReels.data();
    int32_t* const drawn = stops.data();
    const WindowTargets to = windowTargets();
    int32_t mismatch = 0;
    size_t scatterCount = 0;
    for (size_t r = 0; r < reels; ++r) {
        const StopTables::Reel& table = tables[r];
        const std::vector<int32_t>& strip = strips[r];
        std::vector<int64_t>& cells = screenReels[r];
        std::vector<int32_t>& positions = positionReels[r];
        if (((strip.size() ^ table.length) | (cells.size() ^ rows) | (positions.size() ^ rows)) != 0) [[unlikely]] {
            // Not the strip or the screen the tables were made for: nothing else drew since the
            // words were taken, so the reel-by-reel pass draws them again and fills every reel.
            generator.returnDrawWords(reels);
            return drawFromTablesByReel<kRows>();
        }
        // Drawn stops lie in 0..length; the tables hold a window for each.
        const int32_t stop = helper::MersenneTwister::drawFromWords(words + 2 * r, static_cast<int32_t>(table.length));
        drawn[r] = stop;
        mismatch |= placeWindow<kRows>(table, r, static_cast<size_t>(stop), rows, strip.data(), cells.data(),
                                       positions.data(), to, scatterCount);
    }
    t.scatterCount = scatterCount;
    if (mismatch != 0) [[unlikely]] {
        // A strip was changed in place since the tables were made: the windows from the live strips.
        for (size_t r = 0; r < reels; ++r) fillWindow(r, strips[r], drawn[r]);
        return false;
    }
    return true;
}

// drawFromTables reel by reel: any generator, and strips or windows of another shape.
template <size_t kRows>
bool CasinoFunc::drawFromTablesByReel() {
    StopTables& t = stopTables_;
    // Locals throughout: the stores into the screen could otherwise alias the tables' fields.
    const size_t reels = t.reels;
    const size_t rows = kRows != 0 ? kRows : t.rows;
    const WindowTargets to = windowTargets();
    const StopTables::Reel* const tables = t.reel.data();
    std::vector<int64_t>* const screenReels = view.data();
    std::vector<int32_t>* const positionReels = viewReal.data();
    const std::vector<int32_t>* const strips = baseReels.data();
    int32_t* const drawn = stops.data();
    helper::MersenneTwister& generator = *PRNG;
    const bool plainGenerator = typeid(generator) == typeid(helper::MersenneTwister);

    bool fits = true;
    int32_t mismatch = 0;
    size_t scatterCount = 0;
    for (size_t r = 0; r < reels; ++r) {
        const std::vector<int32_t>& strip = strips[r];
        const auto length = static_cast<int32_t>(strip.size());
        const int32_t stop = plainGenerator ? generator.MersenneTwister::Next(length) : generator.Next(length);
        drawn[r] = stop;
        std::vector<int64_t>& cells = screenReels[r];
        std::vector<int32_t>& positions = positionReels[r];
        const StopTables::Reel& table = tables[r];
        if (static_cast<size_t>(length) != table.length || cells.size() != rows || positions.size() != rows) {
            // Not the strip or the screen the tables were made for: this reel the usual way.
            fillWindow(r, strip, stop);
            fits = false;
            continue;
        }
        // A drawn stop lies in 0..length, and length shows the window of 0.
        const size_t p = static_cast<size_t>(stop == length ? 0 : stop);
        mismatch |= placeWindow<kRows>(table, r, p, rows, strip.data(), cells.data(), positions.data(), to, scatterCount);
    }
    t.scatterCount = scatterCount;
    if (mismatch != 0) {
        // A strip was changed in place since the tables were made: the windows from the live strips.
        for (size_t r = 0; r < reels; ++r) fillWindow(r, strips[r], drawn[r]);
        return false;
    }
    return fits;
}

template <size_t kRows>
int64_t CasinoFunc::paylinesFromStopsOfRows(GameStatisticsList& statistics) {
    // Most games pay from three symbols on: their reach is unrolled.
    const bool reachThree = std::min(stopTables_.reels, static_cast<size_t>(std::max(maxMinPayCount_, 1))) == 3;
    switch (lineWords_) {
        case 1:
            return reachThree ? paylinesFromStops<1, kRows, 3>(statistics) : paylinesFromStops<1, kRows, 0>(statistics);
        case 2: return paylinesFromStops<2, kRows, 0>(statistics);
        case 3: return paylinesFromStops<3, kRows, 0>(statistics);
        default: return paylinesFromStops<4, kRows, 0>(statistics);
    }
}

// The payline evaluation of paylinesWinByMasks with the per-reel line sets read from the stop
// tables instead of built from the screen. For a row k of reel 0 showing an ordinary symbol s,
// the lines through that cell whose run of s (cells showing s or, wilds on, substituting) reaches
// the least count that pays for s are the only ones of that row that can pay; each is followed
// past that count in the same masks. A line led by a wild is kept only when, for some symbol s
// that pays, its cells on reels 1 .. (least paying count of s) - 1 each show s or substitute (a
// wild's own run is such a run, as a wild shows itself); it goes through evaluateLine. kReach:
// the largest least paying count (0: any); kRows 0: any number of rows.
template <size_t kWords, size_t kRows, size_t kReach>
int64_t CasinoFunc::paylinesFromStops(GameStatisticsList& statistics) {
    const StopTables& t = stopTables_;
    const size_t rows = kRows != 0 ? kRows : t.rows;
    const size_t reels = t.reels;
    const size_t reach = kReach != 0 ? kReach : std::min(reels, static_cast<size_t>(std::max(maxMinPayCount_, 1)));
    const size_t symbols = t.slots - 1;
    const uint64_t* const* const stopMasks = t.stopMasks.data();
    const int32_t* const* const shown = t.shown.data();
    const uint64_t* const through = linesThrough_.data();
    const uint8_t* const needs = t.ledNeeds.data();
    const uint8_t* const byWild = t.ledByWild.data();
    const uint8_t* const minPay = minPayCount_.data();
    const int64_t* const pays = payByCount_.data();
    const int32_t* const lineRows = t.lineRows.data();
    // The lines through a cell of reel r that shows s or (wilds on) substitutes: the stop's masks
    // were chosen for wildsOff by the draw.
    const auto showsOrSubstitutes = [&](size_t r, size_t s, size_t w) { return stopMasks[r][s * kWords + w]; };

    uint64_t ordinary[kWords] = {};
    uint64_t wildLed[kWords] = {};
#pragma GCC unroll 5
    for (size_t k = 0; k < rows; ++k) {
        const auto s = static_cast<size_t>(shown[0][k]);
        const uint64_t* bits = through + k * kWords;
        const size_t needed = needs[s];
        const uint64_t leads = needed != 0 ? ~uint64_t{0} : 0;
        const uint64_t wild = byWild[s] != 0 ? ~uint64_t{0} : 0;
        uint64_t reaching[kWords];
        for (size_t w = 0; w < kWords; ++w) {
            reaching[w] = bits[w] & leads;
            wildLed[w] |= bits[w] & wild;
        }
#pragma GCC unroll 4
        for (size_t r = 1; r < reach; ++r) {
            const uint64_t beyond = r < needed ? 0 : ~uint64_t{0};
            for (size_t w = 0; w < kWords; ++w) reaching[w] &= showsOrSubstitutes(r, s, w) | beyond;
        }
        for (size_t w = 0; w < kWords; ++w) ordinary[w] |= reaching[w];
    }
    uint64_t anyWildLed = 0;
    for (size_t w = 0; w < kWords; ++w) anyWildLed |= wildLed[w];
    if (anyWildLed != 0) {
        uint64_t paying[kWords] = {};
        for (int64_t candidate : t.candidateSymbols) {
            const auto s = static_cast<size_t>(candidate);
            uint64_t run[kWords];
            for (size_t w = 0; w < kWords; ++w) run[w] = ~uint64_t{0};
            for (size_t r = 1; r < minPay[s]; ++r) {
                for (size_t w = 0; w < kWords; ++w) run[w] &= showsOrSubstitutes(r, s, w);
            }
            for (size_t w = 0; w < kWords; ++w) paying[w] |= run[w];
        }
        for (size_t w = 0; w < kWords; ++w) wildLed[w] &= paying[w];
    }

    int64_t total = 0;
    int64_t left[kMaxReels];
    for (size_t w = 0; w < kWords; ++w) {
        for (uint64_t bits = ordinary[w] | wildLed[w]; bits != 0; bits &= bits - 1) {
            const auto bit = static_cast<size_t>(__builtin_ctzll(bits));
            const size_t i = w * 64 + bit;
            const int32_t* const line = lineRows + i * reels;
            if ((wildLed[w] >> bit) & 1) [[unlikely]] {
                for (size_t r = 0; r < reels; ++r) left[r] = shown[r][line[r]];
                const LineResult l = evaluateLine(left, reels, statistics, static_cast<int32_t>(i));
                if (l.win < 1) continue;
                addWinningLine(line, l.symbol == NO_SYMBOL_INDEX ? 0 : static_cast<size_t>(l.run));
                total += l.win;
                continue;
            }
            // As evaluateLine for a line led by an ordinary symbol s: the run from the masks of s
            // (showing s or substituting), the wild multiplier when any cell of the line
            // substitutes (wilds on).
            const auto s = static_cast<size_t>(shown[0][line[0]]);
            size_t run = 1;
            uint64_t going = 1;
            uint64_t anySubstituted = 0;
            for (size_t r = 0; r < reels; ++r) {
                going &= showsOrSubstitutes(r, s, w) >> bit;
                run += going;
                anySubstituted |= showsOrSubstitutes(r, symbols, w) >> bit;
            }
            run -= 1;
            const int64_t multiplier = (anySubstituted & 1) != 0 && !wildsOff ? int64_t{wildInLineMultiplier} : 1;
            const int64_t win = singleLineBet * multiplier * pays[run * symbols + s];
            if (win == 0) continue;
            statistics.addGameStatistics(static_cast<int32_t>(i), static_cast<int64_t>(run), static_cast<int64_t>(s), win);
            addWinningLine(line, run);
            total += win;
        }
    }
    return total;
}

}  // namespace SlotFunc
