// Two scene variants of the big-win display with the same count-up as WinAnimationDialog:
//   WinAnimationPanel        hides itself at start; a click hides it and shrinks visualText.
//   WinDialogAnimationPanel  its class animation stops at the reached class
//                            (stopCurrentAnimationOrContinue); a click hides currentObject and
//                            runs the callback it was opened with.
// Both tell the reel controller on a click (SetOnShowWinAnimationClicked).
#pragma once

#include <cstdint>

#include "play/WinCountUp.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "slothub/SlotUICallbacks.hpp"

class WinAnimationPanel : public WinCountUp, public rt::PointerHandler {
 public:
  SceneRef<> visualText;

  void animateMoney();
  void onPointerClick(const rt::PointerEvent&) override;

 protected:
  void start() override { gameObject().setActive(false); }
};

class WinDialogAnimationPanel : public WinCountUp, public rt::PointerHandler {
 public:
  std::int32_t typeTimes = 1;
  SceneRef<rt::Animator> animator;
  SceneRef<> currentObject;
  SlotUICallbacks::OnShowWinAnimationEndCallback callback;

  void animateMoney(const SlotUICallbacks::OnShowWinAnimationEndCallback& callbackLocal);
  // Called by the class animation at its escalation points (2: to the middle class, 3: to the top).
  void stopCurrentAnimationOrContinue(std::int32_t type);
  void onPointerClick(const rt::PointerEvent&) override;

 protected:
  void onEnable() override;
};
