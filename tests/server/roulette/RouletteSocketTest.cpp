// The table over real loopback sockets: the server in this process with short phases, players
// signed in through the REST API, and the program itself killed in the middle of a round.
#include "../ServerProcess.hpp"
#include "../ServerFixture.hpp"
#include "TableClient.hpp"
#include "protocol/RouletteBet.hpp"
#include "server/Database.hpp"
#include "server/roulette/RouletteService.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <regex>

extern char** environ;

using namespace orvanta::server;
using namespace orvanta::server::roulette;
using namespace orvanta::server::roulette::testing;
using orvanta::server::testing::Player;
using orvanta::server::testing::TempDir;
using namespace std::chrono_literals;

namespace {

class FixedNumber final : public NumberSource {
 public:
  explicit FixedNumber(std::int32_t n) : n_(n) {}
  std::int32_t winningNumber() override { return n_; }
  std::int32_t seed() override { return 7; }

 private:
  std::int32_t n_;
};

struct TableServer {
  TempDir dir;
  std::unique_ptr<GameServer> game;
  std::unique_ptr<RouletteService> table;
  std::unique_ptr<HttpServer> http;

  explicit TableServer(std::int32_t number) {
    ServerConfig config;
    config.databasePath = orvanta::server::testing::testDatabase(dir.path);
    config.assetsRoot = ORVANTA_TEST_ASSETS_DIR;
    config.replay = orvanta::server::testing::shippedReplay();
    game = std::make_unique<GameServer>(config, orvanta::server::testing::shippedBounds());
    RouletteSettings s;
    s.placeBets = 1500ms;
    s.noMoreBets = 300ms;
    s.winners = 300ms;
    table = std::make_unique<RouletteService>(*game, s, std::make_unique<FixedNumber>(number));
    HttpServer::Options o;
    o.port = 0;
    http = std::make_unique<HttpServer>(o, [this](const HttpRequest& r) { return game->handle(r); });
    http->setUpgradeHandler(table->upgradeHandler());
    table->start();
    http->start();
  }
  ~TableServer() {
    table->stop();
    http->stop();
  }
  std::uint16_t port() const { return http->port(); }
};

std::int64_t restBalance(Player& p) {
  auto r = p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId}));
  return std::stoll(r.data.spin.userData.money);
}

}  // namespace

TEST(RouletteSocket, TwoPlayersPlayThreeRoundsAndAreBookedExactly) {
  TableServer server(17);
  Player alice(server.port(), "dev-alice"), bob(server.port(), "dev-bob");
  alice.signIn();
  bob.signIn();
  TableClient a(server.port(), alice.device()), b(server.port(), bob.device());
  ASSERT_TRUE(a.waitFor([&] { return a.opened; })) << a.error;
  ASSERT_TRUE(b.waitFor([&] { return b.opened; })) << b.error;
  ASSERT_TRUE(a.waitFor([&] { return !a.got.empty() && a.got.back().ActiveUsers == 2; }));

  std::int64_t aliceExpected = 100000, bobExpected = 100000;
  for (int round = 0; round < 3; ++round) {
    // Alice bets straight on 17 and wins 35:1, Bob bets red and loses (17 is black).
    auto [aliceStatus, roundId] = a.betInNextRound(alice.userId, {{"SingleNumber_17", 100}});
    ASSERT_EQ(aliceStatus, "Bets placed: 100 coins");
    ASSERT_EQ(b.bet(bob.userId, {{"Red_-1", 50}}), "Bets placed: 50 coins");
    aliceExpected -= 100;
    bobExpected -= 50;
    EXPECT_EQ(restBalance(alice), aliceExpected);  // the stake is taken at once

    auto spin = b.nextPhase(2);
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->RouletteId, roundId);
    EXPECT_EQ(spin->RouletteNumber, 17);
    auto winners = b.nextPhase(3);
    ASSERT_TRUE(winners);
    aliceExpected += 3600;
    // Paid when phase 3 begins, before anybody is told.
    EXPECT_EQ(restBalance(alice), aliceExpected);
    EXPECT_EQ(restBalance(bob), bobExpected);
    // Each player finds their own entry in CurrentBetsUsers.
    auto aliceWinners = a.nextPhase(3);
    ASSERT_TRUE(aliceWinners);
    EXPECT_EQ(aliceWinners->RouletteId, roundId);
    const auto* aliceRow = findRouletteUser(aliceWinners->CurrentBetsUsers, alice.userId);
    const auto* bobRow = findRouletteUser(winners->CurrentBetsUsers, bob.userId);
    ASSERT_TRUE(aliceRow && bobRow);
    EXPECT_EQ(aliceRow->BetAmount, 100);
    EXPECT_EQ(aliceRow->BetWin, 3600);
    EXPECT_EQ(bobRow->BetWin, 0);
    ASSERT_EQ(winners->CurrentBetsUsersTop10HighestBet.size(), 2u);
    EXPECT_EQ(winners->CurrentBetsUsersTop10HighestBet[0].first, alice.userId);
    ASSERT_EQ(winners->CurrentBetsUsersTop10Winners.size(), 1u);
    EXPECT_EQ(winners->CurrentBetsUsersTop10Winners[0].first, alice.userId);
    ASSERT_FALSE(winners->WinHistory.empty());
    EXPECT_EQ(winners->WinHistory.back(), 17);
  }
  // At least the three rounds played are in the history (rounds without bets count too).
  const auto last = a.nextPhase(1);
  ASSERT_TRUE(last);
  EXPECT_GE(last->WinHistory.size(), 3u);
  EXPECT_TRUE(last->CurrentBetsUsers.empty());
}

