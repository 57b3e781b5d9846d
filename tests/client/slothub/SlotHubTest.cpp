/*
 * Checks the slot hub's events, the slot data holder and the press cycle without opening a slot
 * scene. Handlers are registered on static events and raised through the SetOn functions, which
 * call them before returning, so each result can be checked on the next line. Because the hub
 * outlives a test, its fixture drops the handlers before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hubs/GlobalCallbacks.hpp"
#include "net/records/Responses.hpp"
#include "rt/Engine.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace {

using State = SlotState::State;

// The handlers capture test locals by reference; resetting in TearDown keeps a later raise from
// reaching variables that no longer exist.
class SlotHubTest : public ::testing::Test {
 protected:
  void SetUp() override { SlotUICallbacks::reset(); }
  void TearDown() override { SlotUICallbacks::reset(); }
};

TEST_F(SlotHubTest, SpinClickReachesHandlersInOrderThenTheLevelEvent) {
  std::vector<std::string> calls;
  auto a = SlotUICallbacks::Slot_OnSpinClick.connect([&](State p, State c, const SpinResponse* r) {
    EXPECT_EQ(p, State::Spinning);
    EXPECT_EQ(c, State::Stop);
    EXPECT_EQ(r, nullptr);
    calls.push_back("a");
  });
  auto b = SlotUICallbacks::Slot_OnSpinClick.connect([&](State, State, const SpinResponse*) { calls.push_back("b"); });
  // This event belongs to GlobalCallbacks, which the slot hub's reset leaves alone, so the handler
  // still runs in the second half of the test.
  auto g = GlobalCallbacks::UI_OnActionThatWillEffectLevel.connect([&] { calls.push_back("level"); });

  SlotUICallbacks::SetOnSpinClick(State::Spinning, State::Stop);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "level"}));

  // With no slot handler the level event is still raised.
  calls.clear();
  SlotUICallbacks::reset();
  SlotUICallbacks::SetOnSpinClick(State::Idle, State::Spinning);
  EXPECT_EQ(calls, (std::vector<std::string>{"level"}));
}

TEST_F(SlotHubTest, SoleSlotsKeepOnlyTheLastAssignedHandler) {
  int first = 0, second = 0;
  auto c1 = SlotUICallbacks::Slot_OnCurrentBetPlusClick.set([&](const SlotUICallbacks::Action&) { ++first; });
  // Replaces the first handler although its connection c1 is still held.
  auto c2 = SlotUICallbacks::Slot_OnCurrentBetPlusClick.set([&](const SlotUICallbacks::Action& cb) {
    ++second;
    // The callback is optional and arrives empty when the caller passes none, so it is tested
    // before the call. That is why two raises give second = 2 but callbackRuns = 1.
    if (cb) cb();
  });
  int callbackRuns = 0;
  SlotUICallbacks::SetOnCurrentBetPlus([&] { ++callbackRuns; });
  SlotUICallbacks::SetOnCurrentBetPlus();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(callbackRuns, 1);

  std::string scene;
  auto s = SlotUICallbacks::Slot_OnSceneLoad.set([&](const std::string& n) { scene = n; });
  // The preload call is what raises Slot_OnSceneLoad, with the scene name passed through.
  SlotUICallbacks::SetOnPreloadData("SlotUI");
  EXPECT_EQ(scene, "SlotUI");
}

TEST_F(SlotHubTest, RaisingWithoutHandlersDoesNothingAndResetDropsHandlers) {
  int runs = 0;
  // The generic lambda accepts whatever arguments the event carries, since only the number of
  // calls matters.
  auto c = SlotUICallbacks::Slot_OnSpinEnd.connect([&](auto&&...) { ++runs; });
  auto m = std::make_shared<HandleSlotDataModel>();
  SlotUICallbacks::SetOnSpinEnd(10, 0, m, {}, nullptr, false, 0, true, true, false, {}, nullptr);
  EXPECT_EQ(runs, 1);
  SlotUICallbacks::reset();
  // The connection c is still in scope, so an unchanged count shows that the reset itself dropped
  // the handler.
  SlotUICallbacks::SetOnSpinEnd(10, 0, m, {}, nullptr, false, 0, true, true, false, {}, nullptr);
  SlotUICallbacks::SetOnShowWinAnimationClicked(5);
  SpinResponse reply;
  SlotUICallbacks::SetOnLevelUp(reply);
  EXPECT_EQ(runs, 1);
}

TEST(HandleSlotDataTest, StartAndResetGiveFreshModelsWhileOldHoldersKeepTheirs) {
  rt::Engine engine;
  auto& camera = engine.world().createObject("MainCamera");
  auto& holder = camera.addComponent<HandleSlotData>();
  engine.step();
  ASSERT_EQ(HandleSlotData::find(), &holder);
  ASSERT_NE(holder.slotDataModel, nullptr);

  // A second owner keeps the first model alive, so the test can tell a replaced model from one
  // cleared in place.
  std::shared_ptr<HandleSlotDataModel> old = holder.slotDataModel;
  old->showFreeSpinsDialog = true;
  old->totalFreeSpinsMoneyWon = 400;
  // Even a default SpinData makes the optional hold a value, so the later has_value check can tell
  // the two models apart.
  old->spinData = SlotFunc::models::SpinData{};
  holder.resetSlotData();

  // Bound only after the reset, because the holder now points to another model; a plain reference
  // would not keep it alive through a further reset.
  const HandleSlotDataModel& fresh = *holder.slotDataModel;
  EXPECT_NE(holder.slotDataModel, old);
  EXPECT_FALSE(fresh.showFreeSpinsDialog || fresh.showExtraFreeSpinsDialog || fresh.lastReelAnimationEnded ||
               fresh.isLastFreeSpin || fresh.animateCurrentFreeSpin || fresh.animateCurrentSpin);
  EXPECT_EQ(fresh.totalFreeSpinsMoneyWon, 0);
  EXPECT_TRUE(fresh.symbolImagesLoad.empty());
  EXPECT_FALSE(fresh.spinData.has_value());
  EXPECT_TRUE(old->showFreeSpinsDialog);
  EXPECT_EQ(old->totalFreeSpinsMoneyWon, 400);
}

TEST(SlotStateTest, PressCycleAndFlagDefaults) {
  EXPECT_EQ(SlotState::next(State::Idle), State::Spinning);
  EXPECT_EQ(SlotState::next(State::Spinning), State::Stop);
  // Stop leads back to Spinning, so presses never return the cycle to Idle.
  EXPECT_EQ(SlotState::next(State::Stop), State::Spinning);
  // Both flags default to true, so they are cleared first; otherwise the checks could pass without
  // the reset doing anything.
  SlotEventData::isAnimationComplete = false;
  SlotEventData::spinMainFuncComplete = false;
  SlotEventData::reset();
  EXPECT_TRUE(SlotEventData::isAnimationComplete);
  EXPECT_TRUE(SlotEventData::spinMainFuncComplete);
}

}  // namespace
