/*
 * Keeps the rounds, the bets and the lease epoch in the database, and moves coins between bets and
 * account balances. A round is inserted with state 0 and no number, collects bets, has its number
 * stored, and is closed by settle, which pays by the stored number or refunds when there is none;
 * recover does the same for every round still open. The writes that open, draw or close a round
 * first compare this process's epoch with the stored one inside the same transaction. Bookings
 * skip that comparison, since processes without the lease take bets too.
 */
#include "server/roulette/RouletteStore.hpp"

#include "server/roulette/RouletteRules.hpp"

#include <limits>
#include <tuple>

namespace orvanta::server::roulette {

namespace {
// Run at every construction, so each statement leaves existing rows alone. A round's state is 0
// while open, 1 once paid and 2 once refunded; number stays null until drawn, and returned stays
// null until the round is closed.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS roulette_rounds(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  number INTEGER CHECK(number BETWEEN 0 AND 36),
  state INTEGER NOT NULL DEFAULT 0,
  opened_at TEXT NOT NULL DEFAULT (datetime('now')),
  closed_at TEXT);
CREATE TABLE IF NOT EXISTS roulette_bets(
  round_id INTEGER NOT NULL REFERENCES roulette_rounds(id),
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  bet_key TEXT NOT NULL,
  stake INTEGER NOT NULL CHECK(stake > 0),
  returned INTEGER,
  PRIMARY KEY(round_id, user_id, bet_key));
CREATE TABLE IF NOT EXISTS roulette_lease(
  name TEXT PRIMARY KEY,
  epoch INTEGER NOT NULL);
INSERT INTO roulette_lease(name, epoch) VALUES ('clock', 0) ON CONFLICT DO NOTHING;
)sql";

// Caps at the largest int64 on overflow: max - 5 plus 10 gives max. An overflow below the minimum
// would give max as well, so both operands must be non-negative.
std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return std::numeric_limits<std::int64_t>::max();
  return r;
}
}  // namespace

RouletteStore::RouletteStore(Database& db, PlayerStore& players) : db_(db), players_(players) {
  db_.transaction([&] { db_.execute(kSchema); });
}

// Raises the stored epoch by one and adopts it: if 4 is stored, this process gets 5, and a holder
// still carrying 4 fails its next checkEpoch.
std::int64_t RouletteStore::takeEpoch() {
  const std::int64_t epoch = db_.transaction([&] {
    auto& st = db_.statement("UPDATE roulette_lease SET epoch = epoch + 1 WHERE name = 'clock' RETURNING epoch");
    if (!st.step()) throw DatabaseError("roulette_lease has no row");
    const std::int64_t e = st.int64(0);
    st.reset();
    return e;
  });
  // Set only after the transaction has returned, so a failed update leaves the old epoch in place.
  epoch_ = epoch;
  fenced_ = true;
  return epoch;
}

// With -1 and fencing on, every later checkEpoch throws until takeEpoch succeeds again.
void RouletteStore::dropEpoch() {
  epoch_ = -1;
  fenced_ = true;
}

// Must run inside the transaction of the write it guards. On PostgreSQL the share lock makes a
// concurrent takeEpoch wait until that write has ended, so the epoch cannot change between check
// and commit.
void RouletteStore::checkEpoch() {
  if (!fenced_) return;
  // SQLite runs one writer at a time (BEGIN IMMEDIATE): the plain read is already ordered.
  auto& st = db_.statement(db_.engine() == Database::Engine::Postgres
                               ? "SELECT epoch FROM roulette_lease WHERE name = 'clock' FOR SHARE"
                               : "SELECT epoch FROM roulette_lease WHERE name = 'clock'");
  const std::int64_t stored = st.step() ? st.int64(0) : -1;
  st.reset();
  const std::int64_t own = epoch_;
  // The test for a negative own epoch is needed because a missing row also reads as -1 and would
  // otherwise compare equal.
  if (own < 0 || stored != own)
    throw LeaseLost("another process runs the roulette table now (lease epoch " + std::to_string(stored) +
                    ", this process's " + std::to_string(own) + ")");
}

