/*
 * Runs the roulette round as a three-phase cycle under one mutex. When this process leads,
 * advance() calls beginPhase(), which does the phase's booking, then broadcasts the round and
 * publishes it to the relay. When it follows, follow() copies the leader's round into the same
 * members, so sending and serialising work the same in both roles. Bets arrive through receive()
 * and enter the in-memory maps only after the book has accepted them. The private helpers expect
 * the caller to hold the lock, which is not recursive.
 */
#include "server/roulette/RouletteTable.hpp"

#include "server/Progression.hpp"
#include "server/roulette/RouletteRules.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace orvanta::server::roulette {

namespace {
constexpr std::size_t kTopCount = 10;
constexpr std::int32_t kCallbackPlayers = 1;

// Any value other than 1 or 2 reads as phase 3, the same default as in lengthOf().
const char* phaseName(std::int32_t phase) {
  switch (phase) {
    case 1: return "Place Bets";
    case 2: return "No More Bets";
    default: return "Winners";
  }
}

// Saturates instead of wrapping, since the message fields are 32 bits wide: 3000000000 becomes
// 2147483647.
std::int32_t clampInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

double secondsOf(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

SharedText share(const RouletteSendSocketData& data) { return std::make_shared<const std::string>(toJson(data)); }
}  // namespace

RouletteTable::RouletteTable(RouletteSettings settings, RouletteBook& book, NumberSource& numbers,
                             RouletteSink& sink, Clock::time_point now, RouletteRelay* relay)
    : settings_(settings), book_(book), numbers_(numbers), sink_(sink), relay_(relay) {
  // With both ends at the same instant the phase has no length until beginPhase() or follow() sets
  // a real one.
  phaseStart_ = phaseEnd_ = now;
  if (!relay_) lead(now);
}

// The history is read before the lock is taken, so a slow query does not hold up the table, and a
// read that throws leaves the role unchanged. A call while already leading changes nothing, so the
// round under way is not cut short.
void RouletteTable::lead(Clock::time_point now) {
  auto history = book_.recentNumbers(settings_.historyLength);
  std::lock_guard lock(mutex_);
  if (leading_) return;
  leading_ = true;
  history_ = std::move(history);
  beginPhase(1, now);
}

// Only the role changes: the round and its bets stay in place until follow() replaces them.
void RouletteTable::stepDown() {
  std::lock_guard lock(mutex_);
  leading_ = false;
}

bool RouletteTable::leading() const {
  std::lock_guard lock(mutex_);
  return leading_;
}

// Rebuilds the bets from the book's rows, one row per bet key, gathering each player's rows into
// one entry. A player takes their place in the betting order at their first row.
void RouletteTable::loadBets() {
  bets_.clear();
  betOrder_.clear();
  for (auto& bet : book_.roundBets(roundId_)) {
    auto [it, fresh] = bets_.try_emplace(bet.userId);
    if (fresh) betOrder_.push_back(bet.userId);
    it->second.bets[bet.key] = bet.stake;
    it->second.total += bet.stake;
    it->second.level = bet.level;
  }
  // Zero is a winning number on the wheel, so "not drawn yet" is -1 and the test must include 0.
  if (number_ >= 0)
    for (auto& [userId, player] : bets_) player.returned = returnOfMap(player.bets, number_);
}

// Split from record() because beginPhase() publishes with the lock already held. Times go out as
// length and elapsed milliseconds, since a steady_clock time point means nothing in another
// process.
RoundRecord RouletteTable::recordLocked(Clock::time_point now) const {
  RoundRecord r;
  r.roundId = roundId_;
  r.phase = phase_;
  r.lengthMs = std::chrono::duration_cast<std::chrono::milliseconds>(phaseEnd_ - phaseStart_).count();
  // A caller's `now` can lie before the phase start, so the elapsed time is held at zero or above.
  r.elapsedMs = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(now - phaseStart_).count());
  r.number = number_;
  r.seeds = seeds_;
  r.history = history_;
  return r;
}

RoundRecord RouletteTable::record(Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  return recordLocked(now);
}

