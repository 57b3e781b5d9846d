// Base-game spins per second of the slot engine on the small fixture games: a 5x3 game of ten
// paylines with a wild and a scatter, and a 5x3 all-ways game; and on a shipped title of the same
// shape as the first (MageLedger: its strips pay far less often than the fixture's four-symbol
// ones). Free games are off so that every iteration is one base spin.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SlotFunc/CasinoFunc.hpp"

namespace {

std::unique_ptr<SlotFunc::CasinoFunc> engineFor(const std::string& folder, bool allLines, bool shipped) {
    auto engine = std::make_unique<SlotFunc::CasinoFunc>(5489);
    engine->setLogSink([](const std::string&) {});
    engine->setResourceFolderOverride(shipped ? std::string(ORVANTA_BENCH_ASSETS_DIR) + "/GameSettings/" + folder + "/"
                                              : std::string(ORVANTA_BENCH_FIXTURES_DIR) + "/engine/" + folder + "/");
    SlotFunc::CasinoSettings settings;
    if (shipped) {
        settings.pMageLedger(true);
    } else {
        settings.pFlintSpray(true);
    }
    settings.pFreeOff(true);
    settings.pAllLines(allLines);
    settings.pBaseReelsSheetName("BaseReels");
    settings.pFreeReelsSheetName("FreeSpinsReels");
    engine->SetupGame(settings, false);
    return engine;
}

void spins(benchmark::State& state, const char* folder, bool allLines, bool shipped = false) {
    auto engine = engineFor(folder, allLines, shipped);
    for (auto _ : state) {
        engine->spinButtonClick(false);
        benchmark::DoNotOptimize(engine->getSpinWin());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PaylineBaseSpin(benchmark::State& state) { spins(state, "paylines", false); }
void BM_AllWaysBaseSpin(benchmark::State& state) { spins(state, "allways", true); }
void BM_MageLedgerBaseSpin(benchmark::State& state) { spins(state, "MageLedgerCSV", false, true); }

}  // namespace

BENCHMARK(BM_PaylineBaseSpin);
BENCHMARK(BM_AllWaysBaseSpin);
BENCHMARK(BM_MageLedgerBaseSpin);
BENCHMARK_MAIN();
