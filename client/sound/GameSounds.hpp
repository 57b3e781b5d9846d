// The sounds of the game's events that no scene object plays itself, for as long as it lives
// (the client keeps one from start to end): the reels set going by any spin (pressed, automatic
// or free) and all stopped, free spins triggered, coins collected into the balance, a level
// reached, and a click on any button.
// Each plays through sounds::play, so only while "audio_settings" is 1.
#pragma once

#include "rt/Signal.hpp"

namespace sounds {

class GameSounds {
public:
    GameSounds();
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

private:
    rt::ConnectionBag bag_;
};

}  // namespace sounds
