// RouletteStore: the roulette table's tables on the server's database, and the rule that loses
// no stake when the server stops in the middle of a round.
//
// Tables: roulette_rounds (id, winning number once drawn, state: 0 open, 1 paid, 2 refunded,
// times), roulette_bets (round, player, bet key, stake, coins returned once closed). Balances
// are the players' `accounts.balance`, read and written through PlayerStore.
//
// Restart rule (recover()): a round left open by a stopped server is paid by its stored winning
// number when it has one (betting had closed and the number was drawn), and refunded (every
// stake returned) when it has none (the server stopped while bets were taken).
//
// Fencing (several processes on one database): roulette_lease holds the table's lease epoch. A
// process that takes the clock raises it (takeEpoch) and remembers it; from then on every round
// write (openRound, recordNumber, settle, recover) first reads the epoch in its own transaction,
// the row share-locked, and throws LeaseLost without writing when it is no longer this store's.
// A takeover's raise waits for a round write under way, and a round write waits for a raise
// under way and then sees it, so a holder that lost its lease unknowingly (its lease connection
// dropped while the process kept running) writes nothing once the next holder has taken over.
// A store that never took an epoch (tests, tools) writes unchecked.
#pragma once

#include <atomic>

#include "server/Database.hpp"
#include "server/PlayerStore.hpp"
#include "server/roulette/RouletteBook.hpp"

namespace orvanta::server::roulette {

class RouletteStore final : public RouletteBook {
 public:
  // Creates the tables when they do not exist yet.
  RouletteStore(Database& db, PlayerStore& players);

  std::int64_t openRound() override;
  BetBooking bookBets(std::int64_t roundId, std::int64_t userId,
                      const std::map<std::string, std::int64_t>& bets, std::int64_t total) override;
  void recordNumber(std::int64_t roundId, std::int32_t number) override;
  void settle(std::int64_t roundId) override;
  std::vector<std::int32_t> recentNumbers(std::size_t count) override;
  std::vector<StoredBet> roundBets(std::int64_t roundId) override;

  struct Recovery {
    int paid = 0;
    int refunded = 0;
  };
  // Closes every round a stopped server left open, by the rule above, in one transaction.
  Recovery recover();

  // Raises the lease epoch in a transaction of its own (committed when it returns, after any
  // round write of the previous holder under way) and makes it this store's; returns it.
  std::int64_t takeEpoch();
  // This process no longer holds the clock: every round write throws LeaseLost from now on.
  void dropEpoch();

  // For tests and tools: the round's state (0 open, 1 paid, 2 refunded; -1 no such round) and
  // stored number (-1 when none).
  struct RoundRow {
    std::int32_t state = -1;
    std::int32_t number = -1;
  };
  RoundRow round(std::int64_t roundId);

 private:
  void payRound(std::int64_t roundId, std::int32_t number);
  void refundRound(std::int64_t roundId);
  // Inside a round write's transaction, first: throws LeaseLost when the epoch is not ours.
  void checkEpoch();

  Database& db_;
  PlayerStore& players_;
  std::atomic<bool> fenced_{false};
  std::atomic<std::int64_t> epoch_{0};  // -1 once dropped
};

}  // namespace orvanta::server::roulette
