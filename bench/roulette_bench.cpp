// Cost of one frame of the roulette screen while the ball runs: the wheel turning, the ball's
// run, every table spot's tap check, the level screen beside it, the countdown, the socket's
// per-frame delivery (a scripted peer, so no network) and the draw list collected by the headless
// renderer. A ball that lands is launched again, so every measured frame has the ball running.
// Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ScriptedWebSocket.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "protocol/RouletteRecords.hpp"
#include "roulette/RouletteServices.hpp"
#include "roulette/RouletteWheelSpinAnimationComponent.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/Engine.hpp"
#include "rt/Log.hpp"
#include "rt/SceneManager.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "state/UserPrefs.hpp"

namespace {

void BM_RouletteFrameBallRunning(benchmark::State& state) {
  rt::setLogSink([](rt::LogLevel, std::string_view) {});
  UserPrefs::useInMemory();
  UserPrefs::Bet.set(100);
  UserPrefs::Money.set("100000");
  UserPrefs::UserId.set(7);
  platform::ScriptedWebSocket* peer = nullptr;
  RouletteServices::makeSocket = [&peer] {
    auto s = std::make_unique<platform::ScriptedWebSocket>();
    peer = s.get();
    return s;
  };
  rt::Engine engine;
  rt::HeadlessRenderer renderer;
  engine.setRenderer(&renderer);
  registerRouletteScenes(engine.scenes());
  registerPlayScenes(engine.scenes());
  engine.scenes().loadSceneNow(kRouletteSceneName);
  engine.runFrames(3);
  if (peer == nullptr) {
    state.SkipWithError("no socket");
    return;
  }
  peer->accept();
  RouletteSendSocketData place;
  place.RoundType = 1;
  place.TimeInterval = 15;
  peer->pushText(toJson(place));
  RouletteSendSocketData spin;
  spin.RoundType = 2;
  spin.TimeInterval = 12;
  spin.RouletteNumber = 17;
  spin.Seeds = {20, 30};
  spin.WinHistory = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17};
  peer->pushText(toJson(spin));
  engine.runFrames(2);
  auto* wheel = engine.world().findObjectOfType<RouletteWheelSpinAnimationComponent>();
  if (wheel == nullptr || !wheel->spinNow) {
    state.SkipWithError("the ball does not run");
    return;
  }
  engine.runFrames(60);
  for (auto _ : state) {
    if (!wheel->spinNow) wheel->NewSpin(17);
    engine.step();
  }
  state.counters["objects"] = double(engine.world().allObjects(false).size());
  RouletteServices::reset();
}
BENCHMARK(BM_RouletteFrameBallRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