TEST(RouletteSocket, RefusedFramesKeepTheConnectionAndBookNothing) {
  TableServer server(3);
  Player alice(server.port(), "dev-late"), bob(server.port(), "dev-other");
  alice.signIn();
  bob.signIn();
  TableClient a(server.port(), alice.device());
  ASSERT_TRUE(a.waitFor([&] { return a.opened; })) << a.error;

  // Late: betting closed with phase 2.
  ASSERT_TRUE(a.nextPhase(2));
  EXPECT_EQ(a.bet(alice.userId, {{"Red_-1", 10}}), "Bet refused: betting is closed for this round");
  EXPECT_EQ(restBalance(alice), 100000);

  ASSERT_TRUE(a.nextPhase(1));
  EXPECT_EQ(a.bet(bob.userId, {{"Red_-1", 10}}), "Bet refused: the bet is for another player");
  EXPECT_EQ(a.send("{\"UserId\":"), "Bet refused: the message is not valid JSON");
  EXPECT_EQ(a.bet(alice.userId, {{"Blue_-1", 10}}), "Bet refused: unknown bet Blue_-1");
  EXPECT_EQ(restBalance(alice), 100000);
  EXPECT_EQ(restBalance(bob), 100000);
  EXPECT_TRUE(a.isOpen());
}

TEST(RouletteSocket, AnUpgradeWithoutTheDeviceKeyOrASignInIsRefused) {
  TableServer server(0);
  TableClient anonymous(server.port(), "");
  EXPECT_TRUE(anonymous.waitFor([&] { return anonymous.closed; }));
  EXPECT_FALSE(anonymous.opened);
  TableClient stranger(server.port(), "dev-never-signed-in");
  EXPECT_TRUE(stranger.waitFor([&] { return stranger.closed; }));
  EXPECT_FALSE(stranger.opened);
}

// --- the program itself, killed in the middle of a round ---

namespace {

using orvanta::server::testing::ServerProcess;

std::vector<std::string> args(const std::string& db, const char* betsMs, const char* spinMs) {
  return {"--port", "0", "--db", db, "--assets", ORVANTA_TEST_ASSETS_DIR, "--roulette-place-bets-ms", betsMs,
          "--roulette-no-more-bets-ms", spinMs, "--roulette-winners-ms", "500"};
}

}  // namespace

