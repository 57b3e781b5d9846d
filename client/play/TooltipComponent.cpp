/*
 * Shows and hides a tooltip object under this component's own object. awake and start find or
 * create it, hidden. A click while it is closed passes a function that opens it to
 * GlobalCallbacks, and the handler connected in start hides this tooltip before running the
 * function it receives.
 */
#include "play/TooltipComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"

namespace {

rt::Vec2 sizeOf(const rt::GameObject& o) {
  const auto* rect = o.getComponent<rt::RectTransform>();
  return rect != nullptr ? rect->size() : rt::Vec2{0, 0};
}

}  // namespace

// Text may be set before start (the level screen writes it as soon as it wakes), so the tooltip
// is looked up already here.
void TooltipComponent::awake() { setTooltip(); }

void TooltipComponent::start() {
  bag_ += GlobalCallbacks::UI_OnTooltipShowCallback.connect(
      [this](const std::function<void()>& callback) { onTooltipShowCallback(callback); });
  if (!tooltip) setTooltip();
  setValues();
}

// Prefers an existing TooltipWrapper child and copies the template only when there is none; the
// copy takes that name, so a later call finds it instead of making another.
void TooltipComponent::setTooltip() {
  rt::GameObject* wrapper = gameObject().findChild("TooltipWrapper");
  if (wrapper == nullptr) {
    if (rt::GameObject* templ = tooltipTemplate.object()) {
      wrapper = &world().instantiate(*templ, &gameObject());
      wrapper->setName("TooltipWrapper");
    }
  }
  tooltip = wrapper;
  if (wrapper != nullptr) wrapper->setActive(false);
}

void TooltipComponent::setValues() {
  rt::GameObject* wrapper = tooltip.object();
  if (wrapper == nullptr) return;
  if (rt::GameObject* background = wrapper->findChild("Tooltip/background")) {
    backgroundRectTransform = background;
    if (tooltipSprite)
      if (auto* image = background->getComponent<rt::Image>()) image->setSprite(*tooltipSprite);
  }
  if (rt::GameObject* label = wrapper->findChild("Tooltip/text")) {
    tooltipText = label;
    if (auto* text = label->getComponent<rt::Text>()) text->setText(displayText);
  }
}

void TooltipComponent::onClick() {
  if (isShown) {
    HideTooltip();
    return;
  }
  GlobalCallbacks::SetOnTooltipShowCallback([this] { ShowTooltip(); });
}

void TooltipComponent::onTooltipShowCallback(const std::function<void()>& callback) {
  // Hiding comes first: the callback may be this tooltip's own ShowTooltip, which would otherwise
  // be undone at once.
  HideTooltip();
  if (callback) callback();
}

void TooltipComponent::ShowTooltip() {
  rt::GameObject* wrapper = tooltip.object();
  // Returns before isShown is set, so a click with no text to show does not count as opened.
  if (displayText.empty() || wrapper == nullptr) return;
  isShown = true;
  const rt::Vec3 own = gameObject().position();
  const rt::Vec2 ownSize = sizeOf(gameObject());
  const rt::Vec2 tipSize = sizeOf(*wrapper);
  // With own at (100, 200), sized 40 by 20, and a tooltip 200 wide, x is 100 + 100 + 20 = 220 and
  // y is 200 - 10 + 40 = 230.
  wrapper->setPosition({own.x + tipSize.x / 2.0f + ownSize.x / 2.0f, own.y - ownSize.y / 2.0f + 40.0f, 0.0f});
  wrapper->setActive(true);
}

void TooltipComponent::HideTooltip() {
  tooltip.setActive(false);
  isShown = false;
}
