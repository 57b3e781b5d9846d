// The settings dialog of the lobby: a settings tab (player id, client version, the sound switch)
// and an about tab, opened by the lobby's settings control.
//
// showSettingsDialog leaves only the dialog's exit elements live among the world-space elements,
// shows settignsDialog, opens the settings tab, announces (Dialog_Settings, Active) so that the
// level screen beside the lobby stops taking input, and scales the dialog in (0.4 s; its element
// 0.5 s). hideSettingsDialog re-enables every world-space element, announces
// (Dialog_Settings, Disabled) and scales it out. When destroyed it enables every element and
// announces (Dialog_All, Active). "audio_settings" is created as 1 when it starts and the key
// is absent.
#pragma once

#include <string>

#include "rt/Component.hpp"
#include "rt/GameObject.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Sprite.hpp"

class SettingsDialogComponent : public rt::Component {
 public:
  // ---- set in the scene (object ids) ----
  rt::ObjectId settignsDialog, settingsDialogElement, settingsTab, aboutUsTab;
  rt::ObjectId userId, versionId;  // texts
  rt::ObjectId toggleButtonAudio;  // its Image shows toggleOn or toggleOff
  rt::Sprite toggleOff, toggleOn;

  void showSettingsDialog();
  void hideSettingsDialog();
  void toggleSettingsDialog(bool toggleOn);
  void onTabButtonClick(const std::string& type);
  void hideAll();
  void OnToggleAudioValueChanged();
  void setSettingsTabValues();
  bool isOpen() const { return open_; }

 protected:
  void start() override;
  void onDestroy() override;

 private:
  rt::GameObject* object(rt::ObjectId id) const;
  void showAudioPicture(bool on);
  bool open_ = false;
  rt::TweenHandle scaleTween_, elementTween_;
};
