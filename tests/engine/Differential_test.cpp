// Plays many seeded base games and checks every outcome against a plain evaluation written here
// straight from the game rules: the stops (from a generator of our own), the screen, the line or
// ways wins with their cells, the scatter pays, the trigger and the running statistics. The engine
// evaluates through lookup tables, per-stop tables of the strips and bit masks; this keeps those
// honest on every kind of screen, including strips changed after the tables were made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer slows each spin down, so such builds play a tenth of the games.
constexpr int kSpins = 10000;
#else
constexpr int kSpins = 100000;
#endif

// The expected record of one first-reel symbol in an all-ways game. marks is indexed by reel and
// then row, with 1 for a cell that counts and -1 for the rest; counts has one number per matched
// reel, and ways is their product.
struct Way {
    int64_t symbol;
    bool paid;
    bool containsWild;
    int32_t reels;
    int32_t ways;
    std::vector<int64_t> counts;
    std::vector<std::vector<int64_t>> marks;
};

// Everything one spin should produce, in the shapes the engine's getters return, so playAndCompare
// can compare whole containers. scatterRows holds count, symbol and pay.
struct Outcome {
    std::vector<int32_t> stops;
    View view;
    std::vector<std::vector<bool>> winners;
    std::vector<std::vector<int32_t>> winnersList;
    std::vector<std::array<int64_t, 3>> scatterRows;
    std::map<int64_t, std::vector<int64_t>> scatterPositions;
    std::vector<Way> ways;
    int64_t win = 0;
    // (number, symbol, win, repeat) of every statistics entry that pays
    std::vector<std::array<int64_t, 4>> entries;
};

// The rules, evaluated the long way on copies, from the engine's definition only.
class Reference {
public:
    // Keeps a reference to the engine and reads strips, pays and bets anew at each spin, so the
    // engine must outlive it. The generator is its own but starts from the engine's seed, which
    // keeps both in step only while they draw equally often.
    explicit Reference(const CasinoFunc& e, uint32_t seed) : e_(e), mt_(static_cast<int32_t>(seed)) {}

    Outcome play() {
        Outcome o;
        const auto reels = static_cast<size_t>(e_.numberOfReels);
        const auto rows = static_cast<size_t>(e_.numberOfRows);
        o.view.assign(reels, std::vector<int64_t>(rows, NO_SYMBOL_INDEX));
        o.winners.assign(reels, std::vector<bool>(rows, false));
        // Stops are drawn reel by reel from the first; another order would give the same numbers
        // to different reels.
        for (size_t r = 0; r < reels; ++r) {
            const auto& strip = e_.baseReels[r];
            const auto length = static_cast<int32_t>(strip.size());
            const int32_t stop = draw(length);
            o.stops.push_back(stop);
            // draw(length) can return length itself, so the modulus is needed for the top row too:
            // on a strip of 30, stop 30 shows cells 0, 1 and 2, the same as stop 0.
            for (size_t k = 0; k < rows; ++k) o.view[r][k] = strip[static_cast<size_t>((stop + static_cast<int32_t>(k)) % length)];
        }
        int64_t win = e_.allLines ? ways(o) : paylines(o);
        win += scatters(o);
        o.win = win;
        return o;
    }

private:
    // Next(L) of the game's generator: floor(53-bit fraction x (L + 1)), 0 for L of 0 or 1.
    int32_t draw(int32_t maxValue) {
        // Returns without using up the generator, so a strip of one symbol does not shift the
        // draws of the reels after it.
        if (maxValue <= 1) return 0;
        // The top 27 bits of one word and the top 26 of the next form a 53-bit number, which
        // divided by 2^53 lies in [0, 1). A fraction of 0.5 with a maximum of 30 gives floor(15.5)
        // = 15.
        const uint64_t a = mt_.GenerateUInt32() >> 5;
        const uint64_t b = mt_.GenerateUInt32() >> 6;
        const double unit = static_cast<double>(a * 67108864ull + b) / 9007199254740992.0;
        return static_cast<int32_t>(unit * static_cast<double>(maxValue + 1));
    }
    int64_t payOf(int64_t count, int64_t symbol) const {
        // The pay table starts with the full count: on five reels, five of a kind is row 0 and
        // three of a kind row 2. Counts outside the table and negative symbols pay 0.
        const int64_t row = e_.numberOfReels - count;
        if (row < 0 || row >= static_cast<int64_t>(e_.paytable.size()) || symbol < 0) return 0;
        const auto& cells = e_.paytable[static_cast<size_t>(row)];
        return static_cast<size_t>(symbol) < cells.size() ? cells[static_cast<size_t>(symbol)] : 0;
    }
    bool scatter(int64_t s) const { return e_.SCATTER_INDICES.count(s) > 0; }
    bool wild(int64_t s) const { return e_.WILD_INDICES.count(s) > 0; }
    bool wildScatter(int64_t s) const { return e_.WILD_SCATTER_INDICES.count(s) > 0; }

