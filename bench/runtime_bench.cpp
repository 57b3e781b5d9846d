// Cost of one engine frame: 1,000 active objects, each with a sprite and a running tween, input
// dispatch installed, the frame's draw list collected by the headless renderer. Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include "demo/RuntimeDemo.hpp"
#include "rt/Engine.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/render/SceneWalk.hpp"

namespace {

void BM_FrameThousandTweenedSprites(benchmark::State& state) {
    rt::Engine engine;
    rt::HeadlessRenderer renderer;
    engine.setRenderer(&renderer);
    rt::PointerInput::install(engine.world());
    rt::demo::buildSpriteField(engine.world(), int(state.range(0)));
    engine.runFrames(2);
    for (auto _ : state) {
        engine.step();
        benchmark::DoNotOptimize(renderer.frame().items.size());
    }
    state.counters["items"] = double(renderer.frame().items.size());
}
BENCHMARK(BM_FrameThousandTweenedSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The draw list alone (scene walk, sorting), without the frame's other phases.
void BM_CollectDrawList(benchmark::State& state) {
    rt::Engine engine;
    rt::demo::buildSpriteField(engine.world(), int(state.range(0)));
    engine.runFrames(2);
    rt::DrawList list;
    for (auto _ : state) {
        rt::collectDrawList(engine.world(), list);
        benchmark::DoNotOptimize(list.items.data());
    }
}
BENCHMARK(BM_CollectDrawList)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
