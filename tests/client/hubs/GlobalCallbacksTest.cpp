/*
 * Checks the static event hub through its public Set functions. Each table row registers two
 * handlers on one event, raises it and counts the calls, which separates events that keep a single
 * handler from those that call all. The other tests cover raising with nobody connected, handlers
 * leaving with their connection, and fixed enumeration numbers. The events are shared by the whole
 * process, so the connections are held in local scopes and end with them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hubs/GlobalCallbacks.hpp"
#include "net/records/Responses.hpp"

namespace {

// Registers two handlers on one event and raises it once; returns how many handlers ran.
struct EventCase {
  // Printed when the row fails, since the loop's assertion is the same for all rows.
  const char* name;
  // True expects one call from two registrations, false expects two.
  bool sole;
  std::function<int()> registerTwiceAndRaise;
};

// The returned function holds the event by reference, which suits the hub's static members. The
// connections a and b stay alive until the count is returned, so both handlers are still
// registered during the raise. The generic handlers take any argument list, so one helper fits
// events of every signature.
template <class Sig, class Raise>
std::function<int()> multi(Sig& sig, Raise raise) {
  return [&sig, raise] {
    int calls = 0;
    auto a = sig.connect([&calls](auto&&...) { ++calls; });
    auto b = sig.connect([&calls](auto&&...) { ++calls; });
    raise();
    return calls;
  };
}

// The first handler adds 10 and the second adds 1, so the result names who ran: 1 is the second
// alone, 10 the first alone, 11 both.
template <class Sig, class Raise>
std::function<int()> sole(Sig& sig, Raise raise) {
  return [&sig, raise] {
    int calls = 0;
    auto a = sig.set([&calls](auto&&...) { calls += 10; });
    auto b = sig.set([&calls](auto&&...) { ++calls; });  // replaces the first
    raise();
    return calls;
  };
}

}  // namespace

TEST(GlobalCallbacks, SoleEventsKeepTheLastHandlerOthersCallAll) {
  using G = GlobalCallbacks;
  // The lambdas in the table capture this by reference, so it has to be declared before them and
  // outlive the loop.
  SpinResponse reply;
  const std::vector<EventCase> cases = {
      {"UI_OnTooltipShowCallback", false, multi(G::UI_OnTooltipShowCallback, [] { G::SetOnTooltipShowCallback([] {}); })},
      {"Slot_OnSpinResponse", true, sole(G::Slot_OnSpinResponse, [&] { G::SetOnSpinResponse(reply); })},
      {"UI_OnSpinResponseBonus", true, sole(G::UI_OnSpinResponseBonus, [&] { G::SetOnSpinResponseBonus(reply); })},
      {"Slot_OnAddCoins", true, sole(G::Slot_OnAddCoins, [] { G::SetOnAddCoins(5); })},
      {"Slot_OnAddCoinsGoTo", false, multi(G::Slot_OnAddCoinsGoTo, [] { G::SetOnAddCoinsGoTo(5); })},
      {"Slot_UpdateTotalMoney", false, multi(G::Slot_UpdateTotalMoney, [] { G::SetUpdateMoneyTotal(5, true); })},
      {"Slot_OnLevelUpData", false, multi(G::Slot_OnLevelUpData, [&] { G::SetOnLevelUpData(reply); })},
      {"Slot_OnLevelUpDataExit", false, multi(G::Slot_OnLevelUpDataExit, [] { G::SetOnLevelUpDataExit(); })},
      {"Slot_OnWinDialogExit", true, sole(G::Slot_OnWinDialogExit, [] { G::SetOnWinDialogExit(); })},
      {"Slot_HideSpecificReelSymbol", false, multi(G::Slot_HideSpecificReelSymbol, [] { G::SetHideSpecificReelSymbol(2, 7); })},
      {"UI_OnShowBackground", true, sole(G::UI_OnShowBackground, [] { G::SetOnShowBackground(); })},
      {"UI_OnHideBackground", true, sole(G::UI_OnHideBackground, [] { G::SetOnHideBackground(); })},
      {"UI_OnUpdateMessages", true, sole(G::UI_OnUpdateMessages, [] { G::SetOnUpdateMessages(); })},
      {"UI_OnShowLoadedAd", true, sole(G::UI_OnShowLoadedAd, [] { G::SetOnShowLoadedAd([](bool) {}); })},
      {"UI_OnShowShopDialog", true, sole(G::UI_OnShowShopDialog, [] { G::SetOnShowShopDialog(); })},
      {"UI_OnBonusCollect", false, multi(G::UI_OnBonusCollect, [] { G::SetOnBonusCollect(); })},
      {"UI_OnLevelProgress", false, multi(G::UI_OnLevelProgress, [] { G::SetOnLevelProgress(0.1f, 0.5f, false, false); })},
      {"Global_InteractableCanvas", false,
       multi(G::Global_InteractableCanvas,
             [] { G::SetInteractableCanvasCallback(CanvasType::Type::Dialog_All, CanvasType::State::Active); })},
      {"Global_InteractableComponent", false,
       multi(G::Global_InteractableComponent,
             [] { G::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active); })},
      {"UI_OnActionThatWillEffectLevel", false,
       multi(G::UI_OnActionThatWillEffectLevel, [] { G::SetOnActionThatWillEffectLevel(); })},
  };
  for (const auto& c : cases) {
    // Handlers are registered only inside this call, so one row leaves nothing behind for the
    // next.
    EXPECT_EQ(c.registerTwiceAndRaise(), c.sole ? 1 : 2) << c.name;
  }
}

TEST(GlobalCallbacks, RaisingWithoutHandlersDoesNothingAndHandlersLeaveWithTheirConnection) {
  // There is nothing to compare here: the two calls pass by returning normally.
  GlobalCallbacks::SetOnAddCoinsGoTo(100);  // nobody listens
  GlobalCallbacks::SetOnBonusCollect();

  std::vector<std::string> seen;
  {
    // The bag's scope stands for the lifetime of a component; leaving the block disconnects both
    // kinds of handler, those added with connect and those with set.
    rt::ConnectionBag bag;
    bag += GlobalCallbacks::Global_InteractableComponent.connect(
        [&](const std::vector<ComponentType::Type>& types, ComponentType::State state) {
          // Stores the number of types and the state's number: two types with Disabled, which is
          // 1, give "2:1".
          seen.push_back(std::to_string(types.size()) + ":" + std::to_string(static_cast<int>(state)));
        });
    bag += GlobalCallbacks::Slot_OnAddCoins.set([&](std::int64_t coins) { seen.push_back(std::to_string(coins)); });
    GlobalCallbacks::SetInteractableComponent(
        {ComponentType::Type::Dialog_Level_Exit, ComponentType::Type::XP_Buffs}, ComponentType::State::Disabled);
    GlobalCallbacks::SetOnAddCoins(2500);
  }  // the component is gone
  // A handler that was still connected would append "1" here, and the exact comparison below would
  // fail.
  GlobalCallbacks::SetOnAddCoins(1);
  GlobalCallbacks::SetInteractableComponent({}, ComponentType::State::Active);
  EXPECT_EQ(seen, (std::vector<std::string>{"2:1", "2500"}));
}

// Pins the numbers themselves, so that inserting or reordering enumerators cannot shift them
// unnoticed.
TEST(GlobalCallbacks, EnumerationValues) {
  EXPECT_EQ(static_cast<int>(CanvasType::Type::Dialog_LevelUp), 9);
  EXPECT_EQ(static_cast<int>(CanvasType::State::Disabled), 1);
  EXPECT_EQ(static_cast<int>(ComponentType::Type::All), 7);
  EXPECT_EQ(static_cast<int>(ComponentType::Type::Roulette_Table), 11);
  EXPECT_EQ(static_cast<int>(ComponentType::State::Disabled), 1);
}