    void entry(Outcome& o, int64_t number, int64_t symbol, int64_t win) const {
        // Combinations that pay nothing leave no trace in the statistics. The final 1 is the
        // repeat count, which only ways wins raise.
        if (win >= 1) o.entries.push_back({number, symbol, win, 1});
    }

    // Returns win, symbol and count; the line is rewritten as the rules say.
    std::array<int64_t, 3> lineWin(std::vector<int64_t>& line) const {
        // A line opening with a scatter has no result. The count of -1 tells paylines to make no
        // statistics entry, unlike a count of 0 or more with no win.
        if (scatter(line[0])) return {0, NO_SYMBOL_INDEX, -1};
        // The best pure wild run, before any substitution.
        const std::set<int64_t>& wilds = e_.WILD_SCATTER_INDICES.empty() ? e_.WILD_INDICES : e_.WILD_SCATTER_INDICES;
        std::array<int64_t, 3> bestWild{NO_SYMBOL_INDEX, 0, 0};
        if (wilds.count(line[0])) {
            bool first = true;
            // Each wild kind is counted on its own, so a run of two different wilds ends where the
            // kind changes.
            for (int64_t w : wilds) {
                int64_t count = 0;
                while (count < static_cast<int64_t>(line.size()) && line[static_cast<size_t>(count)] == w) ++count;
                const int64_t win = e_.singleLineBet * payOf(count, w);
                // The first kind is taken even when it pays 0, which replaces the placeholder
                // symbol; a later kind must pay strictly more.
                if (first || win > bestWild[2]) bestWild = {w, count, win};
                first = false;
            }
        }
        // The line plays as its first ordinary symbol. In Wild, Wild, King, King, Ace that is
        // King, giving four Kings after substitution. If only wilds come before the end or a
        // scatter, the opening wild itself is kept.
        int64_t s = line[0];
        for (int64_t cell : line) {
            if (cell == NO_SYMBOL_INDEX || scatter(cell)) break;
            if (wild(cell) || wildScatter(cell)) continue;
            s = cell;
            break;
        }
        int64_t multiplier = 1;
        if (!e_.wildsOff) {
            for (int64_t& cell : line) {
                if (scatter(cell)) continue;
                if ((e_.WILD_INDICES.empty() || wild(cell)) && (e_.WILD_SCATTER_INDICES.empty() || wildScatter(cell))) {
                    cell = s;
                    // The multiplier is assigned and not multiplied up, so one replaced wild and
                    // three replaced wilds are worth the same factor.
                    multiplier = e_.wildInLineMultiplier;
                }
            }
        }
        size_t count = 0;
        while (count < line.size() && line[count] == s) ++count;
        // Blanking the cells after the run is how the caller learns which cells to mark; a
        // full-length run leaves no blank, so the caller also stops at the last reel.
        for (size_t j = count; j < line.size(); ++j) line[j] = NO_SYMBOL_INDEX;
        int64_t win = e_.singleLineBet * multiplier * (count == 0 ? 0 : payOf(static_cast<int64_t>(count), s));
        // The pure wild run wins only if it pays strictly more; a tie goes to the substituted
        // symbol. The line still holds the substituted run, so the cells marked can outnumber the
        // count returned here. Without a leading wild the best wild win is 0 and this is never
        // taken.
        if (win < bestWild[2]) return {bestWild[2], bestWild[0], bestWild[1]};
        return {win, s, static_cast<int64_t>(count)};
    }

