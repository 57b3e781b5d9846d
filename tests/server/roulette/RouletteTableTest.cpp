// The round logic on a stepped clock: phases and their timing, bets and their refusals, payouts,
// the maps and the history, and the rule that closes rounds a stopped server left open.
#include "TableFixture.hpp"

using namespace orvanta::server::roulette;
using namespace orvanta::server::roulette::testing;

namespace {
std::vector<std::int32_t> idsOf(const RouletteUsersMap& users) {
  std::vector<std::int32_t> ids;
  for (const auto& [id, u] : users) ids.push_back(id);
  return ids;
}
}  // namespace

TEST_F(TableFixture, PhasesFollowTheirLengthsOnTheScheduleAndTellEveryConnection) {
  startTable();
  const auto alice = newPlayer(1000), bob = newPlayer(1000);
  step(4s);
  join(1, alice);
  join(2, bob);
  join(3, bob);  // a second socket of the same player
  // A newcomer gets the phase under way with the time left on the server's clock.
  const auto first = sink.received(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].RoundType, 1);
  EXPECT_EQ(first[0].CallbackType, 0);
  EXPECT_FLOAT_EQ(first[0].TimeInterval, 6.0f);
  EXPECT_EQ(table->snapshot().activeUsers, 2);

  // The clock is late by 700 ms for every change: the phases still end on schedule.
  const std::vector<std::pair<std::int32_t, Clock::duration>> expected = {
      {2, 10s}, {3, 15s}, {1, 18s}, {2, 28s}, {3, 33s}, {1, 36s}};
  for (const auto& [phase, at] : expected) {
    stepTo(t0 + at + 700ms);
    const auto s = table->snapshot();
    EXPECT_EQ(s.phase, phase);
    const auto length = phase == 1 ? 10s : phase == 2 ? 5s : 3s;
    EXPECT_EQ(s.phaseEnds, t0 + at + length) << "drift at phase " << phase;
  }
  auto rounds = sink.rounds(2);
  rounds.erase(rounds.begin());  // the newcomer's snapshot
  ASSERT_EQ(rounds.size(), 6u);
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    EXPECT_EQ(rounds[i].RoundType, expected[i].first);
    EXPECT_FLOAT_EQ(rounds[i].TimeInterval, rounds[i].RoundType == 1 ? 10.0f : rounds[i].RoundType == 2 ? 5.0f : 3.0f);
    EXPECT_EQ(rounds[i].ActiveUsers, 2);
  }
  EXPECT_EQ(rounds[0].RouletteNumber, 0);  // from phase 2 on
  EXPECT_EQ(rounds[2].RouletteNumber, -1);
  EXPECT_NE(rounds[2].RouletteId, rounds[0].RouletteId);

  // Catching up after a long stall plays no missed rounds back to back.
  const auto before = sink.rounds(1).size();
  stepTo(now + 10min);
  EXPECT_LE(sink.rounds(1).size(), before + 1);
  EXPECT_EQ(table->snapshot().phaseEnds - now, 5s);

  leave(3);
  EXPECT_EQ(table->snapshot().activeUsers, 2);
  leave(2);
  EXPECT_EQ(table->snapshot().activeUsers, 1);
  EXPECT_EQ(sink.received(1).back().CallbackType, 1);  // players only
  EXPECT_EQ(sink.received(1).back().ActiveUsers, 1);
}

