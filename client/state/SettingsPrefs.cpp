/*
 * Both writers store nothing but 0 or 1; a missing key reads as 0.
 */
#include "state/SettingsPrefs.hpp"

bool SettingsPrefs::ensureAudioSettings() {
  if (UserPrefs::AudioSettings.exists()) return false;
  UserPrefs::AudioSettings.set(1);
  return true;
}

bool SettingsPrefs::flip(const prefs::IntPref& pref) {
  const bool on = pref.get() != 1;
  pref.set(on ? 1 : 0);
  return on;
}
