/*
 * Checks the text form of roulette bets and the colour of wheel numbers. The first test turns a
 * type and number into a key and parses it back, the second feeds hand-written keys to the parser
 * alone, so that strictness is tested apart from the writer. The last one classifies the wheel's
 * numbers and values just outside them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/RouletteBet.hpp"

using RouletteBet::Key;
using RouletteBet::Type;

TEST(RouletteBetKey, EveryTypeRoundTripsThroughItsKey) {
  for (std::int32_t i = 0; i < RouletteBet::kTypeCount; ++i) {
    auto type = static_cast<Type>(i);
    // Only a single-number bet needs a real wheel number; the other types travel with -1, as in
    // Red_-1.
    std::int32_t number = type == Type::SingleNumber ? 17 : -1;
    std::string key = RouletteBet::betKey(type, number);
    auto parsed = RouletteBet::parseBetKey(key);
    ASSERT_TRUE(parsed) << key;
    EXPECT_EQ(*parsed, (Key{type, number})) << key;
  }
  EXPECT_EQ(RouletteBet::betKey(Type::SingleNumber, 17), "SingleNumber_17");
  EXPECT_EQ(RouletteBet::betKey(Type::Row1_3to36, -1), "Row1_3to36_-1");
  EXPECT_EQ(RouletteBet::typeName(static_cast<Type>(13)), "");
}

TEST(RouletteBetKey, ReadsOnlyWellFormedKeys) {
  struct Case {
    const char* key;
    std::optional<Key> expected;
  };
  // Some names contain underscores themselves, so the number is what follows the last one:
  // Dozen2_13to24_5 reads as 5. The limit of 0 to 36 applies to SingleNumber, while Even accepts
  // the largest int32.
  const Case cases[] = {
      {"SingleNumber_0", Key{Type::SingleNumber, 0}},
      {"SingleNumber_36", Key{Type::SingleNumber, 36}},
      {"Red_-1", Key{Type::Red, -1}},
      {"Dozen2_13to24_5", Key{Type::Dozen2_13to24, 5}},
      {"Even_2147483647", Key{Type::Even, 2147483647}},
      {"SingleNumber_37", std::nullopt},     // no such number on the wheel
      {"SingleNumber_-1", std::nullopt},
      {"SingleNumber_017", std::nullopt},    // not the canonical text
      {"SingleNumber_+1", std::nullopt},
      {"Red_-0", std::nullopt},
      {"Red_", std::nullopt},
      {"Red", std::nullopt},
      {"Red_1x", std::nullopt},
      {"Red_2147483648", std::nullopt},      // beyond int32
      {"red_-1", std::nullopt},              // names are compared exactly
      {"Green_0", std::nullopt},
      {"Row1_3to36", std::nullopt},          // the name alone, no number
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RouletteBet::parseBetKey(c.key), c.expected) << c.key;
}

TEST(RouletteBetColour, EighteenBlackEighteenRedZeroGreen) {
  int black = 0, red = 0;
  for (int n = 0; n <= 36; ++n) {
    // No number may have both colours; the sums below add 1 for each true result.
    EXPECT_FALSE(RouletteBet::isBlackNumber(n) && RouletteBet::isRedNumber(n)) << n;
    black += RouletteBet::isBlackNumber(n);
    red += RouletteBet::isRedNumber(n);
  }
  EXPECT_EQ(black, 18);
  EXPECT_EQ(red, 18);
  EXPECT_FALSE(RouletteBet::isBlackNumber(0) || RouletteBet::isRedNumber(0));
  EXPECT_TRUE(RouletteBet::isBlackNumber(11));
  EXPECT_TRUE(RouletteBet::isRedNumber(19));
  EXPECT_TRUE(RouletteBet::isBlackNumber(35));
  EXPECT_TRUE(RouletteBet::isRedNumber(36));
  EXPECT_FALSE(RouletteBet::isBlackNumber(37) || RouletteBet::isRedNumber(-1));
}
