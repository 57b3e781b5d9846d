// Progression: the level table, level rewards and rank texts of the game server. Pure functions;
// docs/SERVER.md states the same rules for designers.
//
// Experience: a player at level L has reached levelStart(L) experience; the next level is reached
// at levelStart(L + 1) = 500 * L * (L + 1). Levels stop at kMaxLevel: experience keeps counting
// there but no level follows. Reaching level L grants levelReward(L) coins (1 % of the experience
// the level took, so level rewards never pay back what was bet).
// Ranks: every 15 levels form a tier ("Bronze", "Silver", "Gold", "Platinum", "Diamond"; the
// global rank text), split into bands of five levels ("C", "B", "A"; the rank text). From level
// 61 on the tier stays "Diamond" and the band is "A" from level 71.
//
// Every function is defined for every argument (levels outside 1..kMaxLevel are clamped) and
// runs in constant time: no loop depends on the size of an amount.
#pragma once

#include <cstdint>
#include <string>

namespace orvanta::server {

inline constexpr std::int32_t kMaxLevel = 10000;

// Experience at which `level` is reached (level clamped to 1..kMaxLevel + 1).
std::int64_t levelStart(std::int32_t level);
// The level of an amount of experience, 1..kMaxLevel.
std::int32_t levelForExperience(std::int64_t experience);
std::int64_t levelReward(std::int32_t level);
// Sum of levelReward(L) for from < L <= to (0 when to <= from).
std::int64_t levelRewardsBetween(std::int32_t from, std::int32_t to);
std::string rankForLevel(std::int32_t level);
std::string rankGlobalForLevel(std::int32_t level);
// Progress within the level, 0 to 100 (100 at the top level).
std::int32_t expPercentage(std::int64_t experience);

}  // namespace orvanta::server
