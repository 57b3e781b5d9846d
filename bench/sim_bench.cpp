// Games per second of the bare engine loop and of the simulator's runs (one thread, every core),
// for a payline title and an all-ways title. items_per_second is games per second.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <thread>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/SimulationSupport.hpp"
#include "sim/Exact.hpp"
#include "sim/Runner.hpp"
#include "sim/Titles.hpp"

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

SlotFunc::CasinoSettings titleSettings(const char* name, const char* generations) {
    SlotFunc::CasinoSettings s;
    const auto* title = orv::sim::findTitle(name);
    orv::sim::applyTitle(s, *title);
    s.pFolder(std::string(ORVANTA_BENCH_ASSETS_DIR) + "/" + std::string(title->folder));
    s.pGenerations(generations);
    s.pProgress("x");
    return s;
}

const char* const kTitles[] = {"JadeCodex", "OmnipathFruits"};

// The engine alone: count, charge, spin, as the engine's simulation loop does.
void BM_EngineLoop(benchmark::State& state) {
    SlotFunc::CasinoFunc e(1);
    orv::sim::quietSetup(e, titleSettings(kTitles[state.range(0)], "0"));
    auto& st = e.getStatistics();
    for (auto _ : state) {
        st.totalNumberOfGames += 1;
        st.lostMoney += e.totalBet;
        e.spinButtonClick(false);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kTitles[state.range(0)]);
}
BENCHMARK(BM_EngineLoop)->Arg(0)->Arg(1);

// A whole simulator run of 2m games (set-up, rounds, merging, report) on range(1) threads.
void BM_SimulatorRun(benchmark::State& state) {
    const int32_t threads = state.range(1) == 0 ? static_cast<int32_t>(std::thread::hardware_concurrency())
                                                : static_cast<int32_t>(state.range(1));
    const int64_t games = 2000000LL * (threads > 1 ? 4 : 1);
    orv::sim::RunOptions o;
    o.settings = titleSettings(kTitles[state.range(0)], std::to_string(games).c_str());
    o.threads = threads;
    o.streams = threads;
    o.seed = 1;
    o.progressBar = false;
    NullBuffer buffer;
    std::ostream sink(&buffer);
    SlotFunc::simulation::ScopedOutput quiet(sink);
    for (auto _ : state) {
        const auto result = orv::sim::run(o);
        benchmark::DoNotOptimize(result.totals.statistics.wonMoney);
    }
    state.SetItemsProcessed(state.iterations() * games);
    state.SetLabel(std::string(kTitles[state.range(0)]) + " x" + std::to_string(threads));
}
BENCHMARK(BM_SimulatorRun)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
