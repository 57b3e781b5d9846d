#include "sim/Exact.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <streambuf>
#include <thread>
#include <unordered_map>

#include "SlotFunc/SimulationSupport.hpp"
#include "sim/ExactDetail.hpp"

namespace orv::sim {
namespace {

using SlotFunc::CasinoFunc;

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class NullDriver : public SlotFunc::simulation::Driver {
public:
    void play(CasinoFunc&, int64_t, int64_t) override {}
    void report(CasinoFunc&) override {}
};



}  // namespace

void quietSetup(CasinoFunc& engine, const SlotFunc::CasinoSettings& settings) {
    NullBuffer buffer;
    std::ostream sink(&buffer);
    NullDriver driver;
    SlotFunc::simulation::ScopedOutput output(sink);
    SlotFunc::simulation::ScopedDriver scoped(driver);
    engine.setLogSink([](const std::string&) {});
    engine.SetupGame(settings, true);
}

std::vector<ShapingClass> shapingClasses(const CasinoFunc& e) {
    std::set<int32_t> cuts;
    const auto add = [&](std::initializer_list<int32_t> list) { cuts.insert(list); };
    // Cut points of the shaping rules: where a title starts or stops shaping, where its target
    // reel changes, and the Tallreach titles' wild removal below 30.
    if (e.sunGaze || e.sunGazeTwo || e.cinderline || e.cinderlineRunestones) add({2, 5, 40, 90});
    if (e.cinderlineTallreach || e.cinderlineTallreachTrident) add({2, 5, 20, 30, 90});
    if (e.TwinEdgeScatterGame || e.TwinEdgeScatterGameAntler) add({2, 5, 35});
    if (e.rangerPlay27 || e.zenithFlame27) add({40, 70});
    std::vector<ShapingClass> classes;
    int32_t first = 0;
    for (int32_t cut : cuts) {
        classes.push_back({first, cut - first});
        first = cut;
    }
    classes.push_back({first, 100 - first});
    return classes;
}

int64_t exactEvaluations(const CasinoFunc& e) {
    int64_t n = static_cast<int64_t>(shapingClasses(e).size());
    for (const auto& strip : e.getBaseGameReels()) n *= static_cast<int64_t>(strip.size());
    return n;
}

namespace detail {

// Stops of one reel that show the same window (after outcome shaping, given the stop of the reel
// before): one of them is played for all, with their summed draw weight.
struct StopGroup {
    int32_t stop;
    int32_t weight;   // sum of the draw weights (2 for position 0, else 1)
    int32_t members;  // stops in the group
};

// Per reel r and stop p of reel r - 1 (p = 0 for reel 0), the groups of the stops of reel r.
using ReelGroups = std::vector<std::vector<std::vector<StopGroup>>>;

// The base game's win depends on the screen alone (not on the strip positions behind it) unless
// cascades refill the screen from the strips.
bool screenDecidesTheWin(const CasinoFunc& e) { return !e.volleyFlash; }

// Outcome shaping rewrites the target reel from the window of the reel before it, and for the
// Tallreach titles below a draw of 30 every reel's wilds as well. In the first case each reel's
// window after shaping is a function of its own stop and the stop of the reel before.
bool shapingTouchesOneReel(const CasinoFunc& e, int32_t draw) {
    return !((e.cinderlineTallreach || e.cinderlineTallreachTrident) && draw < 30);
}

// Groups the stops of every reel by the window the engine shows for them (through its own spin,
// with the class's draw), or one group per stop when windows cannot stand for their stops.
ReelGroups groupStops(CasinoFunc& e, ScriptedStops& script, FixedDraw& fixed, int32_t draw,
                      const std::vector<int32_t>& lengths, bool group) {
    const size_t reels = lengths.size();
    ReelGroups groups(reels);
    for (size_t r = 0; r < reels; ++r) {
        const int32_t before = r == 0 ? 1 : lengths[r - 1];
        groups[r].resize(static_cast<size_t>(before));
        for (int32_t p = 0; p < before; ++p) {
            std::vector<StopGroup>& list = groups[r][static_cast<size_t>(p)];
            std::vector<std::vector<int64_t>> windows;
            for (int32_t q = 0; q < lengths[r]; ++q) {
                const int32_t weight = q == 0 ? 2 : 1;
                if (!group) {
                    list.push_back({q, weight, 1});
                    continue;
                }
                std::fill(script.stops.begin(), script.stops.end(), 0);
                if (r > 0) script.stops[r - 1] = p;
                script.stops[r] = q;
                script.next = 0;
                fixed.draw = draw;
                e.spin(e.baseReels, e.stops, 0);
                const std::vector<int64_t>& window = e.view[r];
                size_t at = 0;
                while (at < windows.size() && windows[at] != window) ++at;
                if (at == windows.size()) {
                    windows.push_back(window);
                    list.push_back({q, weight, 1});
                } else {
                    list[at].weight += weight;
                    ++list[at].members;
                }
            }
        }
    }
    return groups;
}

struct Plan {
    int32_t draw;
    int64_t weight;
    ReelGroups groups;
};



Workers makeWorkers(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads) {
    Workers w;
    for (int32_t t = 0; t < std::max(threads, 1); ++t) {
        auto engine = std::make_unique<CasinoFunc>(static_cast<int32_t>(seed));
        quietSetup(*engine, settings);
        auto scripted = std::make_unique<ScriptedStops>();
        w.scripts.push_back(scripted.get());
        engine->setPRNG(std::move(scripted));
        auto fixed = std::make_unique<FixedDraw>();
        w.draws.push_back(fixed.get());
        engine->setShouldBeAWInRandom(std::move(fixed));
        engine->bruteForce = false;
        engine->setNumberOfFreeGamesLeft(0);
        w.engines.push_back(std::move(engine));
    }
    return w;
}

// Every (grouped) combination played through the engines.
ExactSums enumerateByEngine(Workers& workers, int64_t part, int64_t parts, std::atomic<int64_t>* done,
                            bool groupWindows) {
    const int32_t threads = static_cast<int32_t>(workers.engines.size());
    auto& engines = workers.engines;
    auto& scripts = workers.scripts;
    auto& draws = workers.draws;
    CasinoFunc& first = *engines.front();
    const auto classes = shapingClasses(first);
    const auto& reels = first.getBaseGameReels();
    const size_t reelCount = reels.size();
    std::vector<int32_t> lengths;
    for (const auto& strip : reels) lengths.push_back(static_cast<int32_t>(strip.size()));
    for (int32_t L : lengths)
        if (L == 0) return {};  // an empty strip cannot be spun
    for (ScriptedStops* script : scripts) script->stops.assign(reelCount, 0);

    // Per class, the stops grouped by what they show.
    std::vector<Plan> plans;
    for (const ShapingClass& c : classes) {
        const bool group = groupWindows && screenDecidesTheWin(first) && shapingTouchesOneReel(first, c.first);
        plans.push_back({c.first, c.size, groupStops(first, *scripts[0], *draws[0], c.first, lengths, group)});
    }

    struct Task {
        size_t plan;
        size_t g0;  // group of reel 0
        size_t g1;  // group of reel 1 (given reel 0's stop)
    };
    std::vector<Task> tasks;
    int64_t index = 0;
    for (size_t c = 0; c < plans.size(); ++c) {
        const ReelGroups& g = plans[c].groups;
        if (reelCount == 0) break;
        for (size_t a = 0; a < g[0][0].size(); ++a) {
            const size_t second = reelCount > 1 ? g[1][static_cast<size_t>(g[0][0][a].stop)].size() : 1;
            for (size_t b = 0; b < second; ++b, ++index)
                if (index % parts == part) tasks.push_back({c, a, b});
        }
    }

    std::atomic<size_t> nextTask{0};
    std::vector<ExactSums> partial(static_cast<size_t>(threads));
    std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
    const auto work = [&](size_t t) {
        try {
            CasinoFunc& e = *engines[t];
            ScriptedStops& script = *scripts[t];
            FixedDraw& draw = *draws[t];
            auto& st = e.getStatistics();
            ExactSums sums;
            int64_t pending = 0;
            std::vector<size_t> at(reelCount, 0);              // group index per reel
            std::vector<const StopGroup*> chosen(reelCount, nullptr);
            const auto groupsOf = [&](const ReelGroups& g, size_t r) -> const std::vector<StopGroup>& {
                return r == 0 ? g[0][0] : g[r][static_cast<size_t>(chosen[r - 1]->stop)];
            };
            for (size_t k = nextTask.fetch_add(1); k < tasks.size(); k = nextTask.fetch_add(1)) {
                const Task& task = tasks[k];
                const Plan& plan = plans[task.plan];
                const ReelGroups& g = plan.groups;
                draw.draw = plan.draw;
                std::fill(at.begin(), at.end(), 0);
                at[0] = task.g0;
                if (reelCount > 1) at[1] = task.g1;
                for (size_t r = 0; r < reelCount; ++r) chosen[r] = &groupsOf(g, r)[at[r]];
                while (true) {
                    int64_t weight = plan.weight;
                    int64_t members = 1;
                    for (size_t r = 0; r < reelCount; ++r) {
                        script.stops[r] = chosen[r]->stop;
                        weight *= chosen[r]->weight;
                        members *= chosen[r]->members;
                    }
                    script.next = 0;
                    e.setNumberOfFreeGamesLeft(0);
                    const int64_t before = st.baseMoney;
                    e.spinButtonClick(false);
                    sums.weightedWin += static_cast<__int128>(weight) * (st.baseMoney - before);
                    sums.weightedAward += static_cast<__int128>(weight) * e.getNumberOfFreeGames();
                    ++sums.evaluations;
                    sums.covered += members;
                    pending += members;
                    if (done && pending >= 4096) {
                        done->fetch_add(pending, std::memory_order_relaxed);
                        pending = 0;
                    }
                    // Odometer over the reels after the first two, the last reel fastest: a reel's
                    // groups depend on the stop of the reel before it.
                    size_t r = reelCount;
                    bool advanced = false;
                    while (r > 2) {
                        --r;
                        if (++at[r] < groupsOf(g, r).size()) {
                            advanced = true;
                            break;
                        }
                        at[r] = 0;
                    }
                    if (!advanced) break;
                    for (size_t q = r; q < reelCount; ++q) chosen[q] = &groupsOf(g, q)[at[q]];
                }
            }
            e.setNumberOfFreeGamesLeft(0);
            if (done) done->fetch_add(pending, std::memory_order_relaxed);
            partial[t] = sums;
        } catch (...) {
            errors[t] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < static_cast<size_t>(threads); ++t) pool.emplace_back(work, t);
    work(0);
    for (auto& th : pool) th.join();
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
    ExactSums total;
    for (const auto& p : partial) {
        total.weightedWin += p.weightedWin;
        total.weightedAward += p.weightedAward;
        total.evaluations += p.evaluations;
        total.covered += p.covered;
    }
    return total;
}

// ---- the per-line decomposition ---------------------------------------------------------------

constexpr size_t kMaxLineTable = size_t{1} << 23;  // cells of the line pay table
constexpr size_t kMaxRowsDecomposed = 60;
constexpr size_t kMaxDomain = 1000;

Growth growthOf(const CasinoFunc& e) {
    if (e.cinderline || e.cinderlineRunestones) return Growth::WholeReel;
    if (e.cinderlineTallreach || e.cinderlineTallreachTrident) return Growth::Block;
    return Growth::None;
}

int64_t growingWild(const CasinoFunc& e) { return e.WILD_INDICES.empty() ? 0 : *e.WILD_INDICES.rbegin(); }

// The scatter set the engine's scatterWin counts.
std::vector<int64_t> scatterSymbols(const CasinoFunc& e) {
    const auto& set = e.WILD_SCATTER_INDICES.empty() ? e.SCATTER_INDICES : e.WILD_SCATTER_INDICES;
    return {set.begin(), set.end()};
}

// Cells the evaluation empties (the engine's getViewWithoutCells), found on a probe screen.
std::vector<std::vector<bool>> blankedCells(CasinoFunc& e, size_t reels, size_t rows) {
    SlotFunc::View probe(reels, std::vector<int64_t>(rows, 0));
    const SlotFunc::View& seen = e.getViewWithoutCells(probe);
    std::vector<std::vector<bool>> blank(reels, std::vector<bool>(rows, false));
    for (size_t r = 0; r < reels && r < seen.size(); ++r)
        for (size_t k = 0; k < rows && k < seen[r].size(); ++k) blank[r][k] = seen[r][k] == SlotFunc::NO_SYMBOL_INDEX;
    return blank;
}


// Built through the engine's own spin: reel r's window is filled and shaped with the class's draw
// after the shaped window of reel r - 1 has been put on the screen.
Chain buildChain(CasinoFunc& e, ScriptedStops& script, FixedDraw& fixed, const ShapingClass& c,
                 const std::vector<int32_t>& lengths, const SlotFunc::Table& strips, bool freeGame) {
    const size_t reels = lengths.size();
    Chain chain;
    chain.draw = c.first;
    chain.weight = c.size;
    chain.windows.resize(reels);
    chain.next.resize(reels);
    chain.classOf.resize(reels);
    std::vector<std::map<std::vector<int64_t>, int32_t>> ids(reels);
    const auto intern = [&](size_t r, const std::vector<int64_t>& window) {
        const auto [at, added] = ids[r].emplace(window, static_cast<int32_t>(chain.windows[r].size()));
        if (added) chain.windows[r].push_back(window);
        return at->second;
    };
    std::vector<int32_t> drawn(reels, 0);
    fixed.draw = c.first;
    const auto spinFrom = [&](size_t r, int32_t q) {
        std::fill(script.stops.begin(), script.stops.end(), 0);
        script.stops[0] = q;
        script.next = 0;
        e.spin(strips, drawn, static_cast<int32_t>(r));
        // A free game's screen as singleFreeGame evaluates it.
        if (freeGame && (e.sunGaze || e.sunGazeTwo)) e.sunGazeTypeFreeSpinViewSubstitution(e.view);
        ++chain.spins;
        return intern(r, e.view[r]);
    };
    std::vector<int32_t> row(static_cast<size_t>(lengths[0]));
    for (int32_t q = 0; q < lengths[0]; ++q) row[static_cast<size_t>(q)] = spinFrom(0, q);
    chain.next[0].push_back(row);
    for (size_t r = 1; r < reels; ++r) {
        std::map<std::vector<int32_t>, int32_t> classes;
        const size_t before = chain.windows[r - 1].size();
        chain.classOf[r - 1].resize(before);
        row.assign(static_cast<size_t>(lengths[r]), 0);
        for (size_t w = 0; w < before; ++w) {
            e.view[r - 1] = chain.windows[r - 1][w];
            for (int32_t q = 0; q < lengths[r]; ++q) row[static_cast<size_t>(q)] = spinFrom(r, q);
            const auto [at, added] = classes.emplace(row, static_cast<int32_t>(chain.next[r].size()));
            if (added) chain.next[r].push_back(row);
            chain.classOf[r - 1][w] = at->second;
        }
    }
    chain.classOf[reels - 1].assign(chain.windows[reels - 1].size(), 0);
    return chain;
}




LinePays linePays(std::vector<std::unique_ptr<CasinoFunc>>& engines, std::vector<std::vector<int64_t>> domain) {
    LinePays lp;
    const size_t reels = domain.size();
    lp.domain = std::move(domain);
    lp.indexOf.resize(reels);
    for (size_t r = 0; r < reels; ++r)
        for (size_t d = 0; d < lp.domain[r].size(); ++d) lp.indexOf[r][lp.domain[r][d]] = static_cast<int32_t>(d);
    size_t total = 1;
    for (const auto& d : lp.domain) total *= d.size();

    // The engine's pay of every line (reel 0 the most significant digit); a line adds to the game
    // only what pays at least 1.
    std::vector<int64_t> pays(total);
    const size_t threads = engines.size();
    onThreads(threads, [&](size_t t) {
        CasinoFunc& e = *engines[t];
        SlotFunc::GameStatisticsList statistics;
        std::vector<int64_t> line(reels);
        for (size_t i = t; i < total; i += threads) {
            size_t rest = i;
            for (size_t r = reels; r-- > 0;) {
                line[r] = lp.domain[r][rest % lp.domain[r].size()];
                rest /= lp.domain[r].size();
            }
            statistics.clear();
            const int64_t w = e.lineWin(line, statistics, 0);
            pays[i] = w >= 1 ? w : 0;
        }
    });
    lp.evaluations = static_cast<int64_t>(total);

    // Classes from the last level back to the first.
    std::vector<int32_t> level(total);
    {
        std::map<int64_t, int32_t> ids;
        for (size_t i = 0; i < total; ++i) {
            const auto [at, added] = ids.emplace(pays[i], static_cast<int32_t>(lp.pay.size()));
            if (added) lp.pay.push_back(pays[i]);
            level[i] = at->second;
        }
    }
    lp.step.resize(reels);
    for (size_t k = reels; k-- > 0;) {
        const size_t width = lp.domain[k].size();
        const size_t prefixes = level.size() / width;
        std::vector<int32_t> below(prefixes);
        std::map<std::vector<int32_t>, int32_t> ids;
        std::vector<int32_t> tuple(width);
        for (size_t p = 0; p < prefixes; ++p) {
            for (size_t d = 0; d < width; ++d) tuple[d] = level[p * width + d];
            const auto [at, added] = ids.emplace(tuple, static_cast<int32_t>(lp.step[k].size()));
            if (added) lp.step[k].push_back(tuple);
            below[p] = at->second;
        }
        level.swap(below);
    }
    return lp;
}

// The walk's state, packed: the class for the next reel's shaping, the row of the reel's wild
// block (0: none, else row + 1), the line's cell on the reel (not final until the next reel's block
// is known) and the line class of the cells before it.
constexpr int kClassBits = 20, kRowBits = 6, kCellBits = 10, kLineBits = 28;
uint64_t packState(int32_t shapeClass, int32_t block, int32_t cell, int32_t line) {
    return static_cast<uint64_t>(shapeClass) | static_cast<uint64_t>(block + 1) << kClassBits |
           static_cast<uint64_t>(cell) << (kClassBits + kRowBits) |
           static_cast<uint64_t>(line) << (kClassBits + kRowBits + kCellBits);
}
struct State {
    int32_t shapeClass, block, cell, line;
};
State unpackState(uint64_t key) {
    State s;
    s.shapeClass = static_cast<int32_t>(key & ((uint64_t{1} << kClassBits) - 1));
    s.block = static_cast<int32_t>((key >> kClassBits) & ((uint64_t{1} << kRowBits) - 1)) - 1;
    s.cell = static_cast<int32_t>((key >> (kClassBits + kRowBits)) & ((uint64_t{1} << kCellBits) - 1));
    s.line = static_cast<int32_t>(key >> (kClassBits + kRowBits + kCellBits));
    return s;
}


ClassWalks classWalks(const Chain& chain, const LinePays& lp, const std::vector<std::vector<bool>>& blank,
                      Growth growth, int64_t wild, const std::vector<int32_t>& lengths, size_t rows) {
    const size_t reels = lengths.size();
    ClassWalks cw;
    cw.chain = &chain;
    cw.cells.resize(reels);
    for (size_t r = 0; r < reels; ++r) {
        for (const auto& window : chain.windows[r]) {
            std::vector<int64_t> seen(window);
            for (size_t k = 0; k < rows; ++k)
                if (blank[r][k]) seen[k] = SlotFunc::NO_SYMBOL_INDEX;
            const auto at = std::find(seen.begin(), seen.end(), wild);
            const bool holds = growth != Growth::None && at != seen.end();
            if (holds && growth == Growth::WholeReel) {
                for (size_t k = 0; k < rows && seen[k] != SlotFunc::NO_SYMBOL_INDEX; ++k) seen[k] = wild;
            }
            WindowCells wc;
            wc.firstWild = holds && growth == Growth::Block ? static_cast<int32_t>(at - seen.begin()) : -1;
            for (int64_t symbol : seen) wc.cells.push_back(lp.indexOf[r].at(symbol));
            cw.cells[r].push_back(std::move(wc));
        }
    }
    cw.moves.resize(reels);
    for (size_t r = 0; r < reels; ++r) {
        cw.moves[r].resize(chain.next[r].size());
        for (size_t c = 0; c < chain.next[r].size(); ++c) {
            cw.moves[r][c].resize(rows);
            for (size_t row = 0; row < rows; ++row) {
                std::map<std::array<int32_t, 3>, int64_t> summed;
                for (int32_t q = 0; q < lengths[r]; ++q) {
                    const int32_t w = chain.next[r][c][static_cast<size_t>(q)];
                    const WindowCells& wc = cw.cells[r][static_cast<size_t>(w)];
                    summed[{chain.classOf[r][static_cast<size_t>(w)], wc.firstWild, wc.cells[row]}] += q == 0 ? 2 : 1;
                }
                for (const auto& [key, weight] : summed) cw.moves[r][c][row].push_back({key[0], key[1], key[2], weight});
            }
        }
    }
    return cw;
}

bool nextTo(int32_t row, int32_t block) { return block >= 0 && row >= block - 1 && row <= block + 1; }

// The weighted pay of one payline over every combination of the class: sum of weight x pay.
__int128 walkLine(const ClassWalks& cw, const LinePays& lp, const std::vector<int32_t>& line, bool blocks,
                  int64_t wild) {
    const size_t reels = line.size();
    std::unordered_map<uint64_t, int64_t> now, after;
    const auto wildCell = [&](size_t r) { return lp.indexOf[r].at(wild); };
    for (const Move& m : cw.moves[0][0][static_cast<size_t>(line[0])]) {
        const int32_t block = blocks ? m.firstWild : -1;
        const int32_t cell = blocks && nextTo(line[0], block) ? wildCell(0) : m.cell;
        now[packState(m.nextClass, block, cell, 0)] += m.weight;
    }
    for (size_t r = 1; r < reels; ++r) {
        after.clear();
        after.reserve(now.size() * 4);
        const int32_t row = line[r];
        const int32_t rowBefore = line[r - 1];
        const int32_t wildHere = blocks ? wildCell(r) : -1;
        const int32_t wildBefore = blocks ? wildCell(r - 1) : -1;
        for (const auto& [key, weight] : now) {
            const State s = unpackState(key);
            const std::vector<int32_t>* steps = &lp.step[r - 1][static_cast<size_t>(s.line)];
            for (const Move& m : cw.moves[r][static_cast<size_t>(s.shapeClass)][static_cast<size_t>(row)]) {
                // This reel's block: its first wild, or higher where the block before spread into it.
                int32_t block = -1;
                if (blocks && m.firstWild >= 0) {
                    block = m.firstWild;
                    if (s.block >= 0) block = std::min(block, std::max(s.block - 1, 0));
                }
                const int32_t cellBefore = nextTo(rowBefore, block) ? wildBefore : s.cell;
                const int32_t cell = nextTo(row, s.block) || nextTo(row, block) ? wildHere : m.cell;
                after[packState(m.nextClass, block, cell, (*steps)[static_cast<size_t>(cellBefore)])] += weight * m.weight;
            }
        }
        now.swap(after);
    }
    __int128 sum = 0;
    for (const auto& [key, weight] : now) {
        const State s = unpackState(key);
        const int32_t last = lp.step[reels - 1][static_cast<size_t>(s.line)][static_cast<size_t>(s.cell)];
        sum += static_cast<__int128>(weight) * lp.pay[static_cast<size_t>(last)];
    }
    return sum;
}

int64_t gamesAwarded(CasinoFunc& e, const SlotFunc::ScatterTable& table, int32_t pending) {
    const int32_t saved = e.freeGamesNumber;
    e.freeGamesNumber = pending;
    e.freeGamesSetup(table);
    const int64_t award = int64_t{e.freeGamesNumber} - pending;
    e.freeGamesNumber = saved;
    return award;
}

// The weighted scatter pay of one class: a walk over the scatter counts so far (each capped at the
// most the engine counts), the pay of each count from the engine's scatterWin on a screen that shows
// just those scatters.
ScatterSums walkScatters(CasinoFunc& e, const Chain& chain, const std::vector<std::vector<bool>>& blank,
                         const std::vector<int32_t>& lengths, size_t rows, int64_t& evaluations, int32_t pending) {
    const std::vector<int64_t> symbols = scatterSymbols(e);
    if (symbols.empty()) return {};
    const int64_t cap = std::max<int64_t>(e.maxScattersOnScreen, 0) + 1;
    const size_t reels = lengths.size();
    const auto countsOf = [&](size_t r, const std::vector<int64_t>& window) {
        std::vector<int64_t> n(symbols.size(), 0);
        for (size_t k = 0; k < rows; ++k) {
            if (blank[r][k]) continue;
            const auto at = std::find(symbols.begin(), symbols.end(), window[k]);
            if (at != symbols.end()) ++n[static_cast<size_t>(at - symbols.begin())];
        }
        return n;
    };
    using Counts = std::vector<int64_t>;
    std::map<std::pair<int32_t, Counts>, int64_t> now, after;
    now[{0, Counts(symbols.size(), 0)}] = 1;
    for (size_t r = 0; r < reels; ++r) {
        after.clear();
        for (const auto& [key, weight] : now) {
            for (int32_t q = 0; q < lengths[r]; ++q) {
                const int32_t w = chain.next[r][static_cast<size_t>(key.first)][static_cast<size_t>(q)];
                Counts n = countsOf(r, chain.windows[r][static_cast<size_t>(w)]);
                for (size_t i = 0; i < n.size(); ++i) n[i] = std::min(n[i] + key.second[i], cap - 1);
                after[{chain.classOf[r][static_cast<size_t>(w)], std::move(n)}] += weight * (q == 0 ? 2 : 1);
            }
        }
        now.swap(after);
    }
    // The free cells of the screen, where the scatters of a count are put.
    std::vector<std::pair<size_t, size_t>> free;
    for (size_t r = 0; r < reels; ++r)
        for (size_t k = 0; k < rows; ++k)
            if (!blank[r][k]) free.emplace_back(r, k);
    std::map<Counts, std::pair<int64_t, int64_t>> payOf;  // pay and award of a count
    SlotFunc::View screen(reels, std::vector<int64_t>(rows, SlotFunc::NO_SYMBOL_INDEX));
    SlotFunc::ScatterTable table;
    ScatterSums sums;
    for (const auto& [key, weight] : now) {
        auto at = payOf.find(key.second);
        if (at == payOf.end()) {
            for (auto& column : screen) std::fill(column.begin(), column.end(), SlotFunc::NO_SYMBOL_INDEX);
            size_t next = 0;
            for (size_t i = 0; i < symbols.size(); ++i)
                for (int64_t j = 0; j < key.second[i]; ++j, ++next) {
                    if (next >= free.size()) throw std::logic_error("more scatters than free cells");
                    screen[free[next].first][free[next].second] = symbols[i];
                }
            table.assign(symbols.size(), {0, 0, 0});
            const int64_t pay = e.scatterWin(screen, table);
            at = payOf.emplace(key.second, std::make_pair(pay, gamesAwarded(e, table, pending))).first;
            ++evaluations;
        }
        sums.pay += static_cast<__int128>(weight) * at->second.first;
        sums.award += static_cast<__int128>(weight) * at->second.second;
    }
    return sums;
}

// The pay of one way of `count` reels of symbol k, as the all-ways evaluation pays it: nothing
// unless the paytable pays that count, the wild multiplier when a wild took part.
int64_t wayPay(const CasinoFunc& e, int32_t count, int64_t k, bool wild) {
    const auto& paytable = e.getPayTable();
    const int64_t row = static_cast<int64_t>(e.numberOfReels) - count;
    if (count < 0 || row < 0 || static_cast<size_t>(row) >= paytable.size() || k < 0 ||
        static_cast<size_t>(k) >= paytable[static_cast<size_t>(row)].size()) {
        return 0;
    }
    const int64_t pay = paytable[static_cast<size_t>(row)][static_cast<size_t>(k)];
    if (pay <= 0) return 0;
    return e.singleLineBet * (wild ? int64_t{e.wildInLineMultiplier} : 1) * pay;
}

// The symbols that can lead a way: every symbol but the scatters (wilds lead ways too).
std::vector<int64_t> wayCandidates(const CasinoFunc& e) {
    std::vector<int64_t> k;
    for (int64_t s = 0; s < static_cast<int64_t>(e.getSymbolNames().size()); ++s)
        if (!e.SCATTER_INDICES.count(s)) k.push_back(s);
    return k;
}

// The weighted all-ways pay of candidate k over every combination of the class. k pays when it
// shows on reel 0; its chain runs over the following reels that show k or a wild; a game pays
// (ways) x (pay of one way), the ways being the product of the chain reels' counts of k and wild
// cells (a cell of both wild kinds counts twice, a wild k's own cells count as both). A walk over
// the reels keeps, per class for the next reel's shaping and per whether a wild took part, the
// weighted sum of the ways so far; a chain that ends on a reel is paid there, the reels after it
// adding only their whole weight.
__int128 walkWays(const CasinoFunc& e, const Chain& chain, const std::vector<std::vector<bool>>& blank,
                  const std::vector<int32_t>& lengths, size_t rows, int64_t k) {
    const size_t reels = lengths.size();
    const auto wildWeight = [&](int64_t s) {
        return (e.WILD_INDICES.count(s) ? 1 : 0) + (e.WILD_SCATTER_INDICES.count(s) ? 1 : 0);
    };
    // Whole weight of the reels from r on.
    std::vector<__int128> tail(reels + 1, 1);
    for (size_t r = reels; r-- > 0;) tail[r] = tail[r + 1] * (lengths[r] + 1);
    std::map<std::pair<int32_t, bool>, __int128> now, after;
    now[{0, false}] = 1;
    __int128 sum = 0;
    for (size_t r = 0; r < reels; ++r) {
        after.clear();
        // Per class before, the stops summed by what they give the walk.
        std::map<int32_t, std::map<std::array<int32_t, 3>, int64_t>> moves;
        for (const auto& [key, ways] : now) {
            auto& summed = moves[key.first];
            if (summed.empty()) {
                for (int32_t q = 0; q < lengths[r]; ++q) {
                    const int32_t w = chain.next[r][static_cast<size_t>(key.first)][static_cast<size_t>(q)];
                    const auto& window = chain.windows[r][static_cast<size_t>(w)];
                    int32_t wilds = 0, own = 0;
                    for (size_t row = 0; row < rows; ++row) {
                        if (blank[r][row]) continue;
                        wilds += wildWeight(window[row]);
                        own += window[row] == k;
                    }
                    summed[{chain.classOf[r][static_cast<size_t>(w)], wilds, own}] += q == 0 ? 2 : 1;
                }
            }
            for (const auto& [move, weight] : summed) {
                const auto [nextClass, wilds, own] = move;
                // k leads only the ways of a screen whose reel 0 shows it.
                if (r == 0 && own == 0) continue;
                if (wilds == 0 && own == 0) {
                    sum += ways * weight * wayPay(e, static_cast<int32_t>(r), k, key.second) * tail[r + 1];
                    continue;
                }
                after[{nextClass, key.second || wilds > 0}] += ways * weight * (wilds + own);
            }
        }
        now.swap(after);
    }
    for (const auto& [key, ways] : now) sum += ways * wayPay(e, static_cast<int32_t>(reels), k, key.second);
    return sum;
}

bool fullScreenMultiplies(const CasinoFunc& e) { return e.zenithFlame || e.rangerPlay || e.rangerPlay27 || e.zenithFlame27; }

// What the full-screen multiplier adds over a class: a screen whose every cell shows one symbol
// pays its lines and scatters times the multiplier. Per symbol, a walk over the reels sums the
// weight of the stops whose windows show only that symbol; one such combination is played through
// the engine, whose win against its win before the multiplier gives what each adds.
__int128 fullScreenExtra(CasinoFunc& e, ScriptedStops& script, FixedDraw& fixed, const Chain& chain,
                         const std::vector<int32_t>& lengths, int64_t& evaluations) {
    const size_t reels = lengths.size();
    __int128 sum = 0;
    for (int64_t f = 0; f < static_cast<int64_t>(e.getSymbolNames().size()); ++f) {
        struct Reach {
            int64_t weight = 0;
            std::vector<int32_t> stops;  // one combination that gets here
        };
        std::map<int32_t, Reach> now{{0, Reach{1, {}}}}, after;
        for (size_t r = 0; r < reels && !now.empty(); ++r) {
            after.clear();
            for (const auto& [shapeClass, reach] : now) {
                for (int32_t q = 0; q < lengths[r]; ++q) {
                    const int32_t w = chain.next[r][static_cast<size_t>(shapeClass)][static_cast<size_t>(q)];
                    const auto& window = chain.windows[r][static_cast<size_t>(w)];
                    if (std::any_of(window.begin(), window.end(), [f](int64_t cell) { return cell != f; })) continue;
                    Reach& next = after[chain.classOf[r][static_cast<size_t>(w)]];
                    if (next.weight == 0) {
                        next.stops = reach.stops;
                        next.stops.push_back(q);
                    }
                    next.weight += reach.weight * (q == 0 ? 2 : 1);
                }
            }
            now.swap(after);
        }
        for (const auto& [shapeClass, reach] : now) {
            script.stops = reach.stops;
            script.next = 0;
            fixed.draw = chain.draw;
            e.setNumberOfFreeGamesLeft(0);
            const int64_t before = e.getStatistics().baseMoney;
            e.spinButtonClick(false);
            ++evaluations;
            const int64_t win = e.getStatistics().baseMoney - before;
            sum += static_cast<__int128>(reach.weight) * (win - e.getSpinData().cleanWin);
        }
    }
    e.setNumberOfFreeGamesLeft(0);
    return sum;
}

bool decomposableShape(const CasinoFunc& e, const SlotFunc::Table& reels) {
    if (reels.empty() || e.numberOfReels != static_cast<int32_t>(reels.size())) return false;
    if (e.view.size() != reels.size()) return false;
    const size_t rows = e.view[0].size();
    if (rows == 0 || rows > kMaxRowsDecomposed) return false;
    for (const auto& column : e.view)
        if (column.size() != rows) return false;
    // The walks' weights (products of the stops' weights, times a class size) fit 62 bits.
    long double combinations = 100;
    for (const auto& strip : reels) {
        if (strip.empty()) return false;
        combinations *= static_cast<long double>(strip.size() + 1);
    }
    if (combinations > 0x1p62L) return false;
    for (const auto& line : e.getLines()) {
        if (line.size() < reels.size()) return false;
        for (size_t r = 0; r < reels.size(); ++r)
            if (line[r] < 0 || static_cast<size_t>(line[r]) >= rows) return false;
    }
    return true;
}

bool decomposableWays(const CasinoFunc& e) {
    // All ways: no wild growth, and no screen with so many ways that the engine's count saturates
    // (a cell counts at most three times: as k and as a wild of each kind).
    if (growthOf(e) != Growth::None) return false;
    long double most = 1;
    for (const auto& column : e.view) most *= 3.0L * static_cast<long double>(column.size());
    return most <= static_cast<long double>(INT32_MAX);
}

bool chainFitsWalk(const Chain& chain) {
    for (const auto& level : chain.next)
        if (level.size() >= (size_t{1} << kClassBits)) return false;
    return true;
}

bool decomposableRules(const CasinoFunc& e) {
    if (e.allLines && !decomposableWays(e)) return false;
    return !e.volleyFlash && !e.cinderlineWilds && !e.fateAndFeralWilds && !e.sparkComets;
}

// The line pay classes over every cell the evaluation can show on each reel; nothing when the
// tables outgrow the packed walk.
std::optional<LinePays> paylinePays(Workers& workers, const std::vector<Chain>& chains,
                                    const std::vector<std::vector<bool>>& blank, Growth growth, int64_t wild,
                                    size_t rows) {
    const size_t reels = blank.size();
    std::vector<std::set<int64_t>> seen(reels);
    for (const Chain& chain : chains)
        for (size_t r = 0; r < reels; ++r)
            for (const auto& window : chain.windows[r])
                for (size_t k = 0; k < rows; ++k) seen[r].insert(blank[r][k] ? SlotFunc::NO_SYMBOL_INDEX : window[k]);
    std::vector<std::vector<int64_t>> domain;
    size_t table = 1;
    for (size_t r = 0; r < reels; ++r) {
        if (growth != Growth::None) seen[r].insert(wild);
        if (seen[r].size() >= kMaxDomain || seen[r].size() >= (size_t{1} << kCellBits)) return std::nullopt;
        table *= seen[r].size();
        if (table > kMaxLineTable) return std::nullopt;
        domain.emplace_back(seen[r].begin(), seen[r].end());
    }
    LinePays lp = linePays(workers.engines, std::move(domain));
    for (const auto& level : lp.step)
        if (level.size() >= (size_t{1} << kLineBits)) return std::nullopt;
    return lp;
}

// The decomposed sums, or nothing when the game's tables outgrow the packed walk.
std::optional<ExactSums> enumerateByParts(Workers& workers, const std::vector<ShapingClass>& classes) {
    CasinoFunc& first = *workers.engines.front();
    const size_t reels = first.getBaseGameReels().size();
    const size_t rows = first.view[0].size();
    std::vector<int32_t> lengths;
    for (const auto& strip : first.getBaseGameReels()) lengths.push_back(static_cast<int32_t>(strip.size()));
    const Growth growth = growthOf(first);
    const int64_t wild = growingWild(first);
    const auto blank = blankedCells(first, reels, rows);
    for (ScriptedStops* script : workers.scripts) script->stops.assign(reels, 0);

    ExactSums sums;
    const size_t threads = workers.engines.size();
    std::vector<Chain> chains(classes.size());
    std::atomic<size_t> nextClass{0};
    onThreads(threads, [&](size_t t) {
        for (size_t c = nextClass.fetch_add(1); c < classes.size(); c = nextClass.fetch_add(1))
            chains[c] = buildChain(*workers.engines[t], *workers.scripts[t], *workers.draws[t], classes[c], lengths,
                                   workers.engines[t]->baseReels, false);
    });
    for (const Chain& chain : chains) {
        sums.evaluations += chain.spins;
        if (!chainFitsWalk(chain)) return std::nullopt;
    }

    const auto& paylines = first.getLines();
    const std::vector<int64_t> candidates = first.allLines ? wayCandidates(first) : std::vector<int64_t>{};
    LinePays lp;
    std::vector<ClassWalks> walks;
    if (!first.allLines) {
        auto tables = paylinePays(workers, chains, blank, growth, wild, rows);
        if (!tables) return std::nullopt;
        lp = std::move(*tables);
        sums.evaluations += lp.evaluations;
        for (const Chain& chain : chains) walks.push_back(classWalks(chain, lp, blank, growth, wild, lengths, rows));
    }

    // Tasks: per class its scatter walk, then a walk per payline (or per way candidate).
    const size_t perClass = 1 + (first.allLines ? candidates.size() : paylines.size());
    const size_t tasks = classes.size() * perClass;
    std::atomic<size_t> nextTask{0};
    std::vector<__int128> partial(threads, 0);
    std::vector<int64_t> scatterEvaluations(threads, 0);
    std::vector<__int128> awards(threads, 0);
    onThreads(threads, [&](size_t t) {
        CasinoFunc& e = *workers.engines[t];
        std::vector<int32_t> line(reels);
        for (size_t k = nextTask.fetch_add(1); k < tasks; k = nextTask.fetch_add(1)) {
            const size_t c = k / perClass;
            const size_t i = k % perClass;
            __int128 sum;
            if (i == 0) {
                const ScatterSums s = walkScatters(e, chains[c], blank, lengths, rows, scatterEvaluations[t], 0);
                sum = s.pay;
                awards[t] += s.award * chains[c].weight;
            } else if (e.allLines) {
                sum = walkWays(e, chains[c], blank, lengths, rows, candidates[i - 1]);
            } else {
                for (size_t r = 0; r < reels; ++r) line[r] = paylines[i - 1][r];
                sum = walkLine(walks[c], lp, line, growth == Growth::Block, wild);
            }
            partial[t] += sum * chains[c].weight;
        }
    });
    for (size_t t = 0; t < threads; ++t) {
        sums.weightedWin += partial[t];
        sums.weightedAward += awards[t];
        sums.evaluations += scatterEvaluations[t];
    }
    if (fullScreenMultiplies(first)) {
        for (const Chain& chain : chains)
            sums.weightedWin += chain.weight * fullScreenExtra(first, *workers.scripts[0], *workers.draws[0], chain,
                                                               lengths, sums.evaluations);
    }
    sums.covered = exactEvaluations(first);
    return sums;
}

}  // namespace detail

using namespace detail;

bool decomposable(const CasinoFunc& e) { return decomposableRules(e) && decomposableShape(e, e.getBaseGameReels()); }

ExactSums enumerateBaseGame(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads,
                            int64_t part, int64_t parts, std::atomic<int64_t>* done, ExactMethod method) {
    Workers workers = makeWorkers(settings, seed, threads);
    if (method == ExactMethod::Fastest && decomposable(*workers.engines.front())) {
        // The decomposition is quick: every process forms it (so all of them know whether it
        // applies) and only the one with part 0 hands its sums on.
        if (auto sums = enumerateByParts(workers, shapingClasses(*workers.engines.front()))) {
            if (part != 0) return {};
            if (done) done->fetch_add(sums->covered, std::memory_order_relaxed);
            return *sums;
        }
        // The engines were driven step by step: the games start from fresh ones.
        workers = makeWorkers(settings, seed, threads);
    }
    return enumerateByEngine(workers, part, parts, done, method != ExactMethod::EveryCombination);
}

ExactResult exactResult(const CasinoFunc& e, const ExactSums& sums, double seconds) {
    ExactResult r;
    r.classes = static_cast<int32_t>(shapingClasses(e).size());
    long double denominator = 100.0L;  // shaping draws
    r.combinations = 1;
    for (const auto& strip : e.getBaseGameReels()) {
        denominator *= static_cast<long double>(strip.size() + 1);
        r.combinations *= static_cast<int64_t>(strip.size());
    }
    r.expectedWin = static_cast<long double>(sums.weightedWin) / denominator;
    r.rtp = e.totalBet == 0 ? 0.0 : static_cast<double>(r.expectedWin / static_cast<long double>(e.totalBet));
    r.evaluations = sums.evaluations;
    r.seconds = seconds;
    return r;
}

}  // namespace orv::sim
