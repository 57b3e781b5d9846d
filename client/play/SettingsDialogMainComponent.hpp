// The settings dialog of the level screen: a "general" tab (player id, client version, balance
// with the rank) and a "settings" tab (sound and level-up dialog switches), opened by the level
// screen's settings control (settingsClick) or straight on the general tab (generalInfoClick).
//
// Opening shows settignsDialog, enables every world-space element, announces
// (Dialog_Settings, Active) so the level screen lets only its settings layer take input, fills the
// values and scales the dialog object to 1 in 0.4 s. Closing announces (Dialog_Settings,
// Disabled), re-enables every world-space element and scales it to 0. Destruction does the same
// as closing, so a scene change never leaves the screen blocked. "audio_settings" is created as 1
// when the dialog starts and the key is absent; the level-up switch shows the stored
// "levelup_settings" from the start. LeaderboardPosition shows the stored global rank.
#pragma once

#include <string>

#include "play/SceneRef.hpp"
#include "play/TabGroup.hpp"
#include "rt/Component.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Sprite.hpp"
#include "rt/ui/Text.hpp"

class SettingsDialogMainComponent : public rt::Component {
 public:
  // ---- set in the scene ----
  SceneRef<> settignsDialog;
  SceneRef<rt::Text> userId, versionId, totalCoins, LeaderboardPosition;
  SceneRef<> toggleButtonAudio, toggleButtonLevelUp;  // objects whose Image shows the state
  rt::Sprite toggleOff, toggleOn, toggleOffLevelUp, toggleOnLevelUp;
  std::string versionCode;
  SceneRef<TabButton> general, settings;
  SceneRef<TabGroup> group;

  void settingsClick();
  void generalInfoClick();
  void showSettingsDialog();
  void hideSettingsDialog();
  void toggleSettingsDialog(bool toggleOn);
  void onTabButtonClick(const std::string& type);
  void OnToggleAudioValueChanged();
  void OnToggleLevelUpValueChanged();
  void setSettingsTabValues();
  bool isOpen() const { return open_; }

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void open(const SceneRef<TabButton>& tab);
  bool open_ = false;
  rt::TweenHandle scaleTween_;
};
