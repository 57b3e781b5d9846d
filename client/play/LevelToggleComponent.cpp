/*
 * Moves three panel objects between their stored x positions and keeps the choice in
 * UserPrefs::LevelToggled. start() puts them in place without animation, while a button press
 * flips the saved value and slides them across.
 */
#include "play/LevelToggleComponent.hpp"

#include "rt/Ease.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"

namespace {

void setX(const SceneRef<>& ref, std::int32_t x) {
  if (rt::GameObject* o = ref.object()) {
    // Only x changes by choice: y is kept and z is set to 0.
    const rt::Vec3 p = o->localPosition();
    o->setLocalPosition({float(x), p.y, 0.0f});
  }
}

}  // namespace

void LevelToggleComponent::place(bool off) {
  setX(CurrentPerks, off ? currentPerskToggleOffPositionX : currentPerksToggleOnPositionX);
  setX(toggleButton, off ? buttonToggleOffPositionX : buttonToggleOnPositionX);
  setX(LevelWrapper, off ? LevelWrapperToggleOffPositionX : LevelWrapperToggleOnPositionX);
}

void LevelToggleComponent::pointArrow(bool off) {
  // The arrow points the way the panel will slide: out when collapsed, in when shown.
  rt::GameObject* b = toggleButton.object();
  if (b == nullptr) return;
  for (rt::GameObject* child : b->children())
    if (auto* caption = child->getComponent<rt::Text>()) caption->setText(off ? ">" : "<");
}

void LevelToggleComponent::start() {
  const rt::Scene* active = world().scenes().activeScene();
  // The roulette scene overrides only what is shown; the saved preference is not written here.
  const bool off = (active != nullptr && active->name() == "CasinoRoulette") || UserPrefs::LevelToggled.get() == 1;
  place(off);
  pointArrow(off);
  if (rt::GameObject* b = toggleButton.object()) {
    if (auto* button = b->getComponent<rt::Button>()) bag_ += button->onClick.connect([this] { onToggle(); });
  }
}

void LevelToggleComponent::onToggle() {
  const bool wasOff = UserPrefs::LevelToggled.get() == 1;
  // Snaps to the end position of the saved state first, so the slide covers the full distance even
  // if the objects stood in between. With 0 saved they are placed at "on", 1 is stored and they
  // slide to "off".
  place(wasOff);
  UserPrefs::LevelToggled.set(wasOff ? 0 : 1);
  const bool toOff = !wasOff;
  pointArrow(toOff);
  auto slide = [this](const SceneRef<>& ref, std::int32_t x) {
    // OutBack runs slightly past the target before settling on it.
    if (rt::GameObject* o = ref.object()) world().tweens().moveLocalX(*o, float(x), kSlideSeconds).setEase(rt::Ease::OutBack);
  };
  slide(CurrentPerks, toOff ? currentPerskToggleOffPositionX : currentPerksToggleOnPositionX);
  slide(toggleButton, toOff ? buttonToggleOffPositionX : buttonToggleOnPositionX);
  slide(LevelWrapper, toOff ? LevelWrapperToggleOffPositionX : LevelWrapperToggleOnPositionX);
}
