// A roulette table on a scratch database with a clock the test steps, a scripted number source
// and a sink that keeps every message per connection.
#pragma once

#include "../ServerFixture.hpp"
#include "protocol/RouletteRecords.hpp"
#include "server/Database.hpp"
#include "tests/server/TestStore.hpp"
#include "server/PlayerStore.hpp"
#include "server/roulette/RouletteStore.hpp"
#include "server/roulette/RouletteTable.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace orvanta::server::roulette::testing {

using namespace std::chrono_literals;

// Winning numbers in the order given (then 0); seeds 1, 2, 3, ...
class ScriptedNumbers final : public NumberSource {
 public:
  std::deque<std::int32_t> next;
  std::int32_t winningNumber() override {
    // An empty script is not an error: a round the test did not script draws 0, so a test that
    // cares about a later round must queue a number for it too.
    if (next.empty()) return 0;
    auto n = next.front();
    next.pop_front();
    return n;
  }
  // Counts up before returning, so the first round, which takes two seeds, carries {1, 2}.
  std::int32_t seed() override { return ++seeds_; }

 private:
  std::int32_t seeds_ = 0;
};

class RecordingSink final : public RouletteSink {
 public:
  static constexpr ConnectionId kEveryone = 0;
  std::vector<std::pair<ConnectionId, RouletteSendSocketData>> log;  // in sending order
  void toAll(const SharedText& text) override { log.emplace_back(kEveryone, decode(*text)); }
  void toOne(ConnectionId c, const SharedText& text) override { log.emplace_back(c, decode(*text)); }
  // Adds one log entry per seated connection, so two sockets of the same player each get that
  // player's text. A table joined directly, without filling seated, logs no round broadcasts here.
  void broadcast(const RoundBroadcast& round) override {
    for (const auto& [c, userId] : seated) log.emplace_back(c, decode(*round.textFor(userId)));
  }
  std::map<ConnectionId, std::int64_t> seated;  // kept by TableFixture::join / leave
  // Everything connection `c` received (connection ids start at 1).
  std::vector<RouletteSendSocketData> received(ConnectionId c) const {
    std::vector<RouletteSendSocketData> out;
    for (const auto& [to, m] : log)
      if (to == kEveryone || to == c) out.push_back(m);
    return out;
  }
  // The round broadcasts connection `c` received (not the player counts or bet answers).
  std::vector<RouletteSendSocketData> rounds(ConnectionId c) const {
    std::vector<RouletteSendSocketData> out;
    for (auto& m : received(c))
      if (m.CallbackType == kRouletteCallbackBroadcast) out.push_back(m);
    return out;
  }
  // Searches backwards for the newest bet answer sent to this connection alone; entries logged
  // under kEveryone never match. If the latest frame got no answer, an older status comes back, or
  // an empty string if there was none.
  std::string lastStatus(ConnectionId c) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->first == c && it->second.CallbackType == kRouletteCallbackPlaceBet) return it->second.PlaceBetStatus;
    return {};
  }

 private:
  static RouletteSendSocketData decode(const std::string& text) {
    RouletteSendSocketData d;
    std::string error;
    EXPECT_TRUE(fromJson(text, d, &error)) << error;
    return d;
  }
};

struct TableFixture : ::testing::Test {
  using Clock = RouletteTable::Clock;
  server::testing::TempDir dir;
  std::string target;  // the same database on every open()
  std::unique_ptr<Database> db;
  std::unique_ptr<PlayerStore> players;
  std::unique_ptr<RouletteStore> store;
  ScriptedNumbers numbers;
  RecordingSink sink;
  RouletteSettings settings;
  Clock::time_point t0 = Clock::time_point{} + 1000h;
  Clock::time_point now = t0;
  std::unique_ptr<RouletteTable> table;

  TableFixture() {
    // One round lasts 18 s: phase 2 starts at t0 + 10s, phase 3 at t0 + 15s and the next round at
    // t0 + 18s. The tests' expected times rest on these lengths.
    settings.placeBets = 10s;
    settings.noMoreBets = 5s;
    settings.winners = 3s;
    settings.historyLength = 5;
    open();
  }
  void open() {
    // Tears down users before what they use: the table works on the store, and the store on the
    // players and the database. A test calls this again to imitate a restart, after which there is
    // no table until startTable().
    table.reset();
    store.reset();
    players.reset();
    db.reset();
    // Chosen on the first call only, so a later open() finds the accounts and rounds already
    // written.
    if (target.empty()) target = orvanta::server::testing::testDatabase(dir.path, "roulette.db");
    db = std::make_unique<Database>(target, Database::Sync::Normal);
    players = std::make_unique<PlayerStore>(*db);
    store = std::make_unique<RouletteStore>(*db, *players);
  }
  // Tests change settings before this call. The new table is built before an old one is destroyed,
  // so reset the table first when replacing it.
  void startTable() { table = std::make_unique<RouletteTable>(settings, *store, numbers, sink, now); }

  std::int64_t newPlayer(std::int64_t balance) {
    return db->transaction([&] { return players->createAccount(balance); });
  }
  std::int64_t balance(std::int64_t userId) {
    return db->transaction([&] { return players->account(userId)->balance; });
  }
  void join(ConnectionId c, std::int64_t userId) {
    // Seated first, so that a round broadcast sent during the join already reaches this
    // connection; leave() unseats first for the opposite effect.
    sink.seated[c] = userId;
    table->join(c, userId, now);
  }
  void leave(ConnectionId c) {
    sink.seated.erase(c);
    table->leave(c, now);
  }
  // Moves the clock to `t` and lets the table catch up.
  void stepTo(Clock::time_point t) {
    now = t;
    // The table is told only the final time. To see each phase's messages, step to each boundary
    // in turn rather than across several.
    table->advance(now);
  }
  void step(Clock::duration d) { stepTo(now + d); }
  std::string bet(ConnectionId c, std::int64_t userId, std::map<std::string, std::int64_t> bets) {
    RouletteBetsData data{static_cast<std::int32_t>(userId), std::move(bets), 1};
    table->receive(c, toJson(data), now);
    return sink.lastStatus(c);
  }
};

}  // namespace orvanta::server::roulette::testing