void RouletteTable::follow(const RoundRecord& round, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Round ids are taken to grow, so a notice about an earlier round arrived late and must not turn
  // the table back.
  if (leading_ || round.roundId < roundId_) return;
  const bool fresh = round.roundId != roundId_ || round.phase != phase_;
  if (round.roundId != roundId_) {
    bets_.clear();
    betOrder_.clear();
  }
  roundId_ = round.roundId;
  phase_ = round.phase;
  // Before phase 2 the number and seeds are forced to their empty values, whatever the notice
  // holds.
  number_ = round.phase >= 2 ? round.number : -1;
  seeds_ = round.phase >= 2 ? round.seeds : std::array<std::int32_t, 2>{0, 0};
  history_ = round.history;
  // Rebuilds the phase on the local clock: with 5000 ms elapsed of 20000, it began 5 s ago and
  // ends 15 s from now.
  phaseStart_ = now - std::chrono::milliseconds(round.elapsedMs);
  phaseEnd_ = phaseStart_ + std::chrono::milliseconds(round.lengthMs);
  // The clock is corrected by now; a repeated notice must not send the same phase to the players
  // twice.
  if (!fresh) return;
  ownEntries_.reset();
  // Phase 3 reads the bets too, so a process that first hears of a round at that point still shows
  // its bettors. If the read fails, the error is logged and the round message still goes out.
  if (phase_ >= 2) {
    try {
      loadBets();
    } catch (const std::exception& e) {
      spdlog::error("roulette round {}: the bets could not be read: {}", roundId_, e.what());
    }
  }
  // Sent as of the phase start, so the message carries the full phase length, like the leader's
  // own.
  sendRound(phaseStart_, std::nullopt);
  playersChanged_ = false;
}

void RouletteTable::setOthersSeated(std::int32_t players, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (players == othersSeated_) return;
  othersSeated_ = players;
  sendPlayers(now);
}

std::chrono::milliseconds RouletteTable::lengthOf(std::int32_t phase) const {
  switch (phase) {
    case 1: return settings_.placeBets;
    case 2: return settings_.noMoreBets;
    default: return settings_.winners;
  }
}

// Phase and times are set before the book is called, so the clock moves on even when a booking
// throws and advance() does not repeat the same phase forever.
void RouletteTable::beginPhase(std::int32_t phase, Clock::time_point at) {
  phase_ = phase;
  phaseStart_ = at;
  phaseEnd_ = at + lengthOf(phase);
  if (phase != 3) ownEntries_.reset();  // phase 3 shows the same entries as phase 2
  try {
    if (phase == 1) {
      bets_.clear();
      betOrder_.clear();
      number_ = -1;
      seeds_ = {0, 0};
      roundId_ = book_.openRound();
    } else if (phase == 2) {
      // Drawn only now that no bet can come in, and stored before anybody is told.
      number_ = numbers_.winningNumber();
      seeds_ = {numbers_.seed(), numbers_.seed()};
      book_.recordNumber(roundId_, number_);
      if (relay_)
        loadBets();  // with the bets booked through the other processes
      else
        for (auto& [userId, player] : bets_) player.returned = returnOfMap(player.bets, number_);
    } else {
      // Paying comes first: if it throws, the number is not added to the history.
      book_.settle(roundId_);
      history_.push_back(number_);
      // Drops from the front, where the oldest numbers are: 13 entries with a limit of 12 lose the
      // first one.
      if (history_.size() > settings_.historyLength)
        history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(settings_.historyLength));
    }
  } catch (const LeaseLost& e) {
    // Another process runs the clock: this phase never happened here.
    spdlog::warn("roulette round {} phase {}: {}", roundId_, phase, e.what());
    // Clearing the flag also ends the loop in advance(); returning here skips both the broadcast
    // and the publish.
    leading_ = false;
    return;
  } catch (const std::exception& e) {
    // The bookings are transactions: what failed left nothing half done, and a round that could
    // not be paid is closed by the restart rule (RouletteStore::recover).
    spdlog::error("roulette round {} phase {}: {}", roundId_, phase, e.what());
  }
  sendRound(at, std::nullopt);
  playersChanged_ = false;  // the broadcast carries the count
  if (relay_) {
    try {
      relay_->publish(recordLocked(at));
    } catch (const std::exception& e) {
      spdlog::error("roulette round {} phase {} not told to the other processes: {}", roundId_, phase, e.what());
    }
  }
}

