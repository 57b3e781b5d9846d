// The free games' exact sums: by walks over the free reels, or game by game through the engine.
#include <atomic>
#include <map>
#include <set>

#include "sim/ExactDetail.hpp"
#include "sim/ExactSeries.hpp"

namespace orv::sim {
namespace {

using namespace detail;
using SlotFunc::CasinoFunc;

bool payBothWays(const CasinoFunc& e) { return e.sparkComets || e.TwinEdgeScatterGame || e.TwinEdgeScatterGameAntler; }
bool expandingSymbolPays(const CasinoFunc& e) { return e.jadeCodex || e.mageLedger; }
bool everySymbolWays(const CasinoFunc& e) { return e.omnipathFruits || e.omnipathFruitsTwo; }
// What singleFreeGame multiplies its line and scatter win by.
int64_t lineAndScatterMultiplier(const CasinoFunc& e) {
    return !expandingSymbolPays(e) && (e.flintSpray || e.duneDawn) ? int64_t{e.freeGamesMultiplier} : 1;
}

bool freeGamesDecomposable(const CasinoFunc& e) {
    if (!decomposableShape(e, e.getFreeGameReels())) return false;
    if (e.allLines) return decomposableWays(e);
    // The walk follows a wild block from the left only.
    return !(payBothWays(e) && growthOf(e) == Growth::Block);
}

// The symbols the series' choice can end on (getNumberOfRandomSymbolsForJadeCodexFreeGame draws
// from 0 .. numberOfSymbols - 1 and skips scatters and wilds); empty when no choice is made.
std::vector<int64_t> choiceCandidates(const CasinoFunc& e, std::string& notExact) {
    const auto special = [&e](int64_t s) {
        return e.SCATTER_INDICES.count(s) || e.WILD_SCATTER_INDICES.count(s) || e.WILD_INDICES.count(s);
    };
    int32_t ordinary = 0;
    for (int64_t s = 0; s < static_cast<int64_t>(e.getSymbolNames().size()); ++s)
        if (!special(s)) ++ordinary;
    if (ordinary == 0) return {};  // nothing is drawn; the series pays the symbol held
    std::vector<int64_t> drawable;
    for (int64_t a = 0; a < e.numberOfSymbols; ++a)
        if (!special(a)) drawable.push_back(a);
    // With more than one ordinary symbol the draw wants five candidates, none equal to the one
    // before: from fewer than two drawable symbols it never ends.
    if (drawable.empty() || (ordinary > 1 && drawable.size() < 2)) {
        notExact = "the choice of the expanding symbol never ends";
        return {};
    }
    return drawable;
}

// The chain of a free reel has one class: nothing is shaped.
bool oneClassPerReel(const Chain& chain) {
    for (const auto& level : chain.next)
        if (level.size() != 1) return false;
    return true;
}

// The chain read from the last reel to the first (for the pays from the right).
Chain reversedChain(const Chain& chain) {
    Chain r = chain;
    std::reverse(r.windows.begin(), r.windows.end());
    std::reverse(r.next.begin(), r.next.end());
    for (size_t k = 0; k < r.windows.size(); ++k) r.classOf[k].assign(r.windows[k].size(), 0);
    return r;
}

// The weighted free all-ways pay of candidate k (allWaysWin with every symbol paying): k is
// considered when any cell shows it; every reel showing k or a wild counts, the others are skipped;
// the ways are the product of the counted reels' cells, and nothing unless reel 0 counts; the pay is
// that of the number of counted reels, with the wild multiplier when a counted reel showed a wild.
__int128 walkEveryWays(const CasinoFunc& e, const Chain& chain, const std::vector<std::vector<bool>>& blank,
                       const std::vector<int32_t>& lengths, size_t rows, int64_t k) {
    const size_t reels = lengths.size();
    const auto wildWeight = [&](int64_t s) {
        return (e.WILD_INDICES.count(s) ? 1 : 0) + (e.WILD_SCATTER_INDICES.count(s) ? 1 : 0);
    };
    struct Key {
        int32_t shapeClass, counted;
        bool wild, seen;
        bool operator<(const Key& o) const {
            return std::tie(shapeClass, counted, wild, seen) < std::tie(o.shapeClass, o.counted, o.wild, o.seen);
        }
    };
    std::map<Key, __int128> now{{Key{0, 0, false, false}, 1}}, after;
    for (size_t r = 0; r < reels; ++r) {
        after.clear();
        for (const auto& [key, ways] : now) {
            for (int32_t q = 0; q < lengths[r]; ++q) {
                const int32_t w = chain.next[r][static_cast<size_t>(key.shapeClass)][static_cast<size_t>(q)];
                const auto& window = chain.windows[r][static_cast<size_t>(w)];
                int32_t wilds = 0, own = 0;
                for (size_t row = 0; row < rows; ++row) {
                    if (blank[r][row]) continue;
                    wilds += wildWeight(window[row]);
                    own += window[row] == k;
                }
                const int64_t weight = q == 0 ? 2 : 1;
                const int32_t nextClass = chain.classOf[r][static_cast<size_t>(w)];
                if (wilds == 0 && own == 0) {
                    if (r == 0) continue;  // no ways at all
                    after[Key{nextClass, key.counted, key.wild, key.seen}] += ways * weight;
                    continue;
                }
                after[Key{nextClass, key.counted + 1, key.wild || wilds > 0, key.seen || own > 0}] +=
                    ways * weight * (wilds + own);
            }
        }
        now.swap(after);
    }
    __int128 sum = 0;
    for (const auto& [key, ways] : now)
        if (key.seen) sum += ways * wayPay(e, key.counted, k, key.wild);
    return sum;
}

// The weighted expanding pay of symbol s: a walk over the symbol's count on the screen (every cell,
// as jadeCodexFreeGamesSpin counts), capped where the engine caps it; the pay of each count from
// the engine on a screen showing that many.
__int128 walkExpanding(CasinoFunc& e, const Chain& chain, const std::vector<int32_t>& lengths, size_t rows,
                       int64_t s, int64_t& evaluations) {
    const size_t reels = lengths.size();
    const int64_t cap = std::max<int64_t>(e.maxScattersOnScreen, 0);
    std::map<std::pair<int32_t, int64_t>, __int128> now{{{0, 0}, 1}}, after;
    for (size_t r = 0; r < reels; ++r) {
        after.clear();
        for (const auto& [key, weight] : now) {
            for (int32_t q = 0; q < lengths[r]; ++q) {
                const int32_t w = chain.next[r][static_cast<size_t>(key.first)][static_cast<size_t>(q)];
                const auto& window = chain.windows[r][static_cast<size_t>(w)];
                const int64_t n = std::count(window.begin(), window.end(), s);
                after[{chain.classOf[r][static_cast<size_t>(w)], std::min(key.second + n, cap)}] +=
                    weight * (q == 0 ? 2 : 1);
            }
        }
        now.swap(after);
    }
    std::map<int64_t, int64_t> payOf;
    const std::set<int64_t> only{s};
    __int128 sum = 0;
    for (const auto& [key, weight] : now) {
        auto at = payOf.find(key.second);
        if (at == payOf.end()) {
            SlotFunc::View screen(reels, std::vector<int64_t>(rows, SlotFunc::NO_SYMBOL_INDEX));
            for (int64_t i = 0; i < key.second; ++i)
                screen[static_cast<size_t>(i) % reels][static_cast<size_t>(i) / reels] = s;
            SlotFunc::GameStatisticsList statistics;
            SlotFunc::ScatterTable table(e.getLines().size(), {0, 0, 0});
            at = payOf.emplace(key.second, e.jadeCodexFreeGamesSpin(screen, statistics, table, only)).first;
            ++evaluations;
        }
        sum += weight * at->second;
    }
    return sum;
}

// The sums by walks; nothing when the tables outgrow them.
std::optional<FreeGameSums> freeGamesByParts(Workers& workers, FreeGameSums sums) {
    CasinoFunc& first = *workers.engines.front();
    const SlotFunc::Table& strips = first.getFreeGameReels();
    const size_t reels = strips.size();
    const size_t rows = first.view[0].size();
    std::vector<int32_t> lengths;
    for (const auto& strip : strips) lengths.push_back(static_cast<int32_t>(strip.size()));
    const Growth growth = growthOf(first);
    const int64_t wild = growingWild(first);
    const auto blank = blankedCells(first, reels, rows);
    for (ScriptedStops* script : workers.scripts) script->stops.assign(reels, 0);

    const Chain chain = buildChain(first, *workers.scripts[0], *workers.draws[0], ShapingClass{0, 1}, lengths, strips, true);
    sums.evaluations += chain.spins;
    if (!chainFitsWalk(chain) || !oneClassPerReel(chain)) return std::nullopt;

    // The pays from the left, and with both ways those from the right on the chain read backwards.
    struct Direction {
        Chain chain;
        std::vector<std::vector<bool>> blank;
        std::vector<int32_t> lengths;
        LinePays lp;
        ClassWalks walks;
        bool reversed;
    };
    std::vector<Direction> directions;
    const auto& paylines = first.getLines();
    if (!first.allLines) {
        directions.push_back({chain, blank, lengths, {}, {}, false});
        if (payBothWays(first)) {
            Direction back{reversedChain(chain), blank, lengths, {}, {}, true};
            std::reverse(back.blank.begin(), back.blank.end());
            std::reverse(back.lengths.begin(), back.lengths.end());
            directions.push_back(std::move(back));
        }
        for (Direction& d : directions) {
            auto tables = paylinePays(workers, {d.chain}, d.blank, growth, wild, rows);
            if (!tables) return std::nullopt;
            d.lp = std::move(*tables);
            sums.evaluations += d.lp.evaluations;
            d.walks = classWalks(d.chain, d.lp, d.blank, growth, wild, d.lengths, rows);
            d.walks.chain = &d.chain;
        }
    }

    const bool expanding = expandingSymbolPays(first);
    const std::vector<int64_t> held(first.selectedSymbolJadeCodex.begin(), first.selectedSymbolJadeCodex.end());
    const std::vector<int64_t>& fixedSymbols = expanding && sums.candidates.empty() ? held : std::vector<int64_t>{};
    const std::vector<int64_t> ways = first.allLines ? wayCandidates(first) : std::vector<int64_t>{};
    const size_t lineTasks = first.allLines ? ways.size() : paylines.size() * directions.size();
    const size_t expandingTasks = expanding ? sums.candidates.size() + fixedSymbols.size() : 0;
    const size_t tasks = 1 + lineTasks + expandingTasks;
    sums.weightedExpanding.assign(sums.candidates.size(), 0);

    const size_t threads = workers.engines.size();
    std::atomic<size_t> nextTask{0};
    std::vector<__int128> lineAndScatter(threads, 0), fixedExpanding(threads, 0), retrigger(threads, 0);
    std::vector<int64_t> evaluations(threads, 0);
    onThreads(threads, [&](size_t t) {
        CasinoFunc& e = *workers.engines[t];
        std::vector<int32_t> line(reels);
        for (size_t k = nextTask.fetch_add(1); k < tasks; k = nextTask.fetch_add(1)) {
            if (k == 0) {
                const ScatterSums s = walkScatters(e, chain, blank, lengths, rows, evaluations[t], 1);
                lineAndScatter[t] += s.pay;
                retrigger[t] += s.award;
            } else if (k <= lineTasks) {
                const size_t i = k - 1;
                if (e.allLines) {
                    lineAndScatter[t] += everySymbolWays(e) ? walkEveryWays(e, chain, blank, lengths, rows, ways[i])
                                                            : walkWays(e, chain, blank, lengths, rows, ways[i]);
                } else {
                    const Direction& d = directions[i / paylines.size()];
                    const auto& payline = paylines[i % paylines.size()];
                    for (size_t r = 0; r < reels; ++r) line[r] = payline[d.reversed ? reels - 1 - r : r];
                    lineAndScatter[t] += walkLine(d.walks, d.lp, line, growth == Growth::Block, wild);
                }
            } else {
                const size_t i = k - 1 - lineTasks;
                if (i < sums.candidates.size()) {
                    sums.weightedExpanding[i] = walkExpanding(e, chain, lengths, rows, sums.candidates[i], evaluations[t]);
                } else {
                    fixedExpanding[t] +=
                        walkExpanding(e, chain, lengths, rows, fixedSymbols[i - sums.candidates.size()], evaluations[t]);
                }
            }
        }
    });
    const int64_t multiplier = lineAndScatterMultiplier(first);
    for (size_t t = 0; t < threads; ++t) {
        sums.weightedWin += lineAndScatter[t] * multiplier + fixedExpanding[t];
        sums.weightedRetrigger += retrigger[t];
        sums.evaluations += evaluations[t];
    }
    sums.decomposed = true;
    return sums;
}

// Every combination of the windows the free reels can show, played as a free game through the
// engine; stops that show the same window stand for each other with their summed weight.
FreeGameSums freeGamesByEngine(Workers& workers, FreeGameSums sums) {
    for (auto& engine : workers.engines) engine->setNumberOfFreeGamesLeft(1);
    CasinoFunc& first = *workers.engines.front();
    const SlotFunc::Table& strips = first.getFreeGameReels();
    const size_t reels = strips.size();
    std::vector<int32_t> lengths;
    for (const auto& strip : strips) lengths.push_back(static_cast<int32_t>(strip.size()));
    for (ScriptedStops* script : workers.scripts) script->stops.assign(reels, 0);
    const Chain chain = buildChain(first, *workers.scripts[0], *workers.draws[0], ShapingClass{0, 1}, lengths, strips, true);
    sums.evaluations += chain.spins;
    if (!oneClassPerReel(chain)) throw std::logic_error("a free reel's windows depend on the reel before it");

    struct Group {
        int32_t stop;
        int64_t weight;
    };
    std::vector<std::vector<Group>> groups(reels);
    for (size_t r = 0; r < reels; ++r) {
        std::map<int32_t, size_t> at;
        for (int32_t q = 0; q < lengths[r]; ++q) {
            const int32_t w = chain.next[r][0][static_cast<size_t>(q)];
            const auto [it, added] = at.emplace(w, groups[r].size());
            if (added) groups[r].push_back({q, 0});
            groups[r][it->second].weight += q == 0 ? 2 : 1;
        }
    }
    const bool expanding = expandingSymbolPays(first);
    const bool choosing = expanding && !sums.candidates.empty();
    const std::set<int64_t> held = first.selectedSymbolJadeCodex;
    sums.weightedExpanding.assign(sums.candidates.size(), 0);

    const size_t firstGroups = reels > 0 ? groups[0].size() : 0;
    const size_t threads = workers.engines.size();
    std::atomic<size_t> nextTask{0};
    struct Partial {
        __int128 win = 0, retrigger = 0;
        std::vector<__int128> expanding;
        int64_t evaluations = 0;
    };
    std::vector<Partial> partial(threads);
    onThreads(threads, [&](size_t t) {
        CasinoFunc& e = *workers.engines[t];
        ScriptedStops& script = *workers.scripts[t];
        auto& st = e.getStatistics();
        Partial& p = partial[t];
        p.expanding.assign(sums.candidates.size(), 0);
        std::vector<size_t> at(reels, 0);
        SlotFunc::GameStatisticsList statistics;
        SlotFunc::ScatterTable table;
        for (size_t task = nextTask.fetch_add(1); task < firstGroups; task = nextTask.fetch_add(1)) {
            std::fill(at.begin(), at.end(), 0);
            at[0] = task;
            while (true) {
                int64_t weight = 1;
                for (size_t r = 0; r < reels; ++r) {
                    script.stops[r] = groups[r][at[r]].stop;
                    weight *= groups[r][at[r]].weight;
                }
                script.next = 0;
                e.setNumberOfFreeGamesLeft(1);
                if (choosing) e.resetJadeCodexGameSymbol();
                else e.selectedSymbolJadeCodex = held;
                const int64_t before = st.totalFreeMoney;
                e.spinButtonClick(false);
                ++p.evaluations;
                p.win += static_cast<__int128>(weight) * (st.totalFreeMoney - before);
                p.retrigger += static_cast<__int128>(weight) * e.getNumberOfFreeGames();
                for (size_t i = 0; choosing && i < sums.candidates.size(); ++i) {
                    statistics.clear();
                    table.assign(e.getLines().size(), {0, 0, 0});
                    const int64_t pay = e.jadeCodexFreeGamesSpin(e.view, statistics, table, {sums.candidates[i]});
                    p.expanding[i] += static_cast<__int128>(weight) * pay;
                }
                size_t r = reels;
                bool advanced = false;
                while (r > 1) {
                    --r;
                    if (++at[r] < groups[r].size()) {
                        advanced = true;
                        break;
                    }
                    at[r] = 0;
                }
                if (!advanced) break;
            }
        }
        e.setNumberOfFreeGamesLeft(0);
    });
    for (const Partial& p : partial) {
        sums.weightedWin += p.win;
        sums.weightedRetrigger += p.retrigger;
        sums.evaluations += p.evaluations;
        for (size_t i = 0; i < p.expanding.size(); ++i) sums.weightedExpanding[i] += p.expanding[i];
    }
    return sums;
}

}  // namespace

FreeGameSums enumerateFreeGames(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads,
                                bool chooseExpandingSymbol, ExactMethod method) {
    Workers workers = makeWorkers(settings, seed, threads);
    // Pending games: the free game's screen is never shaped.
    for (auto& engine : workers.engines) engine->setNumberOfFreeGamesLeft(1);
    CasinoFunc& first = *workers.engines.front();
    FreeGameSums sums;
    sums.combinations = 1;
    for (const auto& strip : first.getFreeGameReels()) {
        if (strip.empty()) {
            sums.notExact = "a free-game strip is empty";
            return sums;
        }
        sums.combinations *= static_cast<__int128>(strip.size() + 1);
    }
    if (first.getFreeGameReels().size() < first.view.size()) {
        // The reels without a strip keep the cells of the game before: a free game's screen then
        // depends on the series so far.
        sums.notExact = "the free-game strips have fewer reels than the screen";
        return sums;
    }
    if (chooseExpandingSymbol && expandingSymbolPays(first)) {
        sums.candidates = choiceCandidates(first, sums.notExact);
        if (!sums.notExact.empty()) return sums;
    }
    if (method == ExactMethod::Fastest && freeGamesDecomposable(first)) {
        if (auto parts = freeGamesByParts(workers, sums)) return *parts;
        workers = makeWorkers(settings, seed, threads);
    }
    return freeGamesByEngine(workers, sums);
}

}  // namespace orv::sim
