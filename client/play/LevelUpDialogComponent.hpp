// The variant level-up dialog: the same place in the spin cycle as LevelUpDialogMainComponent
// (filled from GlobalCallbacks::Slot_OnLevelUpData when the balance is booked, shown or closed
// at the level check by CasinoLevelMain::OnLevelUp, closed by auto-play through
// Slot_OnLevelUpDataExit), but with counts instead of ranks and one unlock picture per unlocked
// buff and slot (copies of unlockTemplate under unlockWrapper). Hidden means an inactive object.
//
// While open it holds the slot screen's main canvas off (Dialog_LevelUp, Active); closing and
// destruction announce (Dialog_LevelUp, Disabled) so the spin controls come back.
#pragma once

#include <cstdint>
#include <vector>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Sprite.hpp"
#include "rt/ui/Text.hpp"

struct SpinResponse;

class LevelUpDialogComponent : public rt::Component {
 public:
  static constexpr double kOpenSeconds = 0.4;

  // ---- set in the scene ----
  SceneRef<> level, money, numbersWrapper, unlockWrapper;
  std::vector<rt::Sprite> numbers, buffUnlock, slotUnlock;
  SceneRef<> numberTemplate, unlockTemplate;
  SceneRef<rt::Text> moneyValue, buffValue, levelValue, slotValue, mainLevelValue;

  void onLevelUp(const SpinResponse& spinResponse);
  void onExitClick();
  void show();
  void hide();
  void resetDialog();
  bool isShown() const { return shown_; }

  // buffUnlock entry 0 for id 1, 1 for 2, 2 for 3, 3 otherwise (an empty picture when the scene
  // has fewer).
  rt::Sprite getBuffSprite(std::int32_t buffId) const;
  // slotUnlock entry 0 for id 1, 1 for 3, 2 for 4, ... 8 for 10, 9 otherwise.
  rt::Sprite getSlotUnlock(std::int32_t slotId) const;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void placeUnlocks(const SpinResponse& reply);
  bool shown_ = false;
  rt::ConnectionBag bag_;
};
