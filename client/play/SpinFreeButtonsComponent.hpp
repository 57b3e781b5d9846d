// The guarded spin press of a spin control (several instances may sit on the controls of
// "SlotUI"). A press passes on to UISlotEvents::onSpin only when no special animation runs, the
// balance covers the bet (for an idle button), the double-press guard is clear, and, during
// auto-play, only as a stop press or from the auto-play instance. The guard is set by a passed
// press and cleared by Slot_OnEnableSpinButton. Entry points: a click on the control's Button
// (instances without isAuto), the space key (taken by one instance: the clicked one on the spin
// control, and only while a click there would reach it), Slot_OnSpinButtonEvent (isAuto).
// A control with isFreeSpins opens the tickets dialog instead (PlayServices::showTicketsDialog).
#pragma once

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Button.hpp"

class AutoSpinComponent;

class SpinFreeButtonsComponent : public rt::Component {
 public:
  bool isFreeSpins = false;
  bool isAuto = false;
  SceneRef<> ticketDialog;
  bool isFirstClick = false;
  bool isClicked = false;
  float clickDelay = 0.2f;
  bool disableSpinButton = false;
  SceneRef<AutoSpinComponent> autoSpinComponent;

  void onPointerClick();
  void onSpinButton();
  void onClickedSpinButton();
  void onSpinButtonAuto();
  void OnEnableSpinButton() { disableSpinButton = false; }
  // The instance that takes the space key: the clicked instance on "SpinButton", else the first.
  static SpinFreeButtonsComponent* keyInstance(rt::World& world);
  // Whether a click at the control's centre would reach it (no dialog or layer above it).
  bool reachable() const;

 protected:
  void awake() override;
  void start() override { isFirstClick = true; }
  void update(float dt) override;
  void onDestroy() override { bag_.clear(); }

 private:
  rt::ConnectionBag bag_;
};