// The pointer refers into the `own` map, so it is valid only while that map is alive.
const SharedText* RoundBroadcast::ownEntry(std::int64_t userId) const {
  if (!own) return nullptr;
  auto it = own->find(userId);
  return it == own->end() ? nullptr : &it->second;
}

// Cuts the final `}}` off the common text, which leaves the empty map open, then adds the entry
// and closes both again: `{}}` becomes `{"7":{...}}}` for player 7. A player without an entry
// shares the common text uncopied.
SharedText RoundBroadcast::textFor(std::int64_t userId) const {
  const SharedText* entry = ownEntry(userId);
  if (!entry) return common;
  std::string text;
  text.reserve(common->size() + (*entry)->size());
  text.append(*common, 0, common->size() - 2).append(**entry).append("}}");
  return std::make_shared<const std::string>(std::move(text));
}

SharedText RouletteTable::ownEntry(std::int64_t userId, const PlayerBets& bets) const {
  std::string text = "\"" + std::to_string(userId) + "\":";
  text += toJson(userEntry(userId, bets));
  return std::make_shared<const std::string>(std::move(text));
}

void RouletteTable::sendRound(Clock::time_point at, std::optional<ConnectionId> only) {
  if (connections_.empty() || roundId_ == 0) return;  // a follower that has heard of no round yet
  RoundBroadcast round;
  round.common = share(message(at, kRouletteCallbackBroadcast));
  if (phase_ >= 2 && !bets_.empty()) {
    // Built on first need, so a phase change with nobody connected costs nothing and a later
    // newcomer triggers it. The map is replaced, not altered, once shared, so a broadcast still
    // holding it stays valid.
    if (!ownEntries_) {
      auto entries = std::make_shared<std::unordered_map<std::int64_t, SharedText>>();
      entries->reserve(bets_.size());
      for (const auto& [userId, player] : bets_) entries->emplace(userId, ownEntry(userId, player));
      ownEntries_ = std::move(entries);
    }
    round.own = ownEntries_;
  }
  if (only) {
    auto it = connections_.find(*only);
    if (it == connections_.end()) return;
    auto bet = bets_.find(it->second);
    // Bets are still coming in during phase 1, so this entry is made for the one message and not
    // kept in ownEntries_.
    if (!round.own && bet != bets_.end()) {  // phase 1: the entry as booked so far
      auto entry = std::make_shared<std::unordered_map<std::int64_t, SharedText>>();
      entry->emplace(it->second, ownEntry(it->second, bet->second));
      round.own = std::move(entry);
    }
    sink_.toOne(*only, round.textFor(it->second));
    return;
  }
  sink_.broadcast(round);
}

RouletteSendSocketDataUsers RouletteTable::userEntry(std::int64_t userId, const PlayerBets& p) const {
  RouletteSendSocketDataUsers u;
  u.UserId = clampInt32(userId);
  u.UserName = "Player " + std::to_string(userId);
  u.Level = p.level;
  u.Rank = rankForLevel(p.level);
  u.RankGlobal = rankGlobalForLevel(p.level);
  u.BetAmount = p.total;
  u.BetWin = phase_ >= 2 ? p.returned : 0;
  return u;
}

