/*
 * Drives two click-to-close win displays on top of WinCountUp: opening counts from 0 to spinWin,
 * and a click reports spinWin before zeroing it.
 */
#include "play/WinAnimationPanel.hpp"

#include "rt/GameObject.hpp"

void WinAnimationPanel::animateMoney() {
  // Activation comes first because startCountUp starts nothing on an inactive object.
  gameObject().setActive(true);
  startCountUp(0, spinWin);
}

void WinAnimationPanel::onPointerClick(const rt::PointerEvent&) {
  SlotUICallbacks::SetOnShowWinAnimationClicked(spinWin);
  spinWin = 0;
  dialogBackground.setActive(false);
  if (rt::GameObject* v = visualText.object()) v->setLocalScale({0, 0, 0});
  gameObject().setActive(false);
}

void WinDialogAnimationPanel::onEnable() {
  if (auto* a = animator.get()) {
    a->setEnabled(true);
    a->play("idle", 0.0f);
  }
}

void WinDialogAnimationPanel::animateMoney(const SlotUICallbacks::OnShowWinAnimationEndCallback& callbackLocal) {
  callback = callbackLocal;
  startCountUp(0, spinWin);
}

void WinDialogAnimationPanel::stopCurrentAnimationOrContinue(std::int32_t type) {
  // With typeTimes 49 the animation stops at point 2; with 50 it runs on and stops at point 3.
  if ((type == 2 && typeTimes <= 49) || (type == 3 && typeTimes <= 99)) {
    if (auto* a = animator.get()) a->setEnabled(false);
  }
}

void WinDialogAnimationPanel::onPointerClick(const rt::PointerEvent&) {
  SlotUICallbacks::SetOnShowWinAnimationClicked(spinWin);
  stopCountUp();
  spinWin = 0;
  dialogBackground.setActive(false);
  currentObject.setActive(false);
  // Moved out first, so a callback that opens this panel again can store its own.
  auto done = std::move(callback);
  callback = nullptr;
  if (done) done();
}
