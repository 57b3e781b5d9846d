// Progression: the level table, level rewards and rank texts of the game server. Pure functions;
// docs/SERVER.md states the same rules for designers.
//
// Experience: a player at level L has reached levelStart(L) experience; the next level is reached
// at levelStart(L + 1) = 500 * L * (L + 1). Reaching level L grants levelReward(L) coins.
// Ranks: every 15 levels form a tier ("Bronze", "Silver", "Gold", "Platinum", "Diamond"; the
// global rank text), split into bands of five levels ("C", "B", "A"; the rank text). From level
// 61 on the tier stays "Diamond" and the band is "A" from level 71.
#pragma once

#include <cstdint>
#include <string>

namespace orvanta::server {

std::int64_t levelStart(std::int32_t level);
std::int32_t levelForExperience(std::int64_t experience);
std::int64_t levelReward(std::int32_t level);
std::string rankForLevel(std::int32_t level);
std::string rankGlobalForLevel(std::int32_t level);
// Progress within the level, 0 to 100.
std::int32_t expPercentage(std::int64_t experience);

}  // namespace orvanta::server
