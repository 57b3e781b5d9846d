// The balance and the wins at the sizes where a narrower reading breaks: near and above 2^31 (a
// 32-bit balance), 2^53 (a double) and the top of int64. The level screen's balance text, the
// booking of a spin's reply and its count-up, the big-win count-up and the spin's balance check
// all keep every coin.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "PlayFixture.hpp"
#include "format/NumberFormat.hpp"
#include "play/CountUp.hpp"
#include "play/WinAnimationDialog.hpp"
#include "play/WinCountUp.hpp"

namespace playtest {
namespace {

constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t k2p31 = std::int64_t{1} << 31;
constexpr std::int64_t k2p53 = std::int64_t{1} << 53;

// The amount of a "{0:0,0}.R" text, read digit by digit (no narrower type on the way).
std::int64_t amountOf(std::string text) {
  std::int64_t v = 0;
  for (char c : text) {
    if (c == '.') break;
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  }
  return v;
}

// Significant bits of a positive amount: a value that went through a 32-bit float has 24 at most.
int significantBits(std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  return u == 0 ? 0 : 64 - __builtin_clzll(u) - __builtin_ctzll(u);
}

struct Balance {
  std::int64_t amount;
  const char* text;
};
const Balance kBalances[] = {
    {k2p31 - 1, "2,147,483,647.R"},
    {k2p31, "2,147,483,648.R"},
    {k2p31 + 1, "2,147,483,649.R"},
    {(std::int64_t{1} << 32) + 5, "4,294,967,301.R"},
    {k2p53 - 1, "9,007,199,254,740,991.R"},
    {k2p53, "9,007,199,254,740,992.R"},
    {k2p53 + 1, "9,007,199,254,740,993.R"},
    {kTop - 1, "9,223,372,036,854,775,806.R"},
    {kTop, "9,223,372,036,854,775,807.R"},
};

class MoneyPathTest : public PlayFixture, public ::testing::WithParamInterface<Balance> {};

// Reads the balance at start, spins against it, books the reply and counts up to it exactly.
TEST_P(MoneyPathTest, BalanceIsShownCheckedBookedAndCountedInFull) {
  const Balance b = GetParam();
  UserPrefs::Money.set(std::to_string(b.amount));
  UserPrefs::Bet.set(10);
  loadScreens();
  EXPECT_EQ(textOf("MoneyText"), b.text);

  // A balance of any size covers the bet of 10 coins: the spin goes.
  const std::int64_t win = 1000;
  const std::int64_t before = b.amount / 3;
  http.reply("slots/spin", 200, spinReplyJson(std::to_string(b.amount), std::to_string(before), win));
  click("SpinButton");
  ASSERT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(UserPrefs::EnoughMoney.get(), 1);
  ASSERT_TRUE(engine.runUntil([&] { return reels.spinEnds == 1; }));
  EXPECT_EQ(UserPrefs::Money.get(), std::to_string(b.amount));

  // The count-up from money_before: every frame inside the range, never back, in whole coins of
  // the exact distance (not on a float's grid of 24 significant bits), ending on the balance.
  std::int64_t last = before;
  int widest = 0;
  for (int f = 0; f < 45; ++f) {
    const std::int64_t shown = amountOf(textOf("MoneyText"));
    EXPECT_GE(shown, last) << "frame " << f;
    EXPECT_LE(shown, b.amount) << "frame " << f;
    if (shown != b.amount) widest = std::max(widest, significantBits(shown - before));
    last = shown;
    frames(1);
  }
  EXPECT_GT(widest, 24);
  EXPECT_EQ(textOf("MoneyText"), b.text);
}

INSTANTIATE_TEST_SUITE_P(Amounts, MoneyPathTest, ::testing::ValuesIn(kBalances),
                         [](const auto& info) { return "Coins" + std::to_string(info.param.amount); });

TEST(CountUpBetween, IsExactAtEverySize) {
  struct Case {
    std::int64_t a, b;
    float f;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0, 1000, 0.5f, 500},
      {0, 999, 0.5f, 499},  // truncated toward the start
      {999, 0, 0.5f, 500},  // counting down, truncated toward the start
      {0, k2p31 + 7, 0.5f, (k2p31 + 7) / 2},
      {0, k2p31 + 7, 0.0f, 0},
      {0, k2p31 + 7, 1.0f, k2p31 + 7},
      {0, 123456789, 0.75f, 92592591},
      {k2p53 + 1, k2p53 + 1 + (k2p31 + 7), 0.25f, k2p53 + 1 + (k2p31 + 7) / 4},
      {0, kTop, 0.5f, kTop / 2},
      {0, kTop, 0.125f, kTop / 8},
      {kTop - 3, kTop, 0.5f, kTop - 2},
      {std::numeric_limits<std::int64_t>::min(), kTop, 0.5f, -1},  // the whole range, no overflow
      {kTop, 0, 0.5f, kTop - kTop / 2},
      {5, 10, -1.0f, 5},
      {5, 10, 2.0f, 10},
      {5, 10, std::numeric_limits<float>::quiet_NaN(), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " -> " + std::to_string(c.b) + " at " + std::to_string(c.f));
    EXPECT_EQ(CountUp::between(c.a, c.b, c.f), c.expected);
    // Both count-ups of the client interpolate the same way.
    EXPECT_EQ(WinCountUp::lerp_long(c.a, c.b, c.f), c.expected);
    EXPECT_EQ(CasinoLevelMain::lerp_long(c.a, c.b, c.f), c.expected);
  }
}

// The big-win dialog counts up to wins of every size in whole coins of the exact distance (a float
// of the amount would move on a grid of 24 significant bits) and ends on the win.
TEST(WinCountUpAmounts, CountsEveryCoinOfHugeWins) {
  for (const std::int64_t win : {k2p31 + 123457, k2p53 + 987654321, kTop}) {
    SCOPED_TRACE(win);
    rt::Engine engine(rt::EngineConfig{60});
    UserPrefs::useInMemory();
    UserPrefs::Rank.set("R");
    rt::GameObject& o = engine.world().createObject("Dialog");
    rt::GameObject& label = engine.world().createObject("Money", &o);
    label.addComponent<rt::Text>();
    auto& d = o.addComponent<WinAnimationDialog>();
    d.moneyObject = label;
    d.spinWin = win;
    d.animateMoney({});
    std::int64_t last = 0;
    int widest = 0;
    for (int f = 0; f < 4 * 60; ++f) {
      engine.runFrames(1);
      const std::int64_t shown = amountOf(label.getComponent<rt::Text>()->text());
      EXPECT_GE(shown, last);
      EXPECT_LE(shown, win);
      widest = std::max(widest, significantBits(shown));
      last = shown;
    }
    EXPECT_GT(widest, 24);
    engine.runFor(1.0);
    EXPECT_EQ(label.getComponent<rt::Text>()->text(), NumberFormat::zeroGroupedRank(win, "R"));
  }
  UserPrefs::useInMemory();
}

}  // namespace
}  // namespace playtest
