// The level-up dialog of "CasinoLobbyLevel". Filled from the reply when the balance is booked
// (GlobalCallbacks::Slot_OnLevelUpData), shown or closed at the level check (CasinoLevelMain::
// OnLevelUp). Hiding it lets the spin cycle go on (SetOnSlotDataChange). Hidden means scaled to 0.
// Auto-play's Slot_OnLevelUpDataExit closes it only while it is open (see start()).
#pragma once

#include <string>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Text.hpp"

struct SpinResponse;

class LevelUpDialogMainComponent : public rt::Component {
 public:
  SceneRef<rt::Text> moneyValue, levelUpValue, levelUpMultipleLevelsValue, rankUpValue, rankUpMultipleValues,
      rankUpGlobalMultipleValues;
  SceneRef<> unlockSlots, unlockBuff, levelUpGot, rankUpGot;

  void onLevelUp(const SpinResponse& spinResponse);
  void onExitClick();
  void show();
  void hide();
  void resetDialog();
  // Opened by show() and not closed since (also during the 0.4 s opening).
  bool isShown() const { return shown_; }
  void LevelUpShare();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  bool shown_ = false;
  rt::ConnectionBag bag_;
};