TEST(RouletteProcess, AServerKilledBetweenBetAndPayoutRefundsOrPaysOnRestart) {
  TempDir dir;
  const std::string db = (dir.path / "kill.db").string();
  std::int32_t drawn = -1;
  std::int64_t afterBets = 0;
  {
    // Killed while bets are taken: the stake comes back.
    ServerProcess server(args(db, "60000", "60000"));
    const auto port = server.waitUntilListening();
    ASSERT_NE(port, 0) << server.log();
    Player p(port, "dev-kill");
    p.signIn();
    TableClient c(port, p.device());
    ASSERT_TRUE(c.waitFor([&] { return !c.got.empty(); })) << c.error;
    ASSERT_EQ(c.bet(p.userId, {{"Red_-1", 300}, {"Black_-1", 200}}), "Bets placed: 500 coins");
    EXPECT_EQ(restBalance(p), 99500);
  }  // SIGKILL
  {
    ServerProcess server(args(db, "1000", "60000"));
    const auto port = server.waitUntilListening();
    ASSERT_NE(port, 0) << server.log();
    EXPECT_NE(server.log().find("0 open round(s) paid by their drawn number, 1 refunded"), std::string::npos)
        << server.log();
    Player p(port, "dev-kill");
    p.signIn();
    EXPECT_EQ(restBalance(p), 100000);

    // Killed while the wheel spins (the number is drawn and stored): paid by that number.
    TableClient c(port, p.device());
    auto [status, roundId] = c.betInNextRound(p.userId, {{"SingleNumber_0", 10}, {"Red_-1", 100}});
    ASSERT_EQ(status, "Bets placed: 110 coins");
    afterBets = restBalance(p);
    const auto spin = c.nextPhase(2);
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->RouletteId, roundId);
    drawn = spin->RouletteNumber;
  }  // SIGKILL
  ServerProcess server(args(db, "60000", "60000"));
  const auto port = server.waitUntilListening();
  ASSERT_NE(port, 0) << server.log();
  EXPECT_NE(server.log().find("1 open round(s) paid by their drawn number, 0 refunded"), std::string::npos)
      << server.log();
  Player p(port, "dev-kill");
  p.signIn();
  const std::int64_t returned = (drawn == 0 ? 360 : 0) + (RouletteBet::isRedNumber(drawn) ? 200 : 0);
  EXPECT_EQ(restBalance(p), afterBets + returned) << "number " << drawn;
}

