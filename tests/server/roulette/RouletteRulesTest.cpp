// European payouts for every kind of bet, and the draw's fairness.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "server/roulette/NumberSource.hpp"
#include "server/roulette/RouletteRules.hpp"

using namespace orvanta::server::roulette;
using RouletteBet::Type;

TEST(RouletteRules, PaysEveryBetByEuropeanRules) {
  struct Case {
    const char* key;
    std::int32_t number;
    std::int64_t factor;
  };
  const Case cases[] = {
      {"SingleNumber_17", 17, 36}, {"SingleNumber_17", 18, 0},  {"SingleNumber_0", 0, 36},
      {"Row1_3to36_-1", 36, 3},    {"Row1_3to36_-1", 35, 0},    {"Row2_2to35_-1", 2, 3},
      {"Row2_2to35_-1", 3, 0},     {"Row3_1to34_-1", 34, 3},    {"Row3_1to34_-1", 0, 0},
      {"Dozen1_1to12_-1", 12, 3},  {"Dozen1_1to12_-1", 13, 0},  {"Dozen2_13to24_-1", 13, 3},
      {"Dozen2_13to24_-1", 25, 0}, {"Dozen3_25to36_-1", 36, 3}, {"Dozen3_25to36_-1", 0, 0},
      {"Low_1to18_-1", 18, 2},     {"Low_1to18_-1", 19, 0},     {"Low_1to18_-1", 0, 0},
      {"High_19to36_-1", 19, 2},   {"Even_-1", 2, 2},           {"Even_-1", 0, 0},
      {"Odd_-1", 35, 2},           {"Red_-1", 1, 2},            {"Red_-1", 2, 0},
      {"Red_-1", 0, 0},            {"Black_-1", 2, 2},          {"Black_-1", 0, 0},
      {"Red_5", 36, 2},  // the spot's number does not matter for an outside bet
  };
  for (const auto& c : cases) {
    auto key = RouletteBet::parseBetKey(c.key);
    ASSERT_TRUE(key) << c.key;
    EXPECT_EQ(returnFactor(*key, c.number), c.factor) << c.key << " on " << c.number;
  }
  // Over the whole wheel every even-money bet wins 18 numbers, every dozen and column 12.
  for (std::int32_t t = 1; t < RouletteBet::kTypeCount; ++t) {
    int winning = 0;
    for (int n = 0; n <= 36; ++n) winning += returnFactor({static_cast<Type>(t), -1}, n) > 0;
    EXPECT_EQ(winning, t <= 6 ? 12 : 18) << RouletteBet::typeName(static_cast<Type>(t));
  }
  EXPECT_EQ(returnOfMap({{"SingleNumber_7", 10}, {"Red_-1", 5}, {"Odd_-1", 1}}, 7), 360 + 10 + 2);
}

TEST(RouletteRules, AcceptsOnlySaneMaps) {
  EXPECT_TRUE(checkBets({{"Red_-1", 1}, {"SingleNumber_36", kMaxStake}}).ok());
  EXPECT_EQ(checkBets({{"Red_-1", 1}, {"Black_-1", 2}}).total, 3);
  EXPECT_EQ(checkBets({{"Red_-1", kMaxStake}, {"Black_-1", kMaxStake}, {"Odd_-1", kMaxStake}}).total, 3 * kMaxStake);
  // The largest straight win of a stake at the cap still fits.
  EXPECT_LE(kMaxStake, INT64_MAX / 36);
}

// The draw covers 0..36 evenly: a chi-square test of 37,000 draws with 36 degrees of freedom.
// The bound 110 is passed by chance once in about 10^10 runs; a modulo-biased or stuck source
// fails it at once.
TEST(RouletteNumbers, WinningNumbersCoverTheWheelEvenly) {
  CryptoNumberSource source;
  constexpr int kDraws = 37000;
  std::array<int, 37> counts{};
  for (int i = 0; i < kDraws; ++i) {
    const auto n = source.winningNumber();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 36);
    ++counts[static_cast<std::size_t>(n)];
  }
  const double expected = kDraws / 37.0;
  double chi2 = 0;
  for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chi2, 110.0);
  std::set<std::int32_t> seeds;
  for (int i = 0; i < 100; ++i) {
    const auto s = source.seed();
    EXPECT_GE(s, 0);
    seeds.insert(s);
  }
  EXPECT_GT(seeds.size(), 95u);
  EXPECT_LT(CryptoNumberSource::uniform(1), 1u);
  EXPECT_THROW(CryptoNumberSource::uniform(0), std::invalid_argument);
}
