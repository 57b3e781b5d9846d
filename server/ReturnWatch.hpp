// ReturnWatch: flags players whose running return on a title is far above what the title pays.
// Per player and title it keeps the paid rounds (spins that took a bet), the coins bet B, the sum
// of the squared bets Q and the coins won W (paid spins and every free game). Under honest play W
// has mean r * B and standard deviation about s * sqrt(Q), r and s being the title's player return
// and the standard deviation of one paid round's win in bets (docs/GAMES.md). A player is flagged
// on a title once it has at least minRounds paid rounds and z = (W - r * B) / (s * sqrt(Q)) is at
// least zThreshold; the first flag of a player and title is logged.
//
// Why: outcomes are drawn on the device, and every window the strips can show is a possible
// outcome, so a modified client can always report its best windows; spin by spin they are valid,
// only their sum gives them away. Ticket spins (no bet) are not counted.
//
// Thread-safe. load() rebuilds the tallies from the spins ledger (at start, and for the operator
// query of orvanta-server --flagged).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace orvanta::server {

class Database;

// Defaults: in 1,000 honest players of each of the three most volatile titles, checked after
// every round from the 2,000th to the 10,000th, none reached z 7 (6 of the 3,000 reached 5).
struct ReturnWatchSettings {
    std::int64_t minRounds = 2000;
    double zThreshold = 7.0;
};

class ReturnWatch {
public:
    using Settings = ReturnWatchSettings;
    struct Standing {
        std::int64_t userId = 0;
        std::int32_t slotId = 0;
        std::int64_t rounds = 0;
        double bet = 0, betSquares = 0, won = 0;
        double playerReturn() const { return bet > 0 ? won / bet : 0.0; }
        double expected = 0;  // the title's player return
        double z = 0;
    };

    explicit ReturnWatch(Settings settings = {}) : settings_(settings) {}

    // One booked spin: `bet` taken from the balance (0 for a free game), `win` paid.
    void add(std::int64_t userId, std::int32_t slotId, std::int64_t bet, std::int64_t win);
    // Replaces the tallies by those of the spins ledger. Must run inside a transaction.
    void load(Database& db);
    // Every player and title flagged now, highest z first.
    std::vector<Standing> flagged() const;
    Standing standing(std::int64_t userId, std::int32_t slotId) const;
    const Settings& settings() const { return settings_; }

private:
    struct Tally {
        std::int64_t rounds = 0;
        double bet = 0, betSquares = 0, won = 0;
        bool logged = false;
    };
    Standing standingOf(std::int64_t userId, std::int32_t slotId, const Tally& t) const;
    bool isFlagged(const Standing& s) const { return s.rounds >= settings_.minRounds && s.z >= settings_.zThreshold; }

    Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::pair<std::int64_t, std::int32_t>, Tally> tallies_;
};

}  // namespace orvanta::server
