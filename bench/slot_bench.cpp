// Cost of one frame of the slot screen while all five reels of a 3x5 game spin: every symbol
// moving and wrapping, the reels' speed updates, the draw list collected by the headless renderer.
// The reels are kept running in the before-reply mode (the wrapper's beforeRequestFakeSpin), in
// which symbols wrap without ever stopping. Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/Engine.hpp"
#include "rt/Log.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/ReelsWrapperComponent.hpp"
#include "slot/SlotMain.hpp"
#include "slot/SymbolComponent.hpp"
#include "slot/scenes/SlotScenes.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

namespace {

class Announce : public rt::Component {
public:
    std::string name;

protected:
    void start() override { SlotUICallbacks::SetOnPreloadData(name); }
};

void BM_FrameAllReelsSpinning(benchmark::State& state) {
    rt::setLogSink([](rt::LogLevel, std::string_view) {});
    UserPrefs::useInMemory();
    UserPrefs::Bet.set(100);
    UserPrefs::SlotId.set(int(state.range(0)));
    rt::Engine engine;
    rt::HeadlessRenderer renderer;
    engine.setRenderer(&renderer);
    registerSlotScenes(engine.scenes());
    for (const char* n : {"SlotUI", "CasinoLobbyLevel"})
        engine.scenes().registerScene(n, [n](rt::Scene& s) { s.createObject(n).addComponent<Announce>().name = n; });
    engine.scenes().loadScene(kSlotSceneName);
    engine.runFrames(12);
    rt::GameObject* camera = engine.world().find("MainCamera");
    ReelsGenerationHelper* b = camera ? camera->getComponent<ReelsGenerationHelper>() : nullptr;
    if (b == nullptr) {
        state.SkipWithError("slot not set up");
        return;
    }
    SlotUICallbacks::SetOnSpinBeforeApiRequest(
        [](std::int64_t, std::int32_t, std::int64_t, std::int32_t, const std::string&, const std::string&) {}, false);
    engine.runFrames(3);
    SpinResponse reply;
    SlotUICallbacks::SetOnSpinClick(SlotState::State::Idle, SlotState::State::Spinning, &reply);
    engine.runFrames(64);  // the last reel has started, the first has not stopped yet
    b->reelsWrapperComponent->beforeRequestFakeSpin = true;
    engine.runFrames(5);
    int spinning = 0;
    for (rt::ObjectId id : b->listOfReels)
        for (rt::GameObject* s : engine.world().get(id)->children()) spinning += s->getComponent<SymbolComponent>()->isSpinning;
    for (auto _ : state) {
        engine.step();
        benchmark::DoNotOptimize(renderer.frame().items.size());
    }
    state.counters["spinning_symbols"] = spinning;
    state.counters["items"] = double(renderer.frame().items.size());
    SlotUICallbacks::reset();
    rt::setLogSink({});
}
// Slot ids: 1 (3x5), 9 (the 3-4-5-4-3 pyramid).
BENCHMARK(BM_FrameAllReelsSpinning)->Arg(1)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
