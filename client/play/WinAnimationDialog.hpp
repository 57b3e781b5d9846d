// The big-win dialog (SlotsUIMain::winAnimationObject): opened by SlotsUIMain::showAnimationDialog
// with its class (typeTimes 1, 51 or 101) and amount, it plays the class animation (animator
// parameter "WinType" 1, 2 or 3), counts the amount up over 4.5 s and waits to be closed by a
// click, by auto-play (GlobalCallbacks::Slot_OnWinDialogExit) or by code. Closing tells the reel
// controller (SetOnShowWinAnimationClicked) and runs the callback the dialog was opened with.
#pragma once

#include <cstdint>
#include <string>

#include "play/WinCountUp.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "slothub/SlotUICallbacks.hpp"

class WinAnimationDialog : public WinCountUp, public rt::PointerHandler {
 public:
  std::int32_t typeTimes = 1;
  SceneRef<rt::Animator> animator;  // the class animation; enabled while the dialog is open
  SceneRef<rt::Text> winClassText;  // optional: shows the class name while open
  // Scene option: the dialog sits active in the scene so that it registers at start, then hides.
  bool hideWhenStarted = false;
  SlotUICallbacks::OnShowWinAnimationEndCallback callback;

  // "BIG WIN", "MEGA WIN" or "SUPER WIN" for a typeTimes value.
  static std::string winClassName(std::int32_t typeTimes);
  // The animator's "WinType" for a typeTimes value: 3 from 100, 1 below 50, else 2.
  static int winType(std::int32_t typeTimes);

  void animateMoney(const SlotUICallbacks::OnShowWinAnimationEndCallback& callbackLocal);
  void startAnimation(std::int32_t type);
  void onAnimationExit();
  bool isOpen() const;
  // Shares the win on the social network ("<class> on Orvanta Casino Slots").
  void FacebookShare();
  // The product's web address followed by "/imgs/background.jpg" (one slash between them).
  static std::string sharePictureUrl();

  void onPointerClick(const rt::PointerEvent&) override { onAnimationExit(); }

 protected:
  void start() override;
  void onDestroy() override { bag_.clear(); }

 private:
  bool open_ = false;  // stands in for the animator when the scene gives none
  rt::ConnectionBag bag_;
};
