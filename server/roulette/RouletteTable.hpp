// RouletteTable: the one shared European table. It runs the rounds on the clock it is given,
// takes the players' bets and tells every connection what happened; it knows no socket and no
// SQL (bookings go through RouletteBook, messages out through Sink), so tests drive it by
// stepping a clock.
//
// Round: phase 1 "Place Bets" (bets taken) -> phase 2 "No More Bets" (the winning number is drawn
// when it begins, stored with the round and sent with the animation seeds) -> phase 3 "Winners"
// (every bet of the round is paid in one transaction as it begins) -> the next round's phase 1.
// Each phase lasts its setting; a phase ends at the previous end plus its length, so the round
// clock does not drift however late advance() is called.
//
// Messages (RouletteSendSocketData): a broadcast (CallbackType 0) to every connection at every
// phase change, whose TimeInterval is the phase's length; a newcomer gets the same for the phase
// under way with the time left; a change of the number of players sends CallbackType 1 (players
// only), at most every kPlayersInterval (changes in between are sent together by advance(), so
// a crowd sitting down at once costs one message per interval, not one per newcomer); a bet is answered to its connection alone with CallbackType 5 and PlaceBetStatus.
// WinHistory holds the numbers of the last rounds whose result is out, oldest first, so from
// phase 3 on its last element is the current round's. The three maps are keyed by player id:
// CurrentBetsUsers holds the entry of the player the message goes to (when they bet in the
// round; a player reads only their own, and the whole map would make every phase message grow
// with the square of the table), Top10HighestBet the ten largest stakes, Top10Winners the ten
// largest wins (players who won something), both ranked, ties in betting order, the same for
// everyone. BetWin (stakes returned included) is known from phase 2.
//
// Bets: one RouletteBetsData per player and round (a second one is refused), only in phase 1,
// only for the player the connection is bound to, checked by RouletteRules, and booked only when
// the balance covers the whole map. Every refusal names its reason and books nothing.
//
// Several processes (a RouletteRelay given): the holder publishes each phase change through the
// relay once its bookings are done; a follower takes its rounds from follow(), reads the round's
// bettors from the book when betting ends and refuses bets until it has heard of a round. A
// round write the book refuses with LeaseLost (another process took the clock over) makes the
// holder step down there: nothing of that phase is sent, and the table follows again.
//
// Thread-safe: every entry point takes the table's lock; the Sink and the Relay are called under
// it and must not call back into the table.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/RouletteRecords.hpp"
#include "server/roulette/NumberSource.hpp"
#include "server/roulette/RouletteBook.hpp"
#include "server/roulette/TableNotice.hpp"

namespace orvanta::server::roulette {

inline constexpr std::chrono::milliseconds kPlayersInterval{250};

struct RouletteSettings {
  std::chrono::milliseconds placeBets{20000};
  std::chrono::milliseconds noMoreBets{12000};
  std::chrono::milliseconds winners{6000};
  std::size_t historyLength = 12;  // numbers kept in WinHistory
  int ioThreads = 4;               // threads serving the table's sockets (RouletteService)
};

using ConnectionId = std::uint64_t;
using SharedText = std::shared_ptr<const std::string>;

// A round message for every connection, serialised once: `common` has an empty CurrentBetsUsers
// (the last key, so the text ends in `{}}`); a player who bet in the round finds their entry,
// written `"ID":{...}`, in `own`, to be spliced in before that `}}` (textFor() does it, a socket
// writes the three pieces without joining them).
struct RoundBroadcast {
  SharedText common;
  std::shared_ptr<const std::unordered_map<std::int64_t, SharedText>> own;  // may be null

  const SharedText* ownEntry(std::int64_t userId) const;  // null when the player did not bet
  SharedText textFor(std::int64_t userId) const;
};

class RouletteSink {
 public:
  virtual ~RouletteSink() = default;
  virtual void toAll(const SharedText& text) = 0;
  virtual void toOne(ConnectionId connection, const SharedText& text) = 0;
  // The round message to every connection, each with its player's own entry.
  virtual void broadcast(const RoundBroadcast& round) = 0;
};

// The table's link to the other server processes of one table (RouletteService on PostgreSQL).
class RouletteRelay {
 public:
  virtual ~RouletteRelay() = default;
  // The holder's round at every phase change, once its bookings are committed.
  virtual void publish(const RoundRecord& round) = 0;
  // The number of players seated through this process changed.
  virtual void seatedHere(std::int32_t players) = 0;
};

class RouletteTable {
 public:
  using Clock = std::chrono::steady_clock;