    int64_t paylines(Outcome& o) const {
        const size_t reels = o.view.size();
        const bool bothWays = e_.sparkComets;
        int64_t total = 0;
        // The line is read from the screen once and stored in both directions; on five reels the
        // cell of reel 0 becomes right[4]. lineWin changes its argument, so each direction needs a
        // copy of its own.
        for (const auto& rowsOfLine : e_.lines) {
            std::vector<int64_t> left(reels), right(reels);
            for (size_t r = 0; r < reels; ++r) {
                left[r] = o.view[r][static_cast<size_t>(rowsOfLine[r])];
                right[reels - 1 - r] = left[r];
            }
            const auto l = lineWin(left);
            std::array<int64_t, 3> kept = l;
            if (l[0] >= 1) {
                // A win from the left lists only its own rows, so three of a kind gives three
                // numbers.
                std::vector<int32_t> cells;
                for (size_t r = 0; r < reels && left[r] != NO_SYMBOL_INDEX; ++r) {
                    o.winners[r][static_cast<size_t>(rowsOfLine[r])] = true;
                    cells.push_back(rowsOfLine[r]);
                }
                o.winnersList.push_back(cells);
                total += l[0];
            }
            if (bothWays) {
                const auto w = lineWin(right);
                // Both directions add to the total, but the line has one statistics entry. The
                // result from the right replaces the left one even if it pays nothing, and entry()
                // then drops it; only a scatter on the last reel leaves the left result in place.
                if (w[2] >= 0) kept = w;  // the same line's entry: the later one stays
                if (w[0] >= 1) {
                    // A win from the right has one number per reel, with -1 where the line does
                    // not win: three of a kind on five reels begins with -1, -1.
                    std::vector<int32_t> cells(reels, -1);
                    for (size_t m = 0; m < reels && right[m] != NO_SYMBOL_INDEX; ++m) {
                        const size_t r = reels - 1 - m;
                        o.winners[r][static_cast<size_t>(rowsOfLine[r])] = true;
                        cells[r] = rowsOfLine[r];
                    }
                    o.winnersList.push_back(cells);
                    total += w[0];
                }
            }
            if (kept[2] >= 0) entry(o, kept[2], kept[1], kept[0]);
        }
        return total;
    }

