/*
 * Steps the spin state and keeps the button's picture in line with it; showIdle touches the
 * picture only while idle.
 */
#include "play/SpinButtonComponent.hpp"

#include "rt/GameObject.hpp"
#include "rt/ui/Image.hpp"

void SpinButtonComponent::onSpinClick() {
  slotState = SlotState::next(slotState);
  show(slotState == SlotState::State::Spinning ? buttonStop : buttonPlay);
}

void SpinButtonComponent::onSpinStop() {
  slotState = SlotState::State::Idle;
  show(buttonPlay);
}

void SpinButtonComponent::showIdle(bool canStart) {
  if (slotState != SlotState::State::Idle) return;
  const bool disabled = !canStart && !buttonPlayDissabled.name.empty();
  if (disabled == showsDisabled_) return;
  show(disabled ? buttonPlayDissabled : buttonPlay);
}

void SpinButtonComponent::show(const rt::Sprite& sprite) {
  // Compared by address, not by content, so callers must pass the member itself; a copy of the
  // disabled picture would leave the flag false.
  showsDisabled_ = &sprite == &buttonPlayDissabled;
  if (auto* image = getComponent<rt::Image>()) image->setSprite(sprite);
}