// Two servers on one PostgreSQL database run one table: the first holds the round clock, the
// second serves its own sockets from the first's notices and books their bets in the database;
// when the first is killed the second takes the clock over, refunding the round the first left
// open exactly once, and its sockets stay.
TEST(RouletteProcess, TwoServersRunOneTableAndTheSecondTakesOverWhenTheFirstDies) {
  if (!orvanta::server::testing::onPostgres()) GTEST_SKIP() << "several processes share a PostgreSQL database only";
  const std::string db = orvanta::server::testing::PgCluster::instance().freshDatabase();
  auto first = std::make_unique<ServerProcess>(args(db, "60000", "60000"));
  const auto firstPort = first->waitUntilListening();
  ASSERT_NE(firstPort, 0) << first->log();
  ServerProcess second(args(db, "60000", "60000"));
  const auto port = second.waitUntilListening();
  ASSERT_NE(port, 0) << second.log();
  EXPECT_NE(second.log().find("the table's clock runs in another server process"), std::string::npos) << second.log();

  Player p(port, "dev-takeover");
  p.signIn();
  TableClient c(port, p.device());
  ASSERT_TRUE(c.waitFor([&] { return !c.got.empty(); })) << c.error << second.log();
  const std::int32_t openRound = c.got.back().RouletteId;
  ASSERT_EQ(c.bet(p.userId, {{"Red_-1", 300}}), "Bets placed: 300 coins");  // booked by the second
  EXPECT_EQ(restBalance(p), 99700);
  first.reset();  // SIGKILL in the middle of the round

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (second.log().find("this process now runs the table") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_NE(second.log().find("0 open round(s) paid by their drawn number, 1 refunded"), std::string::npos)
      << second.log();
  EXPECT_EQ(restBalance(p), 100000);
  // The socket stayed and sees the round the second opened.
  ASSERT_TRUE(c.waitFor([&] { return c.got.back().RouletteId > openRound; })) << second.log();
  EXPECT_EQ(c.got.back().RoundType, 1);
  EXPECT_TRUE(c.isOpen());
}

// A player whose socket is on the process without the clock bets there, sees every phase of the
// round with their own entry and the holder's number, counts among the players of both processes,
// can bet only once per round through either process, and is paid exactly once (by the holder).
TEST(RouletteProcess, APlayerOnAProcessWithoutTheClockBetsSeesEveryPhaseAndIsPaidOnce) {
  if (!orvanta::server::testing::onPostgres()) GTEST_SKIP() << "several processes share a PostgreSQL database only";
  const std::string db = orvanta::server::testing::PgCluster::instance().freshDatabase();
  ServerProcess holder(args(db, "2000", "400"));
  const auto holderPort = holder.waitUntilListening();
  ASSERT_NE(holderPort, 0) << holder.log();
  ServerProcess other(args(db, "2000", "400"));
  const auto otherPort = other.waitUntilListening();
  ASSERT_NE(otherPort, 0) << other.log();

  Player alice(holderPort, "dev-holder-side"), bob(otherPort, "dev-other-side");
  alice.signIn();
  bob.signIn();
  TableClient a(holderPort, alice.device()), b(otherPort, bob.device());
  ASSERT_TRUE(b.waitFor([&] { return !b.got.empty(); })) << b.error << other.log();
  // Each process counts the other's players.
  EXPECT_TRUE(a.waitFor([&] { return !a.got.empty() && a.got.back().ActiveUsers == 2; }));
  EXPECT_TRUE(b.waitFor([&] { return b.got.back().ActiveUsers == 2; }));

  auto [status, roundId] = b.betInNextRound(bob.userId, {{"Red_-1", 100}, {"SingleNumber_17", 10}});
  ASSERT_EQ(status, "Bets placed: 110 coins") << other.log();
  EXPECT_EQ(restBalance(bob), 99890);
  {
    // The same player through the holder, in the same round.
    TableClient again(holderPort, bob.device());
    ASSERT_TRUE(again.waitFor([&] { return !again.got.empty(); }));
    const std::string second = again.bet(bob.userId, {{"Black_-1", 10}});
    if (second.find("closed") == std::string::npos) {
      EXPECT_EQ(second, "Bet refused: your bets for this round are already placed");
    }
  }
  EXPECT_EQ(restBalance(bob), 99890);

  const auto spin = b.nextPhase(2);
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->RouletteId, roundId);
  const std::int32_t n = spin->RouletteNumber;
  ASSERT_GE(n, 0);
  const std::int64_t returned = (RouletteBet::isRedNumber(n) ? 200 : 0) + (n == 17 ? 360 : 0);
  const auto* own = findRouletteUser(spin->CurrentBetsUsers, bob.userId);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->BetAmount, 110);
  EXPECT_EQ(own->BetWin, returned);
  // The holder's sockets see the bet booked through the other process, with the same number.
  const auto holderSpin = a.phaseOf(roundId, 2);
  ASSERT_TRUE(holderSpin);
  EXPECT_EQ(holderSpin->RouletteId, roundId);
  EXPECT_EQ(holderSpin->RouletteNumber, n);
  ASSERT_EQ(holderSpin->CurrentBetsUsersTop10HighestBet.size(), 1u);
  EXPECT_EQ(holderSpin->CurrentBetsUsersTop10HighestBet[0].first, bob.userId);

  const auto winners = b.nextPhase(3);
  ASSERT_TRUE(winners);
  EXPECT_EQ(winners->RouletteId, roundId);
  ASSERT_FALSE(winners->WinHistory.empty());
  EXPECT_EQ(winners->WinHistory.back(), n);
  EXPECT_EQ(restBalance(bob), 99890 + returned);  // paid before the phase 3 message
  // Another round later, nothing more.
  ASSERT_TRUE(b.nextPhase(1));
  ASSERT_TRUE(b.nextPhase(3));
  EXPECT_EQ(restBalance(bob), 99890 + returned);

  // The database drops the listening connections: they are made again and the rounds keep
  // coming to the other process's sockets.
  Database admin(db, Database::Sync::Normal, 1);
  const std::int64_t dropped = admin.transaction([&] {
    auto& st = admin.statement(
        "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE query LIKE 'LISTEN %' AND "
        "pid <> pg_backend_pid()");
    const std::int64_t n = st.step() ? st.int64(0) : 0;
    st.reset();
    return n;
  });
  EXPECT_GE(dropped, 2);
  const std::int32_t before = b.got.back().RouletteId;
  ASSERT_TRUE(b.waitFor([&] {
    return b.got.back().CallbackType == kRouletteCallbackBroadcast && b.got.back().RouletteId > before + 1;
  })) << other.log();
  EXPECT_NE(other.log().find("lost its connection"), std::string::npos) << other.log();
}

