/*
 * Fills one buff icon from a reply entry, with the entry's sub type choosing both picture and
 * tooltip text. setValues skips the text when the icon has no tooltip yet, so setTooltip, which
 * adds one, has to run first.
 */
#include "play/LevelBuffCurrentComponent.hpp"

#include "play/TooltipComponent.hpp"
#include "rt/GameObject.hpp"
#include "rt/ui/Image.hpp"

void LevelBuffCurrentComponent::setValues(const SpinResponseLevelBuffCurrent& entry) {
  if (auto* tip = getComponent<TooltipComponent>()) {
    tip->displayText = getBuffCalculatedDescription(entry);
    tip->setValues();
  }
  buff_type = entry.buff_sub_type;
  setValue(entry.value);
  setSpinsLeft(entry.spins_left);
  setSprite(entry.buff_sub_type);
}

void LevelBuffCurrentComponent::setSpinsLeft(std::int32_t spinsLeft) {
  spins_left = spinsLeft;
  if (auto* t = spinsLeftObject.get()) t->setText(std::to_string(spinsLeft));
}

void LevelBuffCurrentComponent::setSprite(std::int32_t type) {
  auto* image = getComponent<rt::Image>();
  if (image == nullptr) return;
  switch (type) {
    case 3: image->setSprite(multi_next); break;
    case 2: image->setSprite(exp); break;
    case 1: image->setSprite(coins); break;
    // Sub type 4 and unknown kinds share this picture, while getBuffCalculatedDescription gives an
    // unknown kind an empty text.
    default: image->setSprite(extra_spins); break;
  }
}

// Points into the icon's own Image, so the result must not outlive it; null without an Image.
const rt::Sprite* LevelBuffCurrentComponent::shownSprite() const {
  auto* image = getComponent<rt::Image>();
  return image != nullptr ? &image->sprite() : nullptr;
}

void LevelBuffCurrentComponent::setTooltip(rt::GameObject* tooltip) {
  auto* tip = getComponent<TooltipComponent>();
  if (tip == nullptr) tip = &gameObject().addComponent<TooltipComponent>();
  tip->type = TooltipType::State::Buff;
  // The template has to be in place before setTooltip builds from it.
  tip->tooltipTemplate = tooltip;
  tip->setTooltip();
}

// Sub type 2 with value 3 and 10 spins left gives "You have 3 exp multiplier for the next 10
// spins. ".
std::string LevelBuffCurrentComponent::getBuffCalculatedDescription(const SpinResponseLevelBuffCurrent& b) {
  const std::string value = std::to_string(b.value);
  const std::string spins = std::to_string(b.spins_left);
  switch (b.buff_sub_type) {
    case 1: return "You receive " + value + "% of the total current level as coins for the next " + spins + " spins. ";
    case 2: return "You have " + value + " exp multiplier for the next " + spins + " spins. ";
    case 3: return "You have " + value + " coin multiplier for the next " + spins + " spins. ";
    case 4: return "You have " + value + " extra spins for your buffs";
    default: return {};
  }
}

void LevelBuffCurrentComponent::showTooltip() {
  if (auto* tip = getComponent<TooltipComponent>()) tip->onClick();
}