RouletteTable::Clock::time_point RouletteTable::advance(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto cycle = settings_.placeBets + settings_.noMoreBets + settings_.winners;
  // After a stall longer than a whole round (a suspended process), the clock starts over from
  // now instead of playing the missed phases back to back.
  if (leading_) {
    // The loop catches up shorter delays. With the default lengths, a call 15 s after phase 1
    // ended runs phase 2 (12 s), then starts phase 3 with 3 s already gone. The expression phase_
    // % 3 + 1 steps 1 to 2, 2 to 3 and 3 to 1.
    if (now - phaseEnd_ > cycle) phaseEnd_ = now;
    while (leading_ && now >= phaseEnd_) beginPhase(phase_ % 3 + 1, phaseEnd_);
  }
  if (playersChanged_ && now - playersSent_ >= kPlayersInterval) sendPlayers(now);
  // A follower has no phase change of its own to wait for, so it asks to be called again after one
  // player-count interval.
  return leading_ ? phaseEnd_ : now + kPlayersInterval;
}

RouletteSendSocketData RouletteTable::message(Clock::time_point now, std::int32_t callbackType) const {
  RouletteSendSocketData m;
  m.ActiveUsers = clampInt32(static_cast<std::int64_t>(playersSeated_.size()) + othersSeated_);
  m.RoundType = phase_;
  m.RoundMessage = phaseName(phase_);
  m.MessageType = callbackType == kRouletteCallbackBroadcast ? 0 : 1;
  m.RouletteId = clampInt32(roundId_);
  m.CallbackType = callbackType;
  m.ElapsedTime = secondsOf(now - phaseStart_);
  // An overdue phase shows zero time left, not a negative value.
  m.TimeInterval = static_cast<float>(std::max(0.0, secondsOf(phaseEnd_ - now)));
  if (callbackType != kRouletteCallbackBroadcast) return m;

  if (phase_ >= 2) {
    m.RouletteNumber = number_;
    m.Seeds = seeds_;
  }
  m.WinHistory = history_;
  std::vector<std::pair<std::int32_t, RouletteSendSocketDataUsers>> users;
  users.reserve(betOrder_.size());
  for (std::int64_t userId : betOrder_) {
    // at() relies on betOrder_ and bets_ holding the same players, so the two must be filled and
    // cleared together.
    RouletteSendSocketDataUsers u = userEntry(userId, bets_.at(userId));
    users.emplace_back(u.UserId, std::move(u));
  }
  auto top = [&](auto amount, bool winnersOnly) {
    std::vector<std::pair<std::int32_t, RouletteSendSocketDataUsers>> ranked;
    for (const auto& entry : users)
      if (!winnersOnly || amount(entry.second) > 0) ranked.push_back(entry);
    // The users are in betting order and the sort is stable, so equal amounts keep that order:
    // stakes of 50, 80 and 50 rank as second, first, third bettor.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](const auto& a, const auto& b) { return amount(a.second) > amount(b.second); });
    if (ranked.size() > kTopCount) ranked.resize(kTopCount);
    return ranked;
  };
  m.CurrentBetsUsersTop10HighestBet = top([](const RouletteSendSocketDataUsers& u) { return u.BetAmount; }, false);
  m.CurrentBetsUsersTop10Winners = top([](const RouletteSendSocketDataUsers& u) { return u.BetWin; }, true);
  // CurrentBetsUsers is left empty on purpose: RoundBroadcast::textFor() splices into its empty
  // braces.
  return m;
}

void RouletteTable::sendPlayers(Clock::time_point now) {
  // Too soon after the last count: only a flag is set, and advance() sends the latest figure once
  // the interval has passed.
  if (now - playersSent_ < kPlayersInterval) {
    playersChanged_ = true;
    return;
  }
  playersChanged_ = false;
  playersSent_ = now;
  const auto here = static_cast<std::int32_t>(playersSeated_.size());
  // Comes before the check for connections, so that the other processes also hear when the last
  // player here has left. The initial -1 matches no real count, so the first one is announced.
  if (relay_ && here != seatedAnnounced_) {
    seatedAnnounced_ = here;
    try {
      relay_->seatedHere(here);
    } catch (const std::exception& e) {
      spdlog::error("roulette: the players here not told to the other processes: {}", e.what());
    }
  }
  if (!connections_.empty()) sink_.toAll(share(message(now, kCallbackPlayers)));
}

