// The spin button's three-state picture, on the object "SpinButton" of "SlotUI". The state is
// the spin state of the whole slot screen: UISlotEvents::onSpin advances it, SlotsUIMain::onSpinEnd
// returns it to Idle. The picture goes to the Image on the same object.
#pragma once

#include <cstdint>

#include "rt/Component.hpp"
#include "rt/ui/Sprite.hpp"
#include "slothub/SlotState.hpp"

class SpinButtonComponent : public rt::Cloneable<SpinButtonComponent> {
 public:
  rt::Sprite buttonPlay;           // idle, or a stop was asked for
  rt::Sprite buttonPlayDissabled;  // idle while the balance does not cover the bet (showIdle)
  rt::Sprite buttonStop;           // spinning
  rt::Sprite buttonStopDissabled;  // scene data, not used
  std::int32_t logCounter = 1;
  SlotState::State slotState = SlotState::State::Idle;

  // Idle -> Spinning (stop picture), Spinning -> Stop (play picture), Stop -> Spinning.
  void onSpinClick();
  // Idle with the play picture.
  void onSpinStop();
  // While idle: the play picture, or the disabled one when a press cannot start a spin (a scene
  // without a disabled picture keeps the play picture).
  void showIdle(bool canStart);
  bool showsDisabled() const { return showsDisabled_; }

 protected:
  void awake() override { slotState = SlotState::State::Idle; }
  void start() override { slotState = SlotState::State::Idle; }
  void onDestroy() override { slotState = SlotState::State::Idle; }

 private:
  void show(const rt::Sprite& sprite);
  bool showsDisabled_ = false;
};
