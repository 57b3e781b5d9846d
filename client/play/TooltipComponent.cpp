#include "play/TooltipComponent.hpp"

#include "rt/GameObject.hpp"
#include "rt/ui/Text.hpp"

void TooltipComponent::setValues() {
  rt::GameObject* wrapper = gameObject().findChild("TooltipWrapper");
  rt::GameObject* label = wrapper != nullptr ? wrapper->findChild("Tooltip/text") : nullptr;
  if (auto* text = label != nullptr ? label->getComponent<rt::Text>() : nullptr) text->setText(displayText);
}

void TooltipComponent::ShowTooltip() {
  rt::GameObject* wrapper = gameObject().findChild("TooltipWrapper");
  if (displayText.empty() || wrapper == nullptr) return;
  isShown = true;
  wrapper->setActive(true);
}

void TooltipComponent::HideTooltip() {
  if (rt::GameObject* wrapper = gameObject().findChild("TooltipWrapper")) wrapper->setActive(false);
  isShown = false;
}
