// Base-game spins per second of the slot engine on the small fixture games: a 5x3 game of ten
// paylines with a wild and a scatter, and a 5x3 all-ways game. Free games are off so that every
// iteration is one base spin.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SlotFunc/CasinoFunc.hpp"

namespace {

std::unique_ptr<SlotFunc::CasinoFunc> engineFor(const std::string& fixture, bool allLines) {
    auto engine = std::make_unique<SlotFunc::CasinoFunc>(5489);
    engine->setLogSink([](const std::string&) {});
    engine->setResourceFolderOverride(std::string(ORVANTA_BENCH_FIXTURES_DIR) + "/engine/" + fixture + "/");
    SlotFunc::CasinoSettings settings;
    settings.pFlintSpray(true);
    settings.pFreeOff(true);
    settings.pAllLines(allLines);
    settings.pBaseReelsSheetName("BaseReels");
    settings.pFreeReelsSheetName("FreeSpinsReels");
    engine->SetupGame(settings, false);
    return engine;
}

void spins(benchmark::State& state, const char* fixture, bool allLines) {
    auto engine = engineFor(fixture, allLines);
    for (auto _ : state) {
        engine->spinButtonClick(false);
        benchmark::DoNotOptimize(engine->getSpinWin());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PaylineBaseSpin(benchmark::State& state) { spins(state, "paylines", false); }
void BM_AllWaysBaseSpin(benchmark::State& state) { spins(state, "allways", true); }

}  // namespace

BENCHMARK(BM_PaylineBaseSpin);
BENCHMARK(BM_AllWaysBaseSpin);
BENCHMARK_MAIN();