TEST_F(TableFixture, ARoundPaysAStraightWinAndTakesALosingRed) {
  startTable();
  const auto alice = newPlayer(1000), bob = newPlayer(1000);
  join(1, alice);
  join(2, bob);
  numbers.next = {17};  // black
  EXPECT_EQ(bet(1, alice, {{"SingleNumber_17", 10}, {"Even_-1", 5}}), "Bets placed: 15 coins");
  EXPECT_EQ(bet(2, bob, {{"Red_-1", 100}}), "Bets placed: 100 coins");
  EXPECT_EQ(balance(alice), 985);  // the stake is taken when the bet is booked
  EXPECT_EQ(balance(bob), 900);

  stepTo(t0 + 10s);
  const auto spin = sink.rounds(1).back();
  EXPECT_EQ(spin.RoundType, 2);
  EXPECT_EQ(spin.RouletteNumber, 17);
  EXPECT_EQ(spin.Seeds, (std::array<std::int32_t, 2>{1, 2}));
  EXPECT_EQ(store->round(spin.RouletteId).number, 17);  // stored with the round
  EXPECT_EQ(balance(alice), 985);                      // not paid before phase 3
  const auto* a = findRouletteUser(spin.CurrentBetsUsers, static_cast<std::int32_t>(alice));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->BetAmount, 15);
  EXPECT_EQ(a->BetWin, 360);  // 35:1 with the stake back; the even bet lost
  // Each player's message carries that player's own entry.
  EXPECT_EQ(spin.CurrentBetsUsers.size(), 1u);
  EXPECT_EQ(sink.rounds(2).back().CurrentBetsUsers.size(), 1u);
  EXPECT_EQ(findRouletteUser(sink.rounds(2).back().CurrentBetsUsers, static_cast<std::int32_t>(bob))->BetAmount, 100);
  EXPECT_EQ(idsOf(spin.CurrentBetsUsersTop10Winners), (std::vector<std::int32_t>{static_cast<std::int32_t>(alice)}));
  EXPECT_EQ(idsOf(spin.CurrentBetsUsersTop10HighestBet),
            (std::vector<std::int32_t>{static_cast<std::int32_t>(bob), static_cast<std::int32_t>(alice)}));

  stepTo(t0 + 15s);
  EXPECT_EQ(balance(alice), 985 + 360);
  EXPECT_EQ(balance(bob), 900);
  EXPECT_EQ(store->round(spin.RouletteId).state, 1);
  const auto winners = sink.rounds(2).back();
  EXPECT_EQ(winners.RoundType, 3);
  EXPECT_EQ(winners.WinHistory, (std::vector<std::int32_t>{17}));
  EXPECT_EQ(findRouletteUser(winners.CurrentBetsUsers, static_cast<std::int32_t>(bob))->BetWin, 0);
  // Someone who did not bet gets no entry, but the same top maps.
  join(3, newPlayer(10));
  const auto watcher = sink.rounds(3).back();
  EXPECT_TRUE(watcher.CurrentBetsUsers.empty());
  EXPECT_EQ(watcher.CurrentBetsUsersTop10HighestBet.size(), 2u);
}

