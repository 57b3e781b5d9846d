/*
 * Keeps the settings dialog, its canvas gating and the stored switches in step. Opening and
 * closing both pass through toggleSettingsDialog(), which records the state, announces it to the
 * other canvases and, on opening, refills the texts. The show and hide methods add the scaling
 * around that call, and the two click handlers show the dialog before they pick a tab. The switch
 * handlers flip the stored preference first and draw the picture from the result, so the
 * preference decides what is shown.
 */
#include "play/SettingsDialogMainComponent.hpp"

#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/GlobalDataHandler.hpp"
#include "net/records/TextNumbers.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "sound/Sounds.hpp"
#include "state/SettingsPrefs.hpp"
#include "state/UserPrefs.hpp"

namespace {

// Does nothing when the toggle's object is gone or carries no Image.
void showPicture(const SceneRef<>& toggle, const rt::Sprite& picture) {
  if (rt::GameObject* o = toggle.object())
    if (auto* img = o->getComponent<rt::Image>()) img->setSprite(picture);
}

void enableAll() { GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active); }

}  // namespace

void SettingsDialogMainComponent::start() {
  SettingsPrefs::ensureAudioSettings();
  // The level-up switch is not refreshed when the dialog opens; it starts on the stored value.
  showPicture(toggleButtonLevelUp, SettingsPrefs::isOn(UserPrefs::LevelUpSettings) ? toggleOnLevelUp : toggleOffLevelUp);
}

void SettingsDialogMainComponent::onDestroy() {
  enableAll();
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Settings, CanvasType::State::Disabled);
}

void SettingsDialogMainComponent::open(const SceneRef<TabButton>& tab) {
  showSettingsDialog();
  if (TabGroup* g = group.get())
    if (TabButton* t = tab.get()) g->OnTabSelected(*t);
}

void SettingsDialogMainComponent::settingsClick() { open(settings); }
void SettingsDialogMainComponent::generalInfoClick() { open(general); }

void SettingsDialogMainComponent::showSettingsDialog() {
  settignsDialog.setActive(true);
  toggleSettingsDialog(true);
  // Ends a tween left from an earlier opening, so that two never scale the object at once.
  scaleTween_.kill();
  scaleTween_ = world().tweens().scale(gameObject(), {1, 1, 1}, 0.4);
}

void SettingsDialogMainComponent::hideSettingsDialog() {
  settignsDialog.setActive(false);
  toggleSettingsDialog(false);
  // Killed before the scale is set: an opening tween still inside its 0.4 s would otherwise grow
  // the closed dialog again.
  scaleTween_.kill();
  gameObject().setLocalScale({0, 0, 1});
}

void SettingsDialogMainComponent::toggleSettingsDialog(bool toggleOn) {
  open_ = toggleOn;
  // World-space elements stay live both ways: the canvas gating keeps the screen under the
  // dialog from taking input while it is open, and nothing may stay greyed after it closed.
  enableAll();
  if (toggleOn) {
    GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Settings, CanvasType::State::Active);
    setSettingsTabValues();
  } else {
    GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Settings, CanvasType::State::Disabled);
  }
}

void SettingsDialogMainComponent::onTabButtonClick(const std::string& type) {
  // Any text other than "general" selects the settings tab.
  const SceneRef<TabButton>& tab = type == "general" ? general : settings;
  if (TabGroup* g = group.get())
    if (TabButton* t = tab.get()) g->OnTabSelected(*t);
  setSettingsTabValues();
}

void SettingsDialogMainComponent::setSettingsTabValues() {
  if (rt::Text* t = userId.get()) t->setText(std::to_string(UserPrefs::UserId.get()));
  if (rt::Text* t = versionId.get()) t->setText(std::to_string(GlobalDataHandler::CurrentVersion));
  if (rt::Text* t = LeaderboardPosition.get()) t->setText(UserPrefs::RankGlobal.get());
  // The balance is stored as text, so it is parsed to an integer before it is formatted with the
  // rank.
  if (rt::Text* t = totalCoins.get())
    t->setText(NumberFormat::n0Rank(textnum::toInt64(UserPrefs::Money.get()), UserPrefs::Rank.get()));
  showPicture(toggleButtonAudio, SettingsPrefs::isOn(UserPrefs::AudioSettings) ? toggleOn : toggleOff);
}

void SettingsDialogMainComponent::OnToggleAudioValueChanged() {
  const bool on = SettingsPrefs::flip(UserPrefs::AudioSettings);
  // Loops already playing are stopped here, as the stored switch alone would not silence them at
  // once. Switching sound on starts nothing at this point.
  if (!on) sounds::stopLoops();
  showPicture(toggleButtonAudio, on ? toggleOn : toggleOff);
}

void SettingsDialogMainComponent::OnToggleLevelUpValueChanged() {
  showPicture(toggleButtonLevelUp,
              SettingsPrefs::flip(UserPrefs::LevelUpSettings) ? toggleOnLevelUp : toggleOffLevelUp);
}