std::int64_t RouletteStore::openRound() {
  return db_.transaction([&] {
    checkEpoch();
    db_.statement("INSERT INTO roulette_rounds(state) VALUES (0)").run();
    return db_.lastInsertId();
  });
}

// Books all of a player's bets or none, together with the debit. The total is not compared with
// the stakes, so the caller must pass their exact sum. On SQLite neither the round's state nor
// earlier bets are looked at here; the caller has to have settled that.
BetBooking RouletteStore::bookBets(std::int64_t roundId, std::int64_t userId,
                                   const std::map<std::string, std::int64_t>& bets, std::int64_t total) {
  const bool shared = db_.engine() == Database::Engine::Postgres;
  return db_.transaction([&] {
    BetBooking booking;
    if (shared) {
      // Other processes take bets for the same round. The round row, share-locked, must be
      // open without a number: the holder's UPDATE that stores the number (and so ends betting)
      // waits for this transaction, or this one sees the number (or is run again).
      auto& round = db_.statement("SELECT number, state FROM roulette_rounds WHERE id = ?1 FOR SHARE");
      round.bind(1, roundId);
      // An unknown round id yields no row and counts as closed.
      const bool open = round.step() && round.isNull(0) && round.int64(1) == 0;
      round.reset();
      if (!open) {
        booking.result = BetBooking::Result::Closed;
        return booking;
      }
      auto& placed = db_.statement("SELECT count(*) FROM roulette_bets WHERE round_id = ?1 AND user_id = ?2");
      placed.bind(1, roundId).bind(2, userId);
      // One booking per player and round: a single stored bet is enough to turn the next call
      // away, even for other keys.
      const bool already = placed.step() && placed.int64(0) > 0;
      placed.reset();
      if (already) {
        booking.result = BetBooking::Result::AlreadyPlaced;
        return booking;
      }
    }
    auto account = players_.account(userId);
    if (!account) return booking;
    // Filled in before the balance test, so a refusal also carries the current level and balance.
    booking.level = account->level;
    booking.balance = account->balance;
    // A balance equal to the total is enough: 100 coins cover bets of 100 and leave 0.
    if (account->balance < total) {
      booking.result = BetBooking::Result::BalanceShort;
      return booking;
    }
    auto& insert = db_.statement(
        "INSERT INTO roulette_bets(round_id, user_id, bet_key, stake) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& [key, stake] : bets) {
      insert.bind(1, roundId).bind(2, userId).bind(3, key).bind(4, stake).run();
      insert.reset();
    }
    account->balance -= total;
    players_.saveProgress(*account);
    booking.result = BetBooking::Result::Booked;
    booking.balance = account->balance;
    return booking;
  });
}

// The number is committed on its own, ahead of the payout, so a process that stops in between
// leaves a round recover can still pay. A round already closed matches no row and keeps its
// number.
void RouletteStore::recordNumber(std::int64_t roundId, std::int32_t number) {
  db_.transaction([&] {
    checkEpoch();
    db_.statement("UPDATE roulette_rounds SET number = ?2 WHERE id = ?1 AND state = 0")
        .bind(1, roundId)
        .bind(2, static_cast<std::int64_t>(number))
        .run();
  });
}

