// A headless slot screen for the play tests: "SlotUI" and "CasinoLobbyLevel" loaded from their
// builders on a 60 Hz scripted clock, memory stores, a scripted HTTP client, and a stand-in for
// the reel controller that answers the hub the way the slot scene does (engine spin -> report,
// reply -> reels stop -> end of spin).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/ScriptedHttpClient.hpp"
#include "play/CasinoLevelMain.hpp"
#include "play/PlayServices.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "rt/Engine.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

namespace playtest {

using State = SlotState::State;

// Answers the hub like the reel controller: a spin request reports a fixed outcome at once; the
// applied reply ends the spin after `stopSeconds` (the reels stopping).
struct FakeReels {
  rt::World* world = nullptr;
  std::int64_t win = 0;
  double stopSeconds = 0.3;
  int spinRequests = 0;
  int spinEnds = 0;
  std::vector<std::pair<State, State>> clicks;
  std::shared_ptr<HandleSlotDataModel> model = std::make_shared<HandleSlotDataModel>();
  // Writes the spin's model before its end is announced (which free-spin pop-up it opens).
  std::function<void(HandleSlotDataModel&)> shapeModel;
  rt::ConnectionBag bag;

  void attach(rt::World& w) {
    world = &w;
    bag += SlotUICallbacks::Slot_OnSpinBeforeApiRequest.connect(
        [this](const SlotUICallbacks::OnSpinBeforeApiRequestCallback& report, bool) {
          ++spinRequests;
          model = std::make_shared<HandleSlotDataModel>();
          report(win, -1, 0, 0, "[[1,2,3]]", "");
        });
    bag += SlotUICallbacks::Slot_OnSpinClick.connect([this](State p, State c, const SpinResponse* reply) {
      clicks.emplace_back(p, c);
      if (reply == nullptr || p != State::Idle || c != State::Spinning) return;
      auto kept = std::make_shared<SpinResponse>(*reply);
      world->tweens().delayedCall(stopSeconds, [this, kept] {
        ++spinEnds;
        model->lastReelAnimationEnded = true;
        if (shapeModel) shapeModel(*model);
        SlotUICallbacks::SetOnSpinEnd(kept->data.spin.userData.current_win,
                                      kept->data.spin.freeSpins.number_of_free_spins_left, model, {}, nullptr, false,
                                      0, true, true, false, [] { SlotUICallbacks::SetOnEnableSpinButton(); },
                                      kept.get());
      });
    });
  }
};

inline std::string spinReplyJson(const std::string& money, const std::string& moneyBefore, std::int64_t currentWin,
                                 const std::string& extraUser = "", const std::string& level = "",
                                 int freeSpinsLeft = 0) {
  return R"({"status":"200","data":{"spin":{"userData":{"money":")" + money + R"(","money_before":")" +
         moneyBefore + R"(","current_win":)" + std::to_string(currentWin) +
         R"(,"level":3,"rank":"R","rank_global":"G","experience":"40","experience_before":"20",)"
         R"("experience_total":"100","experience_total_before":"100")" +
         (extraUser.empty() ? "" : "," + extraUser) + R"(},"levelData":{)" + level +
         R"(},"freeSpins":{"number_of_free_spins_left":)" + std::to_string(freeSpinsLeft) + "}}}}";
}

class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SlotUICallbacks::reset();
    SlotEventData::reset();
    PlayServices::reset();
    Api::resetForTests();
    UserPrefs::use(store, credentials);
    Api::configure({&http, &engine.world(), {"device-1", "SER", "Test", "T-1", "Handheld"}});
    engine.setFrameBeginHook([this] { http.pump(); });
    UserPrefs::Money.set("100000");
    UserPrefs::Rank.set("R");
    registerPlayScenes(engine.scenes());
  }
  void TearDown() override {
    reels.bag.clear();
    SlotUICallbacks::reset();
    SlotEventData::reset();
    PlayServices::reset();
    Api::resetForTests();
    UserPrefs::useInMemory();
  }

  // Loads both companion scenes and lets their components start.
  void loadScreens() {
    engine.scenes().loadSceneNow("SlotUI", rt::LoadSceneMode::Additive);
    engine.scenes().loadSceneNow("CasinoLobbyLevel", rt::LoadSceneMode::Additive);
    engine.step();
    main = SlotsUIMain::find();
    level = CasinoLevelMain::find();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(level, nullptr);
    reels.attach(engine.world());
  }

  rt::GameObject& object(const char* name) {
    rt::GameObject* o = engine.world().findIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string textOf(const char* name) { return object(name).getComponent<rt::Text>()->text(); }
  void click(const char* name) { object(name).getComponent<rt::Button>()->click(); }
  State spinState() { return UISlotEvents::getSpinButtonScript()->slotState; }
  void seconds(double s) { engine.runFor(s); }
  void frames(int n) { engine.runFrames(n); }

  rt::Engine engine;
  platform::ScriptedHttpClient http;
  platform::MemoryKeyValueStore store;
  platform::MemoryCredentialStore credentials;
  FakeReels reels;
  SlotsUIMain* main = nullptr;
  CasinoLevelMain* level = nullptr;
};

}  // namespace playtest