  // Without a relay: the only table on its database; it runs the clock and opens the first round
  // at `now` (and reads the recent numbers for WinHistory). With a relay: one of several
  // processes' tables; it follows the holder's rounds (follow()) until lead() makes it the holder.
  // Either way every bet goes through `book`, and with a relay the bettors of a round are read
  // back from it when betting ends, so every process shows the bets booked through any of them.
  RouletteTable(RouletteSettings settings, RouletteBook& book, NumberSource& numbers, RouletteSink& sink,
                Clock::time_point now, RouletteRelay* relay = nullptr);

  // This process now holds the clock: reads WinHistory and opens a round at `now`.
  void lead(Clock::time_point now);
  // This process no longer holds the clock: it runs no phase and follows the holder's rounds.
  void stepDown();
  bool leading() const;
  // The holder's round as a notice told it (ignored by the holder itself). A new round or phase
  // goes to every connection, as the holder's own do; the same one again only sets the clock.
  void follow(const RoundRecord& round, Clock::time_point now);
  // The round under way, for a process that asks (the holder answers a sync notice with it).
  RoundRecord record(Clock::time_point now) const;
  // Players seated through the other processes (added to ActiveUsers).
  void setOthersSeated(std::int32_t players, Clock::time_point now);

  // A connection bound to `userId` sat down / left. A player who leaves keeps the bets booked.
  void join(ConnectionId connection, std::int64_t userId, Clock::time_point now);
  void leave(ConnectionId connection, Clock::time_point now);
  // One frame from a connection: a RouletteBetsData, answered with CallbackType 5.
  void receive(ConnectionId connection, std::string_view frame, Clock::time_point now);
  // Runs every phase change due by `now`, and a pending player count; returns when the next
  // phase change is due (call it again within kPlayersInterval for the player counts).
  Clock::time_point advance(Clock::time_point now);

  // For tests and the load figures.
  struct Snapshot {
    std::int32_t phase = 1;
    std::int64_t roundId = 0;
    std::int32_t activeUsers = 0;
    std::vector<std::int32_t> history;
    Clock::time_point phaseEnds;
    bool leading = false;
    std::int32_t seatedHere = 0;
  };
  Snapshot snapshot() const;

 private:
  struct PlayerBets {
    std::map<std::string, std::int64_t> bets;
    std::int64_t total = 0;
    std::int64_t returned = 0;  // known from phase 2
    std::int32_t level = 1;
  };

  void beginPhase(std::int32_t phase, Clock::time_point at);
  void loadBets();  // this round's bettors from the book (several processes)
  RoundRecord recordLocked(Clock::time_point now) const;
  std::chrono::milliseconds lengthOf(std::int32_t phase) const;
  RouletteSendSocketData message(Clock::time_point now, std::int32_t callbackType) const;
  RouletteSendSocketDataUsers userEntry(std::int64_t userId, const PlayerBets& bets) const;
  SharedText ownEntry(std::int64_t userId, const PlayerBets& bets) const;  // `"ID":{...}`
  // The round message to every connection, or to one.
  void sendRound(Clock::time_point at, std::optional<ConnectionId> only);
  void answer(ConnectionId connection, const std::string& status, Clock::time_point now);
  void sendPlayers(Clock::time_point now);
  std::string placeBets(ConnectionId connection, std::string_view frame);

  RouletteSettings settings_;
  RouletteBook& book_;
  NumberSource& numbers_;
  RouletteSink& sink_;
  RouletteRelay* relay_;

  mutable std::mutex mutex_;
  bool leading_ = false;
  std::int32_t othersSeated_ = 0;
  std::int32_t seatedAnnounced_ = -1;
  std::int32_t phase_ = 1;
  std::int64_t roundId_ = 0;
  std::int32_t number_ = -1;
  std::array<std::int32_t, 2> seeds_{0, 0};
  Clock::time_point phaseStart_;
  Clock::time_point phaseEnd_;
  std::vector<std::int32_t> history_;
  std::unordered_map<ConnectionId, std::int64_t> connections_;  // -> bound player
  std::unordered_map<std::int64_t, int> playersSeated_;        // player -> connections
  std::map<std::int64_t, PlayerBets> bets_;                     // this round's
  std::vector<std::int64_t> betOrder_;
  // The bettors' CurrentBetsUsers entries of the round from phase 2 on (they do not change
  // until the next round), built once for the phase 2 and phase 3 messages and newcomers.
  std::shared_ptr<const std::unordered_map<std::int64_t, SharedText>> ownEntries_;
  bool playersChanged_ = false;
  Clock::time_point playersSent_;
};

}  // namespace orvanta::server::roulette
