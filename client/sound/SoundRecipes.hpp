// How each clip of sounds::kAllClips is made: its length, whether it loops, its peak level and
// the voices drawn into a Synth. Levels follow what a player hears first: the big-win fanfares
// and the level-up loudest (-3 dBFS), the free-spin trigger, chimes and the reel stops a little
// below (-4 to -8), ticks, clicks and the loops under everything (-9 to -14), so the clips that
// play together (reel stops, anticipation, lines, the trigger) stay clear of the mixer's ceiling.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "sound/Synth.hpp"

namespace sounds {

struct SoundRecipe {
    double seconds = 0.0;
    bool loop = false;
    double peakDb = -3.0;
    std::function<void(Synth&)> draw;
};

// Every clip's recipe by clip name.
const std::map<std::string, SoundRecipe, std::less<>>& soundRecipes();

// The finished clip: drawn, mastered.
Synth render(const SoundRecipe& recipe);

}  // namespace sounds
