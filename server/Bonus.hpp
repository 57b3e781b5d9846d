// Bonus: the daily bonus wheel of the game server. A bonus is due once per period; taking it
// deals the ten prize cards of a wheel (a super bonus on the last day of a run of collections),
// collecting it checks the chosen card(s) against that wheel and credits the prize. The rules
// (period, run of days, the ten cards, the validation) are those of docs/SERVER.md.
//
// The tables (bonus_state, bonuses) are created by the constructor. Every other call runs
// statements on the Database and must be made inside Database::transaction(), in the same
// transaction as the request it belongs to: a collection books its coins, the bonus and the new
// dates entirely or not at all.
#pragma once

#include "server/Database.hpp"

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

struct TakeBonusResponseDataPrizeCard;

namespace orvanta::server {

struct BonusDates {
    std::string lastCollect;  // "" before the first collection
    std::string nextCollect;  // "0001-01-01 00:00:00" when due without a countdown
    std::string serverDate;
    std::int32_t timesCollected = 0;  // collections in the current run of days, 0..4
    bool due = true;
};

struct BonusWheel {
    std::int64_t id = 0;
    std::int32_t type = 1;  // 2 = super bonus
    std::vector<std::int64_t> values;  // the ten prizes in wheel order
};

// The outcome of a collect request: status "200" with the prize, or a refusal.
struct BonusCollection {
    int status = 200;
    std::string message;
    std::int32_t type = 1;
    std::vector<std::int32_t> positions;  // wheel positions of the cards paid
    std::int64_t prize = 0;
};

class Bonus {
public:
    using Clock = std::function<std::time_t()>;
    static constexpr std::int32_t kCards = 10;
    static constexpr std::int32_t kRunLength = 4;  // the fourth day of a run is a super bonus

    // `clock` empty: the system clock.
    Bonus(Database& db, std::int64_t periodSeconds, Clock clock);

    std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }
    static std::string dateText(std::time_t t);

    BonusDates dates(std::int64_t userId);
    // Announces the read of dates() (Statement::prefetch).
    void prefetch(std::int64_t userId);
    // The player's open wheel, dealt when the bonus is due and none is open (the same wheel is
    // answered again until it is collected). Empty (id 0) when the bonus is not due.
    BonusWheel take(std::int64_t userId, std::int32_t level);
    // Checks the request and, when it holds, credits nothing itself but marks the bonus collected
    // and moves the dates on; the caller books `prize` on the balance in the same transaction.
    BonusCollection collect(std::int64_t userId, std::int64_t bonusId, const std::string& cards);
    // The card record of position `pos` of `wheel`.
    static TakeBonusResponseDataPrizeCard card(const BonusWheel& wheel, std::int32_t pos);
    BonusWheel wheel(std::int64_t bonusId);
    // The prizes of a wheel at `level`, before shuffling (the designers' table).
    static std::vector<std::int64_t> prizeTable(std::int32_t level);
    // The coins of all collections of a player (the ledger adds them to the balance).
    std::int64_t collectedCoins(std::int64_t userId);

private:
    struct State {
        std::int64_t last = 0;  // 0 = never
        std::int64_t next = 0;
        std::int32_t times = 0;
    };
    State state(std::int64_t userId);
    // The run of days after a collection made now.
    std::int32_t runAfterCollect(const State& s) const;

    Database& db_;
    std::int64_t period_;
    Clock clock_;
    std::mt19937_64 random_;
    std::mutex randomMutex_;
};

}  // namespace orvanta::server