// Needs the caller's transaction and a round still in state 0; it does not test the state itself,
// and a second run would credit the players again.
void RouletteStore::payRound(std::int64_t roundId, std::int32_t number) {
  if (db_.engine() == Database::Engine::Postgres) {
    // A statement per distinct bet key and one for every credit: the payout of a full table
    // must not cost a round trip per bet and per player before the phase 3 message.
    std::vector<std::string> keys;
    auto& select = db_.statement("SELECT DISTINCT bet_key FROM roulette_bets WHERE round_id = ?1");
    select.bind(1, roundId);
    while (select.step()) keys.push_back(select.text(0));
    select.reset();
    auto& mark = db_.statement("UPDATE roulette_bets SET returned = stake * ?3 WHERE round_id = ?1 AND bet_key = ?2");
    for (const auto& key : keys) {
      auto parsed = RouletteBet::parseBetKey(key);
      // A key that cannot be parsed gets factor 1, which hands the stake back. With factor 3, a
      // stake of 50 is marked as returning 150.
      const std::int64_t factor = parsed ? returnFactor(*parsed, number) : 1;  // a stake is at most 2^63 / 64
      mark.bind(1, roundId).bind(2, key).bind(3, factor).run();
      mark.reset();
    }
    // Summed as numeric and capped at the largest balance, as the saturating sum below.
    db_.statement(
           "UPDATE accounts SET balance = CASE WHEN accounts.balance + c.coins > 9223372036854775807 "
           "THEN 9223372036854775807 ELSE accounts.balance + c.coins END "
           "FROM (SELECT user_id, sum(returned::numeric) AS coins FROM roulette_bets WHERE round_id = ?1 "
           "GROUP BY user_id) c WHERE accounts.id = c.user_id AND c.coins > 0")
        .bind(1, roundId)
        .run();
    db_.statement("UPDATE roulette_rounds SET state = 1, closed_at = datetime('now') WHERE id = ?1")
        .bind(1, roundId)
        .run();
    return;
  }
  // Every bet's return, then one credit per player.
  std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> rows;
  // The rows are copied out and the statement reset before the updates below begin.
  auto& select = db_.statement("SELECT user_id, bet_key, stake FROM roulette_bets WHERE round_id = ?1");
  select.bind(1, roundId);
  while (select.step()) rows.emplace_back(select.int64(0), select.text(1), select.int64(2));
  select.reset();

  std::map<std::int64_t, std::int64_t> credit;
  auto& mark = db_.statement(
      "UPDATE roulette_bets SET returned = ?4 WHERE round_id = ?1 AND user_id = ?2 AND bet_key = ?3");
  for (const auto& [userId, key, stake] : rows) {
    auto parsed = RouletteBet::parseBetKey(key);
    const std::int64_t returned = parsed ? returnOf(*parsed, stake, number) : stake;
    mark.bind(1, roundId).bind(2, userId).bind(3, key).bind(4, returned).run();
    mark.reset();
    // A player's first bet starts from 0, so bets returning 0 and 200 end as one credit of 200.
    credit[userId] = saturatedAdd(credit[userId], returned);
  }
  for (const auto& [userId, coins] : credit) {
    // Players who lost everything need no account write.
    if (coins == 0) continue;
    auto account = players_.account(userId);
    if (!account) continue;
    account->balance = saturatedAdd(account->balance, coins);
    players_.saveProgress(*account);
  }
  // Leaving state 0 is what keeps settle and recover from picking this round up again.
  db_.statement("UPDATE roulette_rounds SET state = 1, closed_at = datetime('now') WHERE id = ?1")
      .bind(1, roundId)
      .run();
}

// Gives every stake back, with one credit per player, and closes the round with state 2. Like
// payRound, it relies on the caller for the transaction and the state check.
void RouletteStore::refundRound(std::int64_t roundId) {
  std::map<std::int64_t, std::int64_t> credit;
  auto& select = db_.statement("SELECT user_id, stake FROM roulette_bets WHERE round_id = ?1");
  select.bind(1, roundId);
  while (select.step()) credit[select.int64(0)] = saturatedAdd(credit[select.int64(0)], select.int64(1));
  select.reset();
  db_.statement("UPDATE roulette_bets SET returned = stake WHERE round_id = ?1").bind(1, roundId).run();
  for (const auto& [userId, coins] : credit) {
    auto account = players_.account(userId);
    if (!account) continue;
    account->balance = saturatedAdd(account->balance, coins);
    players_.saveProgress(*account);
  }
  db_.statement("UPDATE roulette_rounds SET state = 2, closed_at = datetime('now') WHERE id = ?1")
      .bind(1, roundId)
      .run();
}

