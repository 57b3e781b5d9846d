#include "server/Progression.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvanta::server {

std::int64_t levelStart(std::int32_t level) {
    if (level <= 1) return 0;
    const std::int64_t l = level;
    return 500 * (l - 1) * l;
}

std::int32_t levelForExperience(std::int64_t experience) {
    if (experience <= 0) return 1;
    // Solve 500 * (L - 1) * L <= experience, then settle the rounding by stepping.
    auto level = static_cast<std::int64_t>(
        (1.0 + std::sqrt(1.0 + static_cast<double>(experience) / 125.0)) / 2.0);
    level = std::clamp<std::int64_t>(level, 1, 2'000'000'000);
    while (level > 1 && levelStart(static_cast<std::int32_t>(level)) > experience) --level;
    while (levelStart(static_cast<std::int32_t>(level + 1)) <= experience) ++level;
    return static_cast<std::int32_t>(level);
}

std::int64_t levelReward(std::int32_t level) { return 1000 * static_cast<std::int64_t>(level); }

std::string rankForLevel(std::int32_t level) {
    static constexpr std::array<const char*, 3> kBands{"C", "B", "A"};
    const std::int32_t l = std::max(level, 1) - 1;
    const std::int32_t tier = l / 15;
    if (tier >= 4) return l >= 70 ? "A" : kBands[static_cast<std::size_t>((l - 60) / 5)];
    return kBands[static_cast<std::size_t>((l % 15) / 5)];
}

std::string rankGlobalForLevel(std::int32_t level) {
    static constexpr std::array<const char*, 5> kTiers{"Bronze", "Silver", "Gold", "Platinum",
                                                       "Diamond"};
    const std::int32_t tier = std::min((std::max(level, 1) - 1) / 15, 4);
    return kTiers[static_cast<std::size_t>(tier)];
}

std::int32_t expPercentage(std::int64_t experience) {
    const std::int32_t level = levelForExperience(experience);
    const std::int64_t from = levelStart(level);
    const std::int64_t to = levelStart(level + 1);
    if (to <= from) return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        (std::max<std::int64_t>(experience, 0) - from) * 100 / (to - from), 0, 100));
}

}  // namespace orvanta::server