    int64_t ways(Outcome& o) const {
        const size_t reels = o.view.size();
        const size_t rows = reels ? o.view[0].size() : 0;
        // A ways win has to begin on the first reel, so only the symbols there can win. Repeats
        // are skipped because a second copy is counted as more ways and not as another win.
        std::vector<int64_t> candidates;
        for (int64_t s : o.view[0]) {
            if (s == NO_SYMBOL_INDEX || scatter(s)) continue;
            if (std::find(candidates.begin(), candidates.end(), s) == candidates.end()) candidates.push_back(s);
        }
        int64_t total = 0;
        for (int64_t k : candidates) {
            Way way{k, false, false, 0, 0, {}, std::vector<std::vector<int64_t>>(reels, std::vector<int64_t>(rows, -1))};
            for (size_t r = 0; r < reels; ++r) {
                int32_t wildCells = 0, own = 0;
                for (size_t c = 0; c < rows; ++c) {
                    const int64_t s = o.view[r][c];
                    if (wild(s)) ++wildCells, way.marks[r][c] = 1;
                }
                for (size_t c = 0; c < rows; ++c) {
                    if (wildScatter(o.view[r][c])) ++wildCells, way.marks[r][c] = 1;
                }
                if (wildCells > 0) way.containsWild = true;
                for (size_t c = 0; c < rows; ++c) own += o.view[r][c] == k;
                // The first reel with neither the symbol nor a wild ends the run. At that point r
                // reels have matched, so the pay for r of a kind decides whether it wins.
                if (wildCells == 0 && own == 0) {
                    way.paid = payOf(static_cast<int64_t>(r), k) > 0;
                    break;
                }
                for (size_t c = 0; c < rows; ++c) {
                    if (o.view[r][c] == k) way.marks[r][c] = 1;
                }
                const int32_t n = wildCells + own;
                // Ways multiply from reel to reel, so the starting 0 must be replaced on the
                // first. With 2, 1 and 3 matching cells on three reels the result is 6 ways.
                way.ways = (r == 0 && way.ways == 0) ? n : way.ways * n;
                ++way.reels;
                way.counts.push_back(n);
                // A run through the last reel never meets the break above, so its pay is looked up
                // here.
                if (r + 1 == reels) way.paid = payOf(static_cast<int64_t>(reels), k) > 0;
            }
            if (way.paid) {
                const int64_t multiplier = way.containsWild ? e_.wildInLineMultiplier : 1;
                const int64_t win = e_.singleLineBet * multiplier * payOf(way.reels, k);
                // The win is the amount for one way. A win of 20 over 6 ways adds 120 to the
                // total, while the entry keeps 20 with a repeat of 6.
                total += win * way.ways;
                if (win >= 1 && way.ways > 0) o.entries.push_back({way.reels, k, win, way.ways});
            }
            // Symbols that do not pay are recorded too, as the engine is expected to hold a record
            // for each candidate.
            o.ways.push_back(way);
        }
        return total;
    }

    int64_t scatters(Outcome& o) const {
        // Wild-scatter symbols, where the game has them, take the place of the plain scatters
        // here.
        const std::set<int64_t>& set = e_.WILD_SCATTER_INDICES.empty() ? e_.SCATTER_INDICES : e_.WILD_SCATTER_INDICES;
        // One row per scatter symbol, all zero at first. Paying symbols fill the rows from the
        // front, so unused rows stay zero at the end.
        o.scatterRows.assign(set.size(), {0, 0, 0});
        int64_t total = 0;
        size_t slot = 0;
        for (int64_t s : set) {
            // The lookup creates the entry even if the symbol is not on the screen, so the map has
            // a key for each scatter. Two scatters on one reel list that reel twice.
            std::vector<int64_t>& positions = o.scatterPositions[s];
            for (size_t r = 0; r < o.view.size(); ++r) {
                for (int64_t cell : o.view[r]) {
                    if (cell == s) positions.push_back(static_cast<int64_t>(r));
                }
            }
            const int64_t count = std::min<int64_t>(static_cast<int64_t>(positions.size()), e_.maxScattersOnScreen);
            // Scatters pay on the total bet, where lines and ways use the single line bet. The
            // count is capped first, so a crowded screen pays like the allowed maximum.
            const int64_t pay = e_.totalBet * payOf(count, s) * e_.scatterMultiplier;
            if (pay < 1) continue;
            o.scatterRows[slot++] = {count, s, pay};
            std::vector<int32_t> cells(o.view.size(), -1);
            for (size_t r = 0; r < o.view.size(); ++r) {
                for (size_t c = 0; c < o.view[r].size(); ++c) {
                    if (o.view[r][c] != s) continue;
                    o.winners[r][c] = true;
                    // With two scatters on a reel, both cells are marked as winners but the list
                    // keeps only the lower one, because the later row overwrites the earlier.
                    cells[r] = static_cast<int32_t>(c);
                }
            }
            o.winnersList.push_back(cells);
            o.entries.push_back({count, s, pay, 1});
            total += pay;
        }
        return total;
    }

    const CasinoFunc& e_;
    helper::MersenneTwister mt_;
};

// One game to compare: settings is called for every case and must not be empty, while adjust may
// be null and runs on the finished engine before its first spin.
struct Case {
    const char* name;
    const char* fixture;
    std::function<void(CasinoSettings&)> settings;
    std::function<void(CasinoFunc&)> adjust;
};

