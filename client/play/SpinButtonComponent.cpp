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

void SpinButtonComponent::show(const rt::Sprite& sprite) {
  if (auto* image = getComponent<rt::Image>()) image->setSprite(sprite);
}
