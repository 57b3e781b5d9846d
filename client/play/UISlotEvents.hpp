// UISlotEvents: the checks before a spin and the hand-off of a spin to the reels and the server.
// Static operations over the current world (rt::World::current()): the spin controls call
// onSpin, the reel controller calls back onSpinBeforeApiRequestCallback, the transport delivers
// the reply to onSpinAfterApiRequestCallback, the level screen raises onAfterApiResponseSpin.
#pragma once

#include <cstdint>
#include <string>

#include "rt/GameObject.hpp"

struct SpinResponse;
class SpinButtonComponent;

class UISlotEvents {
 public:
  // The object "SpinButton" and its spin button component (null when absent).
  static rt::GameObject* getSpinButton();
  static SpinButtonComponent* getSpinButtonScript();

  // The balance ("Money") covers the bet chosen in SlotsUIMain (the stored "bet" when that screen
  // is absent); the answer is also stored in "Loaded_EnoughMoney" (1 or 0).
  static bool enoughMoney();

  // A spin press (also a stop press while the reels turn). buyFreeSpin: a ticket spin, which
  // is not checked against the balance.
  static void onSpin(bool buyFreeSpin);
  // Reports the engine's outcome to the server (Api::onSpin with the selected ticket).
  static void onSpinBeforeApiRequestCallback(std::int64_t win, std::int32_t lastFreeSpinsNumber,
                                             std::int64_t total_free_spins_money_won,
                                             std::int32_t numberOfFreeSpinsLeft, const std::string& extras_data,
                                             const std::string& free_spins_extras_data);
  // The held-back spin reply: the global spin-reply event, then the buff data.
  static void onSpinAfterApiRequestCallback(const SpinResponse& response);
  // The reply has been applied: the reels may stop on the outcome.
  static void onAfterApiResponseSpin(const SpinResponse& spinResponse);
  static void onCurrentBetPlus();
  static void onCurrentBetMinus();
  static void onBuyFreeSpinsClick();
};
