// RouletteBook: what the roulette table books, seen from the table (which knows nothing of SQL).
// Each call is one transaction: it happens entirely or not at all, and is durable when it returns.
// RouletteStore implements it on the server's database; tests may use it on a scratch file.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanta::server::roulette {

// Thrown by a round write (openRound, recordNumber, settle) of a process that no longer holds the
// table's clock: another process took it over since, and the write changed nothing.
struct LeaseLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BetBooking {
  // Closed and AlreadyPlaced come from the database's round (several processes on one table):
  // the round's betting has ended, or the player's bets of the round are there already.
  enum class Result { Booked, UnknownPlayer, BalanceShort, Closed, AlreadyPlaced };
  Result result = Result::UnknownPlayer;
  std::int64_t balance = 0;  // after the booking (before it when refused)
  std::int32_t level = 1;    // the player's level, for the table's maps
};

// One bet of a round as stored, with the bettor's level.
struct StoredBet {
  std::int64_t userId = 0;
  std::string key;
  std::int64_t stake = 0;
  std::int32_t level = 1;
};

class RouletteBook {
 public:
  virtual ~RouletteBook() = default;
  // The round writes below throw LeaseLost, writing nothing, once another process holds the clock.
  // Starts a round and returns its id.
  virtual std::int64_t openRound() = 0;
  // Takes `total` (the sum of `bets`) from the player's balance and writes the bets of the round,
  // or refuses without a change when the balance does not cover it. A store shared by several
  // processes also refuses when the round's number is drawn or the round closed (the holder
  // ends betting in the transaction that stores the number) and when the player has bets in the
  // round already.
  virtual BetBooking bookBets(std::int64_t roundId, std::int64_t userId,
                              const std::map<std::string, std::int64_t>& bets, std::int64_t total) = 0;
  // Stores the round's winning number (drawn when betting closes).
  virtual void recordNumber(std::int64_t roundId, std::int32_t number) = 0;
  // Pays every bet of the round by its stored number and closes the round.
  virtual void settle(std::int64_t roundId) = 0;
  // Winning numbers of the last `count` paid rounds, oldest first.
  virtual std::vector<std::int32_t> recentNumbers(std::size_t count) = 0;
  // Every bet of the round, ordered by player id and key (the bets booked through every server
  // process on the database).
  virtual std::vector<StoredBet> roundBets(std::int64_t roundId) = 0;
};

}  // namespace orvanta::server::roulette
