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

struct Task {
    size_t shapingClass;
    int32_t s0;
    int32_t s1;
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

ExactSums enumerateBaseGame(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads,
                            int64_t part, int64_t parts, std::atomic<int64_t>* done) {
    threads = std::max(threads, 1);
    std::vector<std::unique_ptr<CasinoFunc>> engines;
    for (int32_t t = 0; t < threads; ++t) {
        engines.push_back(std::make_unique<CasinoFunc>(static_cast<int32_t>(seed)));
        quietSetup(*engines.back(), settings);
    }
    const CasinoFunc& first = *engines.front();
    const auto classes = shapingClasses(first);
    const auto& reels = first.getBaseGameReels();
    const size_t reelCount = reels.size();
    std::vector<int32_t> lengths;
    for (const auto& strip : reels) lengths.push_back(static_cast<int32_t>(strip.size()));
    for (int32_t L : lengths)
        if (L == 0) return {};  // an empty strip cannot be spun

    std::vector<Task> tasks;
    const int32_t l0 = reelCount > 0 ? lengths[0] : 1;
    const int32_t l1 = reelCount > 1 ? lengths[1] : 1;
    int64_t index = 0;
    for (size_t c = 0; c < classes.size(); ++c)
        for (int32_t a = 0; a < l0; ++a)
            for (int32_t b = 0; b < l1; ++b, ++index)
                if (index % parts == part) tasks.push_back({c, a, b});

    std::atomic<size_t> nextTask{0};
    std::vector<ExactSums> partial(static_cast<size_t>(threads));
    std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
    const auto work = [&](size_t t) {
        try {
            CasinoFunc& e = *engines[t];
            auto scripted = std::make_unique<ScriptedStops>();
            ScriptedStops& script = *scripted;
            e.setPRNG(std::move(scripted));
            auto fixed = std::make_unique<FixedDraw>();
            FixedDraw& draw = *fixed;
            e.setShouldBeAWInRandom(std::move(fixed));
            e.bruteForce = false;
            auto& st = e.getStatistics();
            script.stops.assign(reelCount, 0);
            ExactSums sums;
            int64_t pending = 0;
            for (size_t k = nextTask.fetch_add(1); k < tasks.size(); k = nextTask.fetch_add(1)) {
                const Task& task = tasks[k];
                draw.draw = classes[task.shapingClass].first;
                const int64_t classWeight = classes[task.shapingClass].size;
                std::vector<int32_t>& s = script.stops;
                std::fill(s.begin(), s.end(), 0);
                if (reelCount > 0) s[0] = task.s0;
                if (reelCount > 1) s[1] = task.s1;
                while (true) {
                    int64_t weight = classWeight;
                    for (int32_t v : s) weight *= (v == 0 ? 2 : 1);
                    script.next = 0;
                    e.setNumberOfFreeGamesLeft(0);
                    const int64_t before = st.baseMoney;
                    e.spinButtonClick(false);
                    sums.weightedWin += static_cast<__int128>(weight) * (st.baseMoney - before);
                    ++sums.evaluations;
                    if (done && ++pending == 4096) {
                        done->fetch_add(pending, std::memory_order_relaxed);
                        pending = 0;
                    }
                    // Odometer over the reels after the first two.
                    size_t r = 2;
                    for (; r < reelCount; ++r) {
                        if (++s[r] < lengths[r]) break;
                        s[r] = 0;
                    }
                    if (r >= reelCount) break;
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