void playAndCompare(const Case& c, uint32_t seed) {
    SCOPED_TRACE(c.name);
    CasinoSettings settings = settingsFor();
    c.settings(settings);
    auto e = fixtureEngine(c.fixture, settings, static_cast<int32_t>(seed));
    if (c.adjust) c.adjust(*e);
    Reference reference(*e, seed);
    const auto& st = e->getStatistics();
    // The engine's own tables, copied before the first spin, give the expected sums their
    // dimensions and starting values.
    const auto zeros = st.baseSymbolMoney;
    auto money = zeros, hits = zeros;
    int64_t baseMoney = 0, maxWin = 0, hitGames = 0, starts = 0;
    // Squares outgrow 64 bits: 100000 wins of 10 million each would sum to 10^19, above the signed
    // limit of about 9.2 x 10^18.
    __int128 squares = 0;
    for (int i = 0; i < kSpins; ++i) {
        const Outcome want = reference.play();
        e->spinButtonClick(false);
        // Stops are compared first, since a difference there means the two generators are out of
        // step and nothing after it can match. The ASSERT ends the case, as later spins would only
        // repeat the failure.
        ASSERT_EQ(e->getStops(), want.stops) << "spin " << i;
        ASSERT_EQ(e->getSpinView(), want.view) << "spin " << i;
        for (size_t r = 0; r < want.view.size(); ++r) {
            for (size_t k = 0; k < want.view[r].size(); ++k) {
                const auto& strip = e->baseReels[r];
                // The real view holds positions on the strip, not symbols, so each one is looked
                // up and must lead to the symbol shown.
                ASSERT_EQ(strip[static_cast<size_t>(e->getSpinViewReal()[r][k])], want.view[r][k]) << "spin " << i;
            }
        }
        ASSERT_EQ(e->getSpinWin(), want.win) << "spin " << i;
        ASSERT_EQ(e->getWinnersReal(), want.winners) << "spin " << i;
        const auto winners = e->getWinners();
        ASSERT_EQ(std::vector<std::vector<int32_t>>(winners.begin(), winners.end()), want.winnersList) << "spin " << i;
        ASSERT_EQ(e->getScatterStatistics(), want.scatterRows) << "spin " << i;
        ASSERT_EQ(e->getScatterSpinData(), want.scatterPositions) << "spin " << i;
        const auto* ways = e->getGlobalSymbolsAllLines();
        // The ways records exist only in an all-ways game; in a paylines game the getter must
        // return null.
        ASSERT_EQ(ways != nullptr, e->allLines) << "spin " << i;
        if (ways) {
            ASSERT_EQ(ways->size(), want.ways.size()) << "spin " << i;
            for (const Way& way : want.ways) {
                const auto* record = ways->find(way.symbol);
                ASSERT_NE(record, nullptr) << "spin " << i;
                EXPECT_EQ(record->hasWinningLine, way.paid) << "spin " << i;
                EXPECT_EQ(record->containsWild, way.containsWild) << "spin " << i;
                EXPECT_EQ(record->totalRowsContainingTheCurrentSymbol, way.reels) << "spin " << i;
                EXPECT_EQ(record->symbolWaysExistsInReels, way.ways) << "spin " << i;
                EXPECT_EQ(record->symbolsInsideReelsCount, way.counts) << "spin " << i;
                ASSERT_EQ(record->symbolsLineInsideReels, way.marks) << "spin " << i;
            }
        }
        // An entry of 20 with a repeat of 6 adds 120 to the money and 6 to the hits of its count
        // and symbol.
        for (const auto& [number, symbol, win, repeat] : want.entries) {
            money[static_cast<size_t>(number)][static_cast<size_t>(symbol)] += win * repeat;
            hits[static_cast<size_t>(number)][static_cast<size_t>(symbol)] += repeat;
        }
        baseMoney += want.win;
        squares += static_cast<__int128>(want.win) * want.win;
        maxWin = std::max(maxWin, want.win);
        hitGames += want.win > 0;
        // Only the first row is looked at, and it is filled only by a scatter that pays. A count
        // of 3 or more there starts 15 free games, unless they are switched off.
        const bool triggers = !e->freeOff && !want.scatterRows.empty() && want.scatterRows[0][0] >= 3;
        starts += triggers;
        ASSERT_EQ(e->getNumberOfFreeGames(), triggers ? 15 : 0) << "spin " << i;
        e->setNumberOfFreeGamesLeft(0);  // base games only
    }
    EXPECT_EQ(st.baseSymbolMoney, money);
    EXPECT_EQ(st.baseGameSymbolsHitRate, hits);
    EXPECT_EQ(st.baseMoney, baseMoney);
    EXPECT_EQ(st.wonMoney, baseMoney);
    EXPECT_EQ(st.baseMaxWin, maxWin);
    EXPECT_EQ(st.baseGameHitRate, hitGames);
    EXPECT_EQ(st.baseOutcomes.count(), kSpins);
    EXPECT_TRUE(st.baseOutcomes.sum() == baseMoney);
    EXPECT_TRUE(st.baseOutcomes.sumOfSquares() == squares);
    EXPECT_EQ(st.totalNumberOfFreeGameStarts, starts);
    // Guards against a case that compares nothing but losing spins, for instance after a change to
    // a pay table.
    EXPECT_GT(hitGames, 0);
}

