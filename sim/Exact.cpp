#include "sim/Exact.hpp"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <streambuf>
#include <thread>

#include "SlotFunc/SimulationSupport.hpp"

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

// The engine's generator replaced by the stops of the combination being played.
class ScriptedStops : public SlotFunc::helper::MersenneTwister {
public:
    ScriptedStops() : MersenneTwister(0) {}
    std::vector<int32_t> stops;
    size_t next = 0;
    int32_t Next(int32_t maxValue) override {
        if (next >= stops.size()) throw std::logic_error("the enumerated game drew more stops than it has reels");
        const int32_t s = stops[next++];
        if (s > maxValue) throw std::logic_error("an enumerated stop lies beyond its strip");
        return s;
    }
};

// The shaping source fixed on the representative of a class.
class FixedDraw : public SlotFunc::helper::Random {
public:
    int32_t draw = 0;
    int32_t Next() override { return draw; }
    int32_t Next(int32_t) override { return draw; }
    int32_t Next(int32_t, int32_t) override { return draw; }
    double NextDouble() override { return 0.0; }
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

namespace {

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

}  // namespace

ExactSums enumerateBaseGame(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads,
                            int64_t part, int64_t parts, std::atomic<int64_t>* done, bool groupWindows) {
    threads = std::max(threads, 1);
    std::vector<std::unique_ptr<CasinoFunc>> engines;
    for (int32_t t = 0; t < threads; ++t) {
        engines.push_back(std::make_unique<CasinoFunc>(static_cast<int32_t>(seed)));
        quietSetup(*engines.back(), settings);
    }
    std::vector<ScriptedStops*> scripts;
    std::vector<FixedDraw*> draws;
    for (auto& engine : engines) {
        auto scripted = std::make_unique<ScriptedStops>();
        scripts.push_back(scripted.get());
        engine->setPRNG(std::move(scripted));
        auto fixed = std::make_unique<FixedDraw>();
        draws.push_back(fixed.get());
        engine->setShouldBeAWInRandom(std::move(fixed));
        engine->bruteForce = false;
        engine->setNumberOfFreeGamesLeft(0);
    }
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
        total.evaluations += p.evaluations;
        total.covered += p.covered;
    }
    return total;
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
