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
#pragma once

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

  Database& db_;
  PlayerStore& players_;
};

}  // namespace orvanta::server::roulette