// Rewrites the pay table so that symbol s pays from least[s] of a kind (0: never; -1: its pays
// kept, as for the scatter) and rebuilds the engine's tables. Pays grow with the count.
void paysFrom(CasinoFunc& e, const std::vector<int64_t>& least) {
    const auto reels = static_cast<int64_t>(e.numberOfReels);
    // least must not have more entries than a pay table row has symbols, as it is used to index
    // the cells unchecked.
    for (size_t s = 0; s < least.size(); ++s) {
        if (least[s] < 0) continue;
        for (int64_t n = 1; n <= reels; ++n) {
            auto& cell = e.paytable[static_cast<size_t>(reels - n)][s];
            // Symbol 3 paying from two on five reels gets 0, 5, 10, 15 and 20 for one to five of a
            // kind. The factor s + 2 gives each symbol its own pays, so a win credited to the
            // wrong symbol also shows in the amount.
            cell = least[s] != 0 && n >= least[s] ? (n - least[s] + 1) * (static_cast<int64_t>(s) + 2) : 0;
        }
    }
    e.initialise();
}

}  // namespace

// The least paying count decides which lines the engine looks at past the first reel: games whose
// symbols pay from two, three and four of a kind side by side, so that asking one reel too many
// (or too few) of any of them shows, on the stop tables, on the screen masks (strips edited after
// set-up), on both directions and on all ways.
TEST(Differential, SymbolsPayingFromTwoThreeAndFourOfAKind) {
    const auto flint = [](CasinoSettings& s) { s.pFlintSpray(true); };
    // paylines: Wild, Scatter, Ace, King, Queen, Jack; allways: Wild, Scatter, Cherry, Plum, Bell.
    const auto mixed = [](CasinoFunc& e) { paysFrom(e, {3, -1, 2, 3, 4, 2}); };
    // The wild pays for shorter runs than the others, so a pure wild run can beat the line's
    // substituted symbol.
    const auto wildFromTwo = [](CasinoFunc& e) { paysFrom(e, {2, -1, 4, 3, 4, 3}); };
    const auto fromFour = [](CasinoFunc& e) { paysFrom(e, {4, -1, 4, 4, 4, 4}); };
    const Case cases[] = {
        {"paylines paying from 2, 3 and 4", "paylines", flint, mixed},
        {"paylines, the wild paying from 2", "paylines", flint, wildFromTwo},
        {"paylines paying from 4 only", "paylines", flint, fromFour},
        {"paylines paying from 2, 3 and 4, wilds off", "paylines",
         [](CasinoSettings& s) { s.pFlintSpray(true); s.pWildsOff(true); }, mixed},
        {"paylines paying from 2, 3 and 4, strips edited after set-up", "paylines", flint,
         [&](CasinoFunc& e) {
             // The pays are set first because that rebuilds the engine's tables. The strips change
             // afterwards, so the tables made from them no longer match and the engine has to
             // notice.
             mixed(e);
             std::swap(e.baseReels[1][2], e.baseReels[1][3]);
             e.baseReels[2][5] = 0;  // Wild
         }},
        {"paylines paying from 2, 3 and 4, the wild from 2, strips edited", "paylines", flint,
         [&](CasinoFunc& e) {
             wildFromTwo(e);
             // Growing the strip changes the range of its stops as well as its symbols.
             e.baseReels[4].push_back(2);
         }},
        {"paylines paying from 2, 3 and 4 both ways", "paylines", flint,
         [&](CasinoFunc& e) {
             mixed(e);
             e.sparkComets = true;
         }},
        {"all ways paying from 2, 3 and 4", "allways", [](CasinoSettings& s) { s.pFlintSpray(true); s.pAllLines(true); },
         [](CasinoFunc& e) { paysFrom(e, {0, -1, 2, 3, 4}); }},
        {"all ways paying from 4, the wild from 2", "allways",
         [](CasinoSettings& s) { s.pFlintSpray(true); s.pAllLines(true); },
         [](CasinoFunc& e) { paysFrom(e, {2, -1, 4, 4, 3}); }},
    };
    // The seed is raised before each call, so the first case plays with 7942 and the next with
    // 15861. A case inserted in the middle changes the seeds of those after it.
    uint32_t seed = 23;
    for (const Case& c : cases) playAndCompare(c, seed += 7919);
}

