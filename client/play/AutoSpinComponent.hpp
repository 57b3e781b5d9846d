// Auto-play: StartSpins(n) starts one spin at once and one more 0.8 s after each of the next n
// counted spin ends, so n + 1 spins in all; the counter reads n during the first spin and 0 during
// the last. A spin end with a special animation still pending is not counted (its later
// announcement is). Presses reach the spin controls through Slot_OnSpinButtonEvent. A press that
// started no spin because a free-spin pop-up holds the spin control is made again 0.8 s after that
// pop-up's start button (Slot_OnStartFreeSpinsClick), so auto-play waits for the player there and
// then goes on.
#pragma once

#include <cstdint>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotUICallbacks.hpp"

class AutoSpinComponent : public rt::Component {
 public:
  static constexpr double kNextSpinDelay = 0.8;

  SceneRef<> autoSpinWrapper;
  SceneRef<rt::Button> autoSpin100, autoSpin50, autoSpin25, autoSpin10;
  SceneRef<rt::Button> autoSpin;
  SceneRef<rt::Button> stopAutoSpin;
  std::int32_t spinsLeft = -1;
  SceneRef<rt::Text> autoSpinsNumberLeft;
  bool isSpinsStopped = true;

  void autoSpinClick() { autoSpinToggle(); }
  void autoSpinToggle();
  void StartSpins(std::int32_t numberOfAutoSpins);
  void StopSpins();
  void onFinishAutoSpins();
  void OnSpinEnd(const std::shared_ptr<HandleSlotDataModel>& handleSlotDataModel);
  void OnStartFreeSpinsClick();

 protected:
  void start() override;
  void onDestroy() override { bag_.clear(); }

 private:
  void showCounter(bool on);
  void press();
  // The last press raised here has not started a spin yet.
  bool pressOwed_ = false;
  rt::ConnectionBag bag_;
};