void RouletteTable::join(ConnectionId connection, std::int64_t userId, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // A connection id already seated keeps its first player, and the second join is ignored.
  if (!connections_.emplace(connection, userId).second) return;
  // Counts connections per player, so someone with two connections is one active user and only the
  // first changes the count.
  const bool newPlayer = playersSeated_[userId]++ == 0;
  sendRound(now, connection);
  if (newPlayer) sendPlayers(now);
}

void RouletteTable::leave(ConnectionId connection, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  const std::int64_t userId = it->second;
  connections_.erase(it);
  // The entry is erased at zero because the map's size serves as the number of seated players.
  if (--playersSeated_[userId] == 0) {
    playersSeated_.erase(userId);
    sendPlayers(now);
  }
}

void RouletteTable::answer(ConnectionId connection, const std::string& status, Clock::time_point now) {
  RouletteSendSocketData m = message(now, kRouletteCallbackPlaceBet);
  m.PlaceBetStatus = status;
  sink_.toOne(connection, share(m));
}

void RouletteTable::receive(ConnectionId connection, std::string_view frame, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // A frame from a connection that never joined or has left is dropped without an answer, which
  // also lets placeBets() use at().
  if (!connections_.count(connection)) return;
  answer(connection, placeBets(connection, frame), now);
}

// Cheap checks on the frame and the table's own state run before the book is asked. Each refusal
// returns before bets_ is touched, so a refused player can try again while betting is open.
std::string RouletteTable::placeBets(ConnectionId connection, std::string_view frame) {
  const std::int64_t userId = connections_.at(connection);
  const std::string refused = "Bet refused: ";
  RouletteBetsData data;
  std::string error;
  if (!fromJson(frame, data, &error)) {
    constexpr std::string_view kRecord = "RouletteBetsData: ";
    // Takes the record's name off the parser's message, so the player reads only the reason.
    if (error.rfind(kRecord, 0) == 0) error.erase(0, kRecord.size());
    return refused + (error == "not valid JSON" ? "the message is not valid JSON" : "the message is malformed, " + error);
  }
  if (data.UserId != userId) return refused + "the bet is for another player";
  if (phase_ != 1 || roundId_ == 0) return refused + "betting is closed for this round";
  // Knows only the bets held in this table; one booked through another process is caught by the
  // book's AlreadyPlaced result below.
  if (bets_.count(userId)) return refused + "your bets for this round are already placed";
  const BetCheck check = checkBets(data.bets);
  if (!check.ok()) return refused + check.refusal;

  BetBooking booking;
  try {
    // The lock is held through the booking, so the phase cannot change here between the check
    // above and the entry made below.
    booking = book_.bookBets(roundId_, userId, data.bets, check.total);
  } catch (const std::exception& e) {
    spdlog::error("roulette bet of player {} in round {} not booked: {}", userId, roundId_, e.what());
    return refused + "the bet could not be booked, please try again";
  }
  switch (booking.result) {
    case BetBooking::Result::UnknownPlayer: return refused + "there is no such player";
    case BetBooking::Result::BalanceShort:
      return refused + "the balance (" + std::to_string(booking.balance) + ") does not cover the stake (" +
             std::to_string(check.total) + ")";
    case BetBooking::Result::Closed: return refused + "betting is closed for this round";
    case BetBooking::Result::AlreadyPlaced: return refused + "your bets for this round are already placed";
    case BetBooking::Result::Booked: break;
  }
  PlayerBets& player = bets_[userId];
  player.bets = std::move(data.bets);
  player.total = check.total;
  player.level = booking.level;
  betOrder_.push_back(userId);
  return "Bets placed: " + std::to_string(check.total) + " coins";
}

// Copies everything under one lock, so the values belong to the same moment.
RouletteTable::Snapshot RouletteTable::snapshot() const {
  std::lock_guard lock(mutex_);
  const auto here = static_cast<std::int32_t>(playersSeated_.size());
  return Snapshot{phase_, roundId_, here + othersSeated_, history_, phaseEnd_, leading_, here};
}

}  // namespace orvanta::server::roulette
