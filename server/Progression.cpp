/*
 * Turns an experience total into a level, and a level into coins and rank texts, with closed
 * formulas instead of a stored table. levelForExperience() inverts levelStart(), and
 * expPercentage() uses both to place an amount between two level starts. The functions share no
 * mutable state, so calls need no order.
 */
#include "server/Progression.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvanta::server {

namespace {

constexpr std::int64_t kRewardPerLevel = 10;  // coins per level number: 1 % of 1,000 x L

}  // namespace

std::int64_t levelStart(std::int32_t level) {
    // The range goes one past kMaxLevel so that callers can ask for the end of the top level too.
    const std::int64_t l = std::clamp<std::int64_t>(level, 1, kMaxLevel + 1);
    return 500 * (l - 1) * l;
}

std::int32_t levelForExperience(std::int64_t experience) {
    if (experience <= 0) return 1;
    if (experience >= levelStart(kMaxLevel)) return kMaxLevel;
    // Solve 500 * (L - 1) * L <= experience; the double estimate is off by at most one either way
    // below the top level, and the two steps settle it.
    auto level = static_cast<std::int32_t>(std::clamp(
        (1.0 + std::sqrt(1.0 + static_cast<double>(experience) / 125.0)) / 2.0, 1.0,
        static_cast<double>(kMaxLevel)));
    // These checks use exact integers, so rounding in the square root cannot move a boundary:
    // 2,999 stays at level 2 and 3,000 gives level 3.
    for (int i = 0; i < 2 && level > 1 && levelStart(level) > experience; ++i) --level;
    for (int i = 0; i < 2 && level < kMaxLevel && levelStart(level + 1) <= experience; ++i) ++level;
    return level;
}

std::int64_t levelReward(std::int32_t level) {
    return kRewardPerLevel * std::clamp<std::int64_t>(level, 1, kMaxLevel);
}

std::int64_t levelRewardsBetween(std::int32_t from, std::int32_t to) {
    const std::int64_t a = std::clamp<std::int64_t>(from, 0, kMaxLevel);
    const std::int64_t b = std::clamp<std::int64_t>(to, 0, kMaxLevel);
    if (b <= a) return 0;
    // Difference of two triangular sums: from 1 to 3 gives 10 * (6 - 1) = 50, the 20 and 30 coins
    // of levels 2 and 3.
    return kRewardPerLevel * (b * (b + 1) / 2 - a * (a + 1) / 2);
}

std::string rankForLevel(std::int32_t level) {
    static constexpr std::array<const char*, 3> kBands{"C", "B", "A"};
    const std::int32_t l = std::clamp(level, 1, kMaxLevel) - 1;
    const std::int32_t tier = l / 15;
    // The top tier has no end, so its band stops at "A" instead of starting again at "C": level 66
    // has l = 65 and gives "B", level 76 stays at "A".
    if (tier >= 4) return l >= 70 ? "A" : kBands[static_cast<std::size_t>((l - 60) / 5)];
    return kBands[static_cast<std::size_t>((l % 15) / 5)];
}

std::string rankGlobalForLevel(std::int32_t level) {
    static constexpr std::array<const char*, 5> kTiers{"Bronze", "Silver", "Gold", "Platinum",
                                                       "Diamond"};
    const std::int32_t tier = std::min((std::clamp(level, 1, kMaxLevel) - 1) / 15, 4);
    return kTiers[static_cast<std::size_t>(tier)];
}

std::int32_t expPercentage(std::int64_t experience) {
    const std::int32_t level = levelForExperience(experience);
    if (level >= kMaxLevel) return 100;
    const std::int64_t from = levelStart(level);
    const std::int64_t to = levelStart(level + 1);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        (std::max<std::int64_t>(experience, 0) - from) * 100 / (to - from), 0, 100));
}

}  // namespace orvanta::server
