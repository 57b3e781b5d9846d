// The player's on/off settings as both settings dialogs write them: "audio_settings" and
// "levelup_settings", 1 = on. A fresh install has neither key; the dialogs create
// "audio_settings" as 1 when they start, so sound is on until the player turns it off.
#pragma once

#include "state/UserPrefs.hpp"

struct SettingsPrefs {
  // Stores 1 under "audio_settings" when the key does not exist yet; true when it did so.
  static bool ensureAudioSettings();
  // 1 -> 0, anything else -> 1; returns whether the setting is now on.
  static bool flip(const prefs::IntPref& pref);
  static bool isOn(const prefs::IntPref& pref) { return pref.get() == 1; }
};
