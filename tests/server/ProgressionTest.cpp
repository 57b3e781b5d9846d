/*
 * Checks the arithmetic that turns experience into levels, rewards and ranks. The first test pins
 * a few worked values, then walks the level table so that levelStart, levelForExperience and the
 * two reward functions must agree with each other, and probes the integer limits. The second
 * samples the rank bands at their edges.
 */
#include "server/Progression.hpp"

#include <gtest/gtest.h>

using namespace orvanta::server;

TEST(Progression, LevelTableIsConsistent) {
    EXPECT_EQ(levelForExperience(0), 1);
    EXPECT_EQ(levelForExperience(-5), 1);
    EXPECT_EQ(levelForExperience(999), 1);
    EXPECT_EQ(levelForExperience(1000), 2);
    EXPECT_EQ(levelForExperience(2999), 2);
    EXPECT_EQ(levelForExperience(3000), 3);
    for (std::int32_t level = 1; level < kMaxLevel; ++level) {
        ASSERT_EQ(levelForExperience(levelStart(level)), level);
        ASSERT_EQ(levelForExperience(levelStart(level + 1) - 1), level);
        // The lower level is excluded and the upper included, so going from 1 to 2 pays only the
        // reward of 2.
        ASSERT_EQ(levelRewardsBetween(level - 1, level), levelReward(level));
    }
    // Level 2 runs from 1000 to 3000, so 1500 is 500 of 2000 points into it.
    EXPECT_EQ(expPercentage(1500), 25);
    // Levels have a top: any amount of experience, up to the largest, is a level at once.
    for (const std::int64_t e : {levelStart(kMaxLevel) - 1, levelStart(kMaxLevel), INT64_MAX / 2, INT64_MAX}) {
        EXPECT_LE(levelForExperience(e), kMaxLevel) << e;
        // The first value is one point short of the top level, hence the allowance of one.
        EXPECT_GE(levelForExperience(e), kMaxLevel - 1) << e;
    }
    EXPECT_EQ(expPercentage(INT64_MAX), 100);
    EXPECT_EQ(levelRewardsBetween(1, INT32_MAX), levelRewardsBetween(1, kMaxLevel));
    EXPECT_EQ(levelRewardsBetween(5, 5), 0);
    EXPECT_EQ(levelRewardsBetween(7, 3), 0);
    // A level's reward is a small part of the experience it took (coins bet).
    for (std::int32_t level = 2; level <= kMaxLevel; ++level)
        ASSERT_LE(levelReward(level) * 50, levelStart(level) - levelStart(level - 1)) << level;
}

TEST(Progression, RanksFollowTheLevelBands) {
    struct Case {
        int level;
        const char* rank;
        const char* global;
    };
    for (const Case c : {Case{1, "C", "Bronze"}, Case{5, "C", "Bronze"}, Case{6, "B", "Bronze"},
                         Case{15, "A", "Bronze"}, Case{16, "C", "Silver"}, Case{60, "A", "Platinum"},
                         Case{61, "C", "Diamond"}, Case{70, "B", "Diamond"},
                         Case{500, "A", "Diamond"}}) {
        EXPECT_EQ(rankForLevel(c.level), c.rank) << c.level;
        EXPECT_EQ(rankGlobalForLevel(c.level), c.global) << c.level;
    }
}