void RouletteStore::settle(std::int64_t roundId) {
  db_.transaction([&] {
    checkEpoch();
    auto& st = db_.statement("SELECT number FROM roulette_rounds WHERE id = ?1 AND state = 0");
    st.bind(1, roundId);
    if (!st.step()) return;  // unknown or already closed
    const bool drawn = !st.isNull(0);
    // Meaningful only when drawn is true; the refund branch does not use it.
    const auto number = static_cast<std::int32_t>(st.int64(0));
    st.reset();
    if (drawn)
      payRound(roundId, number);
    else
      refundRound(roundId);
  });
}

// All open rounds are closed in one transaction, so a failure part-way undoes every payment and
// the next attempt starts from the same rounds. The list is read in full before the first payout.
RouletteStore::Recovery RouletteStore::recover() {
  return db_.transaction([&] {
    checkEpoch();
    std::vector<std::pair<std::int64_t, std::optional<std::int32_t>>> open;
    auto& st = db_.statement("SELECT id, number FROM roulette_rounds WHERE state = 0 ORDER BY id");
    while (st.step())
      open.emplace_back(st.int64(0), st.isNull(1) ? std::nullopt
                                                  : std::optional<std::int32_t>(static_cast<std::int32_t>(st.int64(1))));
    st.reset();
    Recovery r;
    for (const auto& [id, number] : open) {
      if (number) {
        payRound(id, *number);
        ++r.paid;
      } else {
        refundRound(id);
        ++r.refunded;
      }
    }
    return r;
  });
}

// Picks the newest paid rounds, then reverses them to run oldest first: with rounds 7, 8 and 9 and
// a count of 2, the result is the numbers of 8 and 9. Refunded rounds are left out.
std::vector<std::int32_t> RouletteStore::recentNumbers(std::size_t count) {
  return db_.transaction([&] {
    std::vector<std::int32_t> numbers;
    auto& st = db_.statement(
        "SELECT number FROM roulette_rounds WHERE state = 1 AND number IS NOT NULL ORDER BY id DESC LIMIT ?1");
    st.bind(1, static_cast<std::int64_t>(count));
    while (st.step()) numbers.push_back(static_cast<std::int32_t>(st.int64(0)));
    st.reset();
    return std::vector<std::int32_t>(numbers.rbegin(), numbers.rend());
  });
}

// The level is the account's present one, not that at booking time. The order keeps each player's
// bets together.
std::vector<StoredBet> RouletteStore::roundBets(std::int64_t roundId) {
  return db_.transaction([&] {
    std::vector<StoredBet> bets;
    auto& st = db_.statement(
        "SELECT b.user_id, b.bet_key, b.stake, a.level FROM roulette_bets b JOIN accounts a ON a.id = b.user_id "
        "WHERE b.round_id = ?1 ORDER BY b.user_id, b.bet_key");
    st.bind(1, roundId);
    while (st.step())
      bets.push_back({st.int64(0), st.text(1), st.int64(2), static_cast<std::int32_t>(st.int64(3))});
    st.reset();
    return bets;
  });
}

// A number of -1 means none is drawn yet, as 0 is a valid number. An unknown id returns the row
// with its default values.
RouletteStore::RoundRow RouletteStore::round(std::int64_t roundId) {
  return db_.transaction([&] {
    RoundRow row;
    auto& st = db_.statement("SELECT state, number FROM roulette_rounds WHERE id = ?1");
    st.bind(1, roundId);
    if (st.step()) {
      row.state = static_cast<std::int32_t>(st.int64(0));
      row.number = st.isNull(1) ? -1 : static_cast<std::int32_t>(st.int64(1));
    }
    st.reset();
    return row;
  });
}

}  // namespace orvanta::server::roulette
