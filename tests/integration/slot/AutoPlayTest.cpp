// Auto-play on three kinds of title against the reference server: every spin's report carries
// what the game's engine computed, the server books exactly that, and the balance the client ends
// with is the server's.
#include "SlotSession.hpp"
#include "server/Buffs.hpp"

namespace {

using slotit::Ledger;
using slotit::ServerProcess;
using slotit::SlotSession;
using slotit::toI64;

constexpr std::size_t kSpins = 200;

// The spin before spin i was the last free game of a series.
bool seriesEndedBefore(const std::vector<slotit::SpinExchange>& spins, std::size_t i) {
  return i >= 2 && spins[i - 1].reply.data.spin.freeSpins.number_of_free_spins_left == 0 &&
         spins[i - 2].reply.data.spin.freeSpins.number_of_free_spins_left > 0;
}

std::int64_t nextBet(std::int64_t bet) {
  const auto& bets = SlotsUIMain::kBetAllowed;
  for (std::size_t i = 0; i < bets.size(); ++i)
    if (bets[i] == bet) return bets[(i + 1) % bets.size()];
  return bets.front();
}

struct Title {
  const char* name;
  std::int32_t slotId;
  std::int64_t bet;
  std::int32_t seed;
  std::int64_t levelBet;  // a paid spin first, big enough to reach the title's level (0: none)
  bool pressed;           // spins pressed on the spin button one by one instead of auto-play
};

void PrintTo(const Title& t, std::ostream* os) { *os << t.name; }

class AutoPlay : public SlotSession, public ::testing::WithParamInterface<Title> {};

TEST_P(AutoPlay, EveryWinIsTheEnginesAndTheBalanceIsTheServers) {
  const Title& t = GetParam();
  ServerProcess server(std::string("auto-") + t.name, slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(signIn(server)) << server.logText();
  if (t.levelBet > 0) {
    ASSERT_TRUE(serverSpin(1, t.levelBet)) << server.logText();
  }
  const Ledger before = slotit::readLedger(server.database(), accountId);
  ASSERT_EQ(toI64(UserPrefs::Money.get()), before.balance);

  ASSERT_TRUE(openSlot(t.slotId, t.bet)) << server.logText();
  ASSERT_TRUE(chooseBet(t.bet));
  seedGame(t.seed);
  const bool finished = t.pressed ? pressSpins(kSpins) : autoSpins(kSpins);
  ASSERT_TRUE(finished) << http.spins.size() << " spins reported; " << describe() << "\n" << server.logText();
  runFrames(90);  // the last balance count-up
  EXPECT_EQ(http.spins.size(), kSpins);

  // Every report is the engine's outcome, and the server booked that win.
  std::int64_t wins = 0;
  std::int64_t balance = before.balance;
  std::int64_t bet = t.bet;
  int freeGames = 0;
  int series = 0;
  for (std::size_t i = 0; i < http.spins.size(); ++i) {
    SCOPED_TRACE("spin " + std::to_string(i + 1));
    const slotit::SpinExchange& x = http.spins[i];
    ASSERT_TRUE(x.answered);
    EXPECT_EQ(x.reply.status, "200");
    EXPECT_EQ(x.request.slot_id, t.slotId);
    // The bet is the player's; only the end of a free-spin series moves it (up, checked below).
    if (seriesEndedBefore(http.spins, i)) {
      EXPECT_GT(x.request.bet, bet);
      bet = x.request.bet;
      ++series;
    }
    EXPECT_EQ(x.request.bet, bet);
    EXPECT_EQ(x.request.win, x.engineWin);
    EXPECT_EQ(x.request.extras_data, x.engineWindow);
    const auto& user = x.reply.data.spin.userData;
    // A win multiplier buff in force adds (m - 1) x the win to a paid spin's win, at most
    // kWinMultiplierCapBets bets.
    const std::int64_t m = x.reply.data.spin.buffsData.next_win_multiplier;
    const std::int64_t booked =
        m > 1 ? x.request.win + std::min<std::int64_t>(x.request.win * (m - 1), orvanta::server::kWinMultiplierCapBets * x.request.bet) : x.request.win;
    EXPECT_EQ(user.current_win, booked);
    // Nothing was booked between two spins: each starts from the balance the previous one left.
    EXPECT_EQ(toI64(user.money_before), balance);
    balance = toI64(user.money) + slotit::rewardCoins(x.reply);
    wins += x.request.win;  // the ledger keeps the engine's win (a multiplier's part is a credit)
    if (i > 0 && http.spins[i - 1].reply.data.spin.freeSpins.number_of_free_spins_left > 0) ++freeGames;
  }

  // The client's balance is the server's, by its books, by a fresh sign-in and on screen.
  const Ledger after = slotit::readLedger(server.database(), accountId);
  EXPECT_EQ(after.spins - before.spins, static_cast<std::int64_t>(kSpins));
  EXPECT_EQ(after.wins - before.wins, wins);
  EXPECT_EQ(after.balance, balance);
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
  EXPECT_EQ(textOf("MoneyText"), NumberFormat::zeroGroupedRank(after.balance, UserPrefs::Rank.get()));
  EXPECT_EQ(serverBalanceBySignIn(), after.balance);
  EXPECT_EQ(loader->errorDialogsShown(), 0);
  expectNoServerFailureLogged();
  std::cout << t.name << ": " << kSpins << " spins, " << freeGames << " free games in " << series << " series, won " << wins << ", balance "
            << before.balance << " -> " << after.balance << ", " << engine.frame() << " frames\n";
}

// JadeCodex pays lines, OmnipathFruits all ways, SunGaze all ways on a pyramid; the last two are
// locked below levels 6 and 8, which one paid spin of 50,000 reaches. SunGaze's spins are pressed
// one by one; its auto-play is PyramidSeries below.
INSTANTIATE_TEST_SUITE_P(ThreeKinds, AutoPlay,
                         ::testing::Values(Title{"JadeCodex", 1, 100, 7, 0, false},
                                           Title{"OmnipathFruits", 8, 100, 7, 50000, false},
                                           Title{"SunGaze", 9, 100, 7, 50000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class PyramidSeries : public SlotSession {};

// A SunGaze free game's end-of-spin animation completes at once and its spin end follows the first
// one: every handler sees each announcement once, with its own model, so auto-play counts each spin
// once and a series end moves the bet one step.
TEST_F(PyramidSeries, AutoPlayPlaysEverySpinAndTheSeriesEndMovesTheBetOneStep) {
  ServerProcess server("pyramid-series", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(signIn(server)) << server.logText();
  ASSERT_TRUE(serverSpin(1, 50000)) << server.logText();
  ASSERT_TRUE(openSlot(9, 100)) << server.logText();
  ASSERT_TRUE(chooseBet(100));
  seedGame(7);
  EXPECT_TRUE(autoSpins(kSpins)) << describe();
  int series = 0;
  for (std::size_t i = 1; i < http.spins.size(); ++i) {
    if (!seriesEndedBefore(http.spins, i)) continue;
    ++series;
    EXPECT_EQ(http.spins[i].request.bet, nextBet(http.spins[i - 1].request.bet)) << "spin " << i + 1;
  }
  EXPECT_GT(series, 0);
}

}  // namespace