TEST(Differential, BaseGamesMatchAPlainEvaluation) {
    const auto flint = [](CasinoSettings& s) { s.pFlintSpray(true); };
    const Case cases[] = {
        {"paylines, wild and scatter", "paylines", flint, nullptr},
        {"paylines, wilds off", "paylines", [](CasinoSettings& s) { s.pFlintSpray(true); s.pWildsOff(true); }, nullptr},
        {"paylines paying both ways", "paylines", flint, [](CasinoFunc& e) { e.sparkComets = true; }},
        {"paylines without wild symbols", "paylines", flint,
         [](CasinoFunc& e) {
             // The set is changed before initialise so that the rebuilt tables know no wild.
             e.WILD_INDICES.clear();
             e.initialise();
         }},
        {"paylines, a higher bet and wild multiplier", "paylines", flint,
         [](CasinoFunc& e) {
             // The sink is replaced before the bet changes, so anything logged from there on is
             // dropped.
             e.setLogSink([](const std::string&) {});
             e.setBetInCoins(70);
             e.wildInLineMultiplier = 3;
         }},
        {"wild and wild-scatter kinds", "classes", flint, nullptr},
        {"two scatter symbols", "paylines", flint,
         [](CasinoFunc& e) {
             // Jack turns from a line symbol into a second scatter, which gives two scatter rows
             // and two position lists per spin.
             e.SCATTER_INDICES.insert(5);  // Jack
             e.initialise();
         }},
        // The strips are public: edits after set-up, in place and in length, play as the strips say.
        {"strips edited in place after set-up", "paylines", flint,
         [](CasinoFunc& e) {
             std::swap(e.baseReels[1][2], e.baseReels[1][3]);
             e.baseReels[3][7] = 0;  // Wild
         }},
        {"a strip grown after set-up", "paylines", flint, [](CasinoFunc& e) { e.baseReels[4].push_back(1); }},
        {"all ways", "allways", [](CasinoSettings& s) { s.pFlintSpray(true); s.pAllLines(true); }, nullptr},
    };
    // Starting from 11 and not 23 gives these cases other seeds than the test above, beginning
    // with 7930.
    uint32_t seed = 11;
    for (const Case& c : cases) playAndCompare(c, seed += 7919);
}