TEST_F(TableFixture, RefusedBetsNameTheReasonAndBookNothing) {
  startTable();
  const auto alice = newPlayer(1000), bob = newPlayer(50);
  join(1, alice);
  join(2, bob);
  struct Case {
    ConnectionId connection;
    std::string frame;
    const char* status;
  };
  auto frame = [](std::int64_t user, const std::string& bets) {
    return "{\"UserId\":" + std::to_string(user) + ",\"bets\":" + bets + ",\"ReceiveType\":1}";
  };
  std::string big = "{";
  for (int i = 0; i < 300; ++i) big += (i ? "," : "") + std::string("\"Red_") + std::to_string(i) + "\":1";
  big += "}";
  const Case cases[] = {
      {1, "not json", "Bet refused: the message is not valid JSON"},
      {1, frame(alice, "{\"Red_-1\":10}") + "x", "Bet refused: the message is not valid JSON"},
      {1, frame(alice, "{\"Red_-1\":\"10\"}"), "Bet refused: the message is malformed, at bets.Red_-1: expected int64, got string"},
      {1, frame(alice, "{\"Red_-1\":99999999999999999999}"), "Bet refused: the message is malformed, at bets.Red_-1: out of range for int64"},
      {1, frame(bob, "{\"Red_-1\":10}"), "Bet refused: the bet is for another player"},
      {1, frame(alice, "{\"Green_0\":10}"), "Bet refused: unknown bet Green_0"},
      {1, frame(alice, "{\"SingleNumber_37\":10}"), "Bet refused: unknown bet SingleNumber_37"},
      {1, frame(alice, "{\"Red_-1\":0}"), "Bet refused: the stake on Red_-1 must be positive"},
      {1, frame(alice, "{\"Red_-1\":-5}"), "Bet refused: the stake on Red_-1 must be positive"},
      {1, frame(alice, "{\"Red_-1\":9223372036854775807}"), "Bet refused: the stake on Red_-1 is too large"},
      {1, frame(alice, "{}"), "Bet refused: there are no chips in the bet"},
      {1, frame(alice, big), "Bet refused: too many bets (300, at most 256)"},
      {2, frame(bob, "{\"Red_-1\":40,\"Black_-1\":20}"), "Bet refused: the balance (50) does not cover the stake (60)"},
  };
  for (const auto& c : cases) {
    table->receive(c.connection, c.frame, now);
    EXPECT_EQ(sink.lastStatus(c.connection), c.status) << c.frame.substr(0, 80);
  }
  EXPECT_EQ(balance(alice), 1000);
  EXPECT_EQ(balance(bob), 50);

  // One map per round: the second is refused, the first stands.
  EXPECT_EQ(bet(1, alice, {{"Odd_-1", 100}}), "Bets placed: 100 coins");
  EXPECT_EQ(bet(1, alice, {{"Odd_-1", 100}}), "Bet refused: your bets for this round are already placed");
  EXPECT_EQ(balance(alice), 900);

  // A late bet: refused, nothing booked, the round unchanged.
  stepTo(t0 + 10s);
  const auto roundBefore = table->snapshot();
  EXPECT_EQ(bet(2, bob, {{"Red_-1", 10}}), "Bet refused: betting is closed for this round");
  EXPECT_EQ(balance(bob), 50);
  EXPECT_EQ(table->snapshot().phase, roundBefore.phase);
  EXPECT_EQ(findRouletteUser(sink.rounds(2).back().CurrentBetsUsers, static_cast<std::int32_t>(bob)), nullptr);
  // Every answer keeps the connection at the table.
  EXPECT_EQ(table->snapshot().activeUsers, 2);
}

TEST_F(TableFixture, APlayerWhoLeavesMidRoundIsStillPaid) {
  startTable();
  const auto alice = newPlayer(1000);
  join(1, alice);
  numbers.next = {5};
  EXPECT_EQ(bet(1, alice, {{"Red_-1", 100}, {"Dozen1_1to12_-1", 10}}), "Bets placed: 110 coins");
  leave(1);
  stepTo(t0 + 15s);
  EXPECT_EQ(balance(alice), 1000 - 110 + 200 + 30);
}

