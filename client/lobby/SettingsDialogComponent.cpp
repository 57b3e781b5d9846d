/*
 * Drives the settings dialog: the tab on view, its texts, the sound switch and which elements take
 * input. showSettingsDialog and hideSettingsDialog handle the outer dialog and call
 * toggleSettingsDialog for the inner element, the open_ flag and the canvas announcement. Each
 * opening refills the settings tab, so it follows the stored values.
 */
#include "lobby/SettingsDialogComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/GlobalDataHandler.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "sound/Sounds.hpp"
#include "state/SettingsPrefs.hpp"
#include "state/UserPrefs.hpp"

namespace {

void enableOnly(ComponentType::Type type) {
  GlobalCallbacks::SetInteractableComponent({type}, ComponentType::State::Active);
}

void setText(rt::GameObject* o, const std::string& value) {
  if (rt::Text* t = o ? o->getComponent<rt::Text>() : nullptr) t->setText(value);
}

}  // namespace

// An unset id and an object that is gone both give null, so callers need a single test.
rt::GameObject* SettingsDialogComponent::object(rt::ObjectId id) const { return id.valid() ? world().get(id) : nullptr; }

void SettingsDialogComponent::start() { SettingsPrefs::ensureAudioSettings(); }

// Sent whether or not the dialog is open, so a lobby that goes while it is open does not leave
// only the exit elements live.
void SettingsDialogComponent::onDestroy() {
  enableOnly(ComponentType::Type::All);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_All, CanvasType::State::Active);
}

void SettingsDialogComponent::showSettingsDialog() {
  enableOnly(ComponentType::Type::Dialog_Settings_Exit);
  if (rt::GameObject* d = object(settignsDialog)) d->setActive(true);
  toggleSettingsDialog(true);
  // Stops a tween from an earlier opening first, or two of them would write the same scale.
  scaleTween_.kill();
  scaleTween_ = world().tweens().scale(gameObject(), {1, 1, 1}, 0.4);
}

void SettingsDialogComponent::hideSettingsDialog() {
  enableOnly(ComponentType::Type::All);
  if (rt::GameObject* d = object(settignsDialog)) d->setActive(false);
  toggleSettingsDialog(false);
  // A scale-in still running would enlarge the dialog again after the next line collapses it.
  scaleTween_.kill();
  gameObject().setLocalScale({0, 0, 1});
}

void SettingsDialogComponent::toggleSettingsDialog(bool toggleOn) {
  open_ = toggleOn;
  rt::GameObject* element = object(settingsDialogElement);
  elementTween_.kill();
  if (toggleOn) {
    // The level screen answers Active by taking input from everything but its settings layer.
    GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Settings, CanvasType::State::Active);
    onTabButtonClick("settingsTab");
    if (element) elementTween_ = world().tweens().scale(*element, {1, 1, 0}, 0.5);
  } else {
    GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Settings, CanvasType::State::Disabled);
    if (element) element->setLocalScale({0, 0, 0});
  }
}

void SettingsDialogComponent::hideAll() {
  if (rt::GameObject* t = object(settingsTab)) t->setActive(false);
  if (rt::GameObject* t = object(aboutUsTab)) t->setActive(false);
}

// Only "settingsTab" is matched by name; any other text opens the about tab. Both tabs are hidden
// first, so at most one shows.
void SettingsDialogComponent::onTabButtonClick(const std::string& type) {
  hideAll();
  if (type == "settingsTab") {
    setSettingsTabValues();
    if (rt::GameObject* t = object(settingsTab)) t->setActive(true);
  } else if (rt::GameObject* t = object(aboutUsTab)) {
    t->setActive(true);
  }
}

void SettingsDialogComponent::showAudioPicture(bool on) {
  if (rt::GameObject* o = object(toggleButtonAudio))
    if (auto* img = o->getComponent<rt::Image>()) img->setSprite(on ? toggleOn : toggleOff);
}

void SettingsDialogComponent::setSettingsTabValues() {
  setText(object(userId), std::to_string(UserPrefs::UserId.get()));
  setText(object(versionId), std::to_string(GlobalDataHandler::CurrentVersion));
  showAudioPicture(SettingsPrefs::isOn(UserPrefs::AudioSettings));
}

void SettingsDialogComponent::OnToggleAudioValueChanged() {
  const bool on = SettingsPrefs::flip(UserPrefs::AudioSettings);
  // Loops already playing must be ended here when sound goes off; switching it on restarts none of
  // them.
  if (!on) sounds::stopLoops();
  showAudioPicture(on);
}
