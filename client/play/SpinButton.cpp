/*
 * The sprite on the Image decides what a click does: showingStart compares it with
 * spinButtonStart, so a click on the start picture shows the stop one, and spinEnded puts the
 * start picture back.
 */
#include "play/SpinButton.hpp"

#include "rt/GameObject.hpp"
#include "rt/ui/Image.hpp"

bool SpinButton::showingStart() const {
  auto* image = getComponent<rt::Image>();
  return image != nullptr && image->sprite() == spinButtonStart;
}

void SpinButton::show(const rt::Sprite& s) {
  if (auto* image = getComponent<rt::Image>()) image->setSprite(s);
}

void SpinButton::onClickSpinButton() {
  spinAnimationEnd = false;
  if (disableButton) return;
  if (!showingStart()) {
    show(spinButtonStart);
  } else {
    isSpinning = false;
    show(spinButtonStop);
  }
}

void SpinButton::spinEnded() {
  isSpinning = false;
  spinAnimationEnd = true;
  show(spinButtonStart);
}