// The holder's lease connection is dropped by the database while its process runs on: the other
// process takes the clock, the old holder stops its own (its lease check fails, and its round
// writes are fenced off by the lease epoch) and follows, so exactly one process runs rounds, no
// two rounds are open at once, the old holder's sockets get the new holder's rounds, and every
// stake is paid or refunded once.
TEST(RouletteProcess, AHolderThatLostItsLeaseConnectionStepsDownAndItsSocketsFollow) {
  if (!orvanta::server::testing::onPostgres()) GTEST_SKIP() << "several processes share a PostgreSQL database only";
  const std::string db = orvanta::server::testing::PgCluster::instance().freshDatabase();
  ServerProcess first(args(db, "1000", "300"));
  const auto firstPort = first.waitUntilListening();
  ASSERT_NE(firstPort, 0) << first.log();
  ServerProcess second(args(db, "1000", "300"));
  ASSERT_NE(second.waitUntilListening(), 0) << second.log();

  Player p(firstPort, "dev-fenced");
  p.signIn();
  TableClient c(firstPort, p.device());
  const auto [status, roundId] = c.betInNextRound(p.userId, {{"Red_-1", 300}});
  ASSERT_EQ(status, "Bets placed: 300 coins") << first.log();

  Database admin(db, Database::Sync::Normal, 1);
  auto scalar = [&](const char* sql) {
    return admin.transaction([&] {
      auto& st = admin.statement(sql);
      const std::int64_t n = st.step() ? st.int64(0) : -1;
      st.reset();
      return n;
    });
  };
  auto openRounds = [&] { return scalar("SELECT count(*) FROM roulette_rounds WHERE state = 0"); };
  EXPECT_EQ(scalar("SELECT count(pg_terminate_backend(pid)) FROM pg_locks WHERE locktype = 'advisory' AND "
                   "granted AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
            1);

  // From the takeover on, over a few rounds, never two open rounds.
  std::int64_t mostOpen = 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The next holder is whichever asks first once the lock is free (mostly the second).
  auto takeovers = [&] {
    std::size_t n = 0;
    for (const std::string& log : {first.log(), second.log()})
      for (auto at = log.find("this process now runs the table"); at != std::string::npos;
           at = log.find("this process now runs the table", at + 1))
        ++n;
    return n;
  };
  while (takeovers() == 0 && std::chrono::steady_clock::now() < deadline) {
    mostOpen = std::max(mostOpen, openRounds());
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(takeovers(), 1u) << first.log() << second.log();
  const auto sampleUntil = std::chrono::steady_clock::now() + 4s;
  while (std::chrono::steady_clock::now() < sampleUntil) {
    mostOpen = std::max(mostOpen, openRounds());
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_LE(mostOpen, 1);
  ASSERT_NE(first.log().find("no longer runs the table"), std::string::npos) << first.log();

  // The old holder's socket follows the new holder's rounds, and a bet through it is paid once.
  const auto [again, next] = c.betInNextRound(p.userId, {{"Black_-1", 200}});
  ASSERT_EQ(again, "Bets placed: 200 coins") << first.log();
  EXPECT_GT(next, roundId);
  ASSERT_TRUE(c.phaseOf(next, 3)) << first.log();
  ASSERT_TRUE(c.nextPhase(1));
  EXPECT_TRUE(c.isOpen());
  EXPECT_LE(openRounds(), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM roulette_bets b JOIN roulette_rounds r ON r.id = b.round_id "
                   "WHERE r.state = 0 OR b.returned IS NULL"),
            0);
  EXPECT_EQ(restBalance(p), 100000 + scalar("SELECT sum(returned - stake) FROM roulette_bets"));
  EXPECT_EQ(takeovers(), 1u) << first.log() << second.log();  // one clock since
}
