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
    for (std::int32_t level = 1; level < 3000; ++level) {
        ASSERT_EQ(levelForExperience(levelStart(level)), level);
        ASSERT_EQ(levelForExperience(levelStart(level + 1) - 1), level);
    }
    EXPECT_GT(levelForExperience(INT64_MAX / 2), 1000000);
    EXPECT_EQ(expPercentage(1500), 25);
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