TEST_F(TableFixture, HistoryAndTopMapsAfterThreeRounds) {
  settings.historyLength = 2;
  startTable();
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 12; ++i) {
    ids.push_back(newPlayer(100000));
    join(static_cast<ConnectionId>(i + 1), ids.back());
  }
  numbers.next = {1, 2, 3};
  for (int round = 0; round < 3; ++round) {
    // Player i stakes (i + 1) * 10 on the number of the round, so player i wins 36 times that.
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(bet(static_cast<ConnectionId>(i + 1), ids[i], {{"SingleNumber_" + std::to_string(round + 1), (i + 1) * 10}}),
                "Bets placed: " + std::to_string((i + 1) * 10) + " coins");
    step(10s);
    step(5s);
    const auto winners = sink.rounds(1).back();
    ASSERT_EQ(winners.RoundType, 3);
    EXPECT_EQ(winners.CurrentBetsUsers.size(), 1u);
    ASSERT_EQ(winners.CurrentBetsUsersTop10HighestBet.size(), 10u);
    ASSERT_EQ(winners.CurrentBetsUsersTop10Winners.size(), 10u);
    for (int k = 0; k < 10; ++k) {  // ranked: the largest first
      EXPECT_EQ(winners.CurrentBetsUsersTop10HighestBet[k].first, ids[11 - k]);
      EXPECT_EQ(winners.CurrentBetsUsersTop10Winners[k].second.BetWin, (12 - k) * 10 * 36);
    }
    step(3s);
  }
  EXPECT_EQ(sink.rounds(1).back().RoundType, 1);
  EXPECT_EQ(sink.rounds(1).back().WinHistory, (std::vector<std::int32_t>{2, 3}));  // the last two, oldest first
  EXPECT_TRUE(sink.rounds(1).back().CurrentBetsUsers.empty());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(balance(ids[i]), 100000 + 3 * 35 * (i + 1) * 10);

  // The history outlives the table: a new one starts from the stored rounds.
  table.reset();
  startTable();
  EXPECT_EQ(table->snapshot().history, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(TableFixture, RoundsLeftOpenByAStoppedServerArePaidWhenDrawnAndRefundedOtherwise) {
  const auto alice = newPlayer(1000), bob = newPlayer(1000);
  // Stopped while bets were taken: refunded.
  const auto taking = store->openRound();
  store->bookBets(taking, alice, {{"Red_-1", 100}}, 100);
  store->bookBets(taking, bob, {{"SingleNumber_0", 10}, {"Black_-1", 20}}, 30);
  // Stopped after the number was drawn: paid by it.
  const auto drawn = store->openRound();
  store->bookBets(drawn, alice, {{"SingleNumber_0", 10}}, 10);
  store->recordNumber(drawn, 0);
  EXPECT_EQ(balance(alice), 890);
  EXPECT_EQ(balance(bob), 970);

  open();  // the server restarts on the same file
  const auto r = store->recover();
  EXPECT_EQ(r.refunded, 1);
  EXPECT_EQ(r.paid, 1);
  EXPECT_EQ(balance(alice), 890 + 100 + 360);
  EXPECT_EQ(balance(bob), 1000);
  EXPECT_EQ(store->round(taking).state, 2);
  EXPECT_EQ(store->round(drawn).state, 1);
  const auto again = store->recover();  // nothing is paid twice
  EXPECT_EQ(again.paid + again.refunded, 0);
  EXPECT_EQ(balance(alice), 1350);
}

// Two processes' tables on one book: the holder runs the clock and publishes each phase change,
// the follower turns the records into its own sockets' messages, takes a bet that the holder's
// maps show and the holder pays once, and counts the holder's players among its own.
TEST_F(TableFixture, AFollowerServesItsSocketsFromTheHoldersRecordsAndItsBetIsPaidOnce) {
  struct Relay final : RouletteRelay {
    std::vector<RoundRecord> rounds;
    std::vector<std::int32_t> seated;
    void publish(const RoundRecord& r) override { rounds.push_back(r); }
    void seatedHere(std::int32_t players) override { seated.push_back(players); }
  } holderRelay, followerRelay;
  numbers.next = {17};
  const auto alice = newPlayer(1000), bob = newPlayer(1000);
  RecordingSink followerSink;
  RouletteTable follower(settings, *store, numbers, followerSink, now, &followerRelay);
  followerSink.seated[7] = bob;
  follower.join(7, bob, now);
  EXPECT_TRUE(followerSink.rounds(7).empty());  // no round heard of yet
  follower.receive(7, toJson(RouletteBetsData{static_cast<std::int32_t>(bob), {{"Red_-1", 5}}, 1}), now);
  EXPECT_EQ(followerSink.lastStatus(7), "Bet refused: betting is closed for this round");
  EXPECT_EQ(followerRelay.seated, (std::vector<std::int32_t>{1}));

  RouletteTable holder(settings, *store, numbers, sink, now, &holderRelay);
  EXPECT_FALSE(holder.snapshot().leading);
  holder.lead(now);
  sink.seated[1] = alice;
  holder.join(1, alice, now);
  ASSERT_EQ(holderRelay.rounds.size(), 1u);
  auto told = [&](Clock::duration later) {
    now += later;
    holder.advance(now);
    follower.follow(holderRelay.rounds.back(), now + 3ms);  // the notice comes a little later
  };
  told(1s);
  ASSERT_EQ(followerSink.rounds(7).size(), 1u);
  EXPECT_EQ(followerSink.rounds(7).back().RouletteId, holderRelay.rounds.back().roundId);
  EXPECT_FLOAT_EQ(followerSink.rounds(7).back().TimeInterval, 10.0f);  // the phase's length
  follower.follow(holderRelay.rounds.back(), now + 5s);                // the same again: no message
  EXPECT_EQ(followerSink.rounds(7).size(), 1u);

  follower.receive(7, toJson(RouletteBetsData{static_cast<std::int32_t>(bob), {{"SingleNumber_17", 10}}, 1}), now);
  EXPECT_EQ(followerSink.lastStatus(7), "Bets placed: 10 coins");
  EXPECT_EQ(balance(bob), 990);

  told(settings.placeBets - 1s);  // phase 2: the holder reads the follower's bet back
  const auto spin = followerSink.rounds(7).back();
  EXPECT_EQ(spin.RoundType, 2);
  EXPECT_EQ(spin.RouletteNumber, 17);
  ASSERT_TRUE(findRouletteUser(spin.CurrentBetsUsers, static_cast<std::int32_t>(bob)));
  EXPECT_EQ(findRouletteUser(spin.CurrentBetsUsers, static_cast<std::int32_t>(bob))->BetWin, 360);
  EXPECT_EQ(idsOf(sink.rounds(1).back().CurrentBetsUsersTop10HighestBet), (std::vector<std::int32_t>{static_cast<std::int32_t>(bob)}));
  EXPECT_EQ(idsOf(spin.CurrentBetsUsersTop10Winners), idsOf(sink.rounds(1).back().CurrentBetsUsersTop10Winners));
  follower.receive(7, toJson(RouletteBetsData{static_cast<std::int32_t>(bob), {{"Red_-1", 5}}, 1}), now);
  EXPECT_EQ(followerSink.lastStatus(7), "Bet refused: betting is closed for this round");

  told(settings.noMoreBets);  // phase 3: paid by the holder
  EXPECT_EQ(followerSink.rounds(7).back().RoundType, 3);
  EXPECT_EQ(followerSink.rounds(7).back().WinHistory.back(), 17);
  EXPECT_EQ(balance(bob), 990 + 360);
  told(settings.winners);
  told(settings.placeBets + settings.noMoreBets);
  EXPECT_EQ(balance(bob), 1350);  // once

  follower.setOthersSeated(1, now + 1s);
  EXPECT_EQ(followerSink.received(7).back().ActiveUsers, 2);
}

// Fencing: once the next holder has taken the lease epoch, the old holder's round writes change
// nothing and its table stops its clock without telling anybody of the phase it could not book.
TEST_F(TableFixture, AHolderWhoseEpochWasTakenOverWritesNothingAndStepsDown) {
  const auto alice = newPlayer(1000);
  store->takeEpoch();
  startTable();
  join(1, alice);
  ASSERT_EQ(bet(1, alice, {{"Red_-1", 100}}), "Bets placed: 100 coins");
  const auto round = table->snapshot().roundId;
  const auto told = sink.rounds(1).size();

  RouletteStore next(*db, *players);  // the next holder, on the same database
  next.takeEpoch();
  EXPECT_THROW(store->openRound(), LeaseLost);
  step(settings.placeBets);  // phase 2 is due: its number cannot be stored
  EXPECT_FALSE(table->leading());
  EXPECT_EQ(store->round(round).number, -1);
  step(settings.noMoreBets + settings.winners + settings.placeBets);
  EXPECT_EQ(sink.rounds(1).size(), told);  // no phase of its own any more
  EXPECT_THROW(store->settle(round), LeaseLost);
  EXPECT_THROW(store->recover(), LeaseLost);

  const auto r = next.recover();  // the next holder closes the round once
  EXPECT_EQ(r.refunded, 1);
  EXPECT_EQ(balance(alice), 1000);
  EXPECT_GT(next.openRound(), round);
}
