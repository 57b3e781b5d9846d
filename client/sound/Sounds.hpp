// One-shot sounds played from code (the slot screen's, the dialogs', the buttons'), under the
// player's sound switch: nothing plays unless "audio_settings" is 1. Clips are the names of
// SoundClips.hpp; the current rt::AudioBackend decides what a name sounds like.
//   sounds::play(sounds::kLevelUp);
//   sounds::folder()   where the clip files are: $ORVANTA_SOUNDS when set and not empty, else
//                      the build's generated folder when it exists, else <assets>/Sounds
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sound/SoundClips.hpp"

namespace sounds {

// Plays clip once; returns its voice, 0 when sound is off or nothing played.
int play(std::string_view clip, float volume = 1.0f);
// Starts clip looping; returns its voice for stop(), 0 when sound is off or nothing played.
int loop(std::string_view clip, float volume = 1.0f);
void stop(int voice);
// Stops every loop still running (the sound switch was turned off while one played).
void stopLoops();
// The big-win clip of a win class (typeTimes below 50 big, below 100 mega, else super).
std::string_view winClassClip(std::int32_t typeTimes);
std::string folder();

}  // namespace sounds
