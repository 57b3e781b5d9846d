// SpinBooking: one reported spin, from the request to the booked reply, inside the request's
// database transaction. It decides what kind of spin the report is from the server's saved state
// (a free game the series still owes, a ticket spin, or a paid spin), replays the reported window
// through the title's engine (SpinReplay), refuses a report that the engine does not confirm, and
// books the engine's outcome: bet, win, experience, levels and their rewards, the slot's resume
// state and one ledger row. Every amount is checked: one that would leave the range of a 64-bit
// coin count is refused, never saturated.
//
// Extension point: effects (buffs, bonuses, tickets, ...) are added with addEffect(). Each runs
// for every spin that is going to be booked, after the engine's outcome and the level rewards are
// known and before anything is written, inside the same transaction, and may credit coins through
// SpinBook::credit (checked, listed in the reply's money_to_add) or fill its part of the reply.
// An effect that throws rolls the whole spin back.
#pragma once

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "server/PlayerStore.hpp"
#include "server/SpinReplay.hpp"
#include "server/Titles.hpp"
#include "server/WinBounds.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

namespace orvanta::server {

// What a spin is about to book; handed to every effect.
struct SpinBook {
    const SpinRequest& request;
    const Title& title;
    Account& account;          // balance, experience and level as they will be saved
    const SlotState& before;   // the slot's saved state before the spin
    SlotState& next;           // the slot's state to be saved
    SpinResponse& reply;
    std::int64_t bet = 0;       // the bet the engine played
    std::int64_t booked = 0;    // coins taken from the balance
    std::int64_t win = 0;       // the engine's win
    bool freeGame = false;
    std::int64_t credited = 0;  // coins of money_to_add so far

    // Adds coins to the balance and to the reply's money_to_add; false (nothing changed) when the
    // balance would leave its range.
    bool credit(const std::string& type, std::int64_t coins);
};

using SpinEffect = std::function<void(SpinBook&, PlayerStore&)>;

class SpinBooking {
public:
    SpinBooking(PlayerStore& store, std::shared_ptr<const SpinReplay> replay,
                const WinBounds& bounds);

    void addEffect(SpinEffect effect) { effects_.push_back(std::move(effect)); }

    // A replay made before the transaction, with the series state last booked for the player and
    // title (a guess: book() uses it only when the saved state agrees, else it replays again).
    struct Prepared {
        std::int64_t bet = 0;
        SeriesState series;
        ReplayedSpin played;
    };
    // Thread-safe; outside any transaction, so replays of many players overlap with the writer.
    std::optional<Prepared> prepare(const SpinRequest& request) const;

    // Books (or refuses) the spin of `account`, whose saved state of the request's slot is `saved`
    // (both read in the request's transaction). Must run inside that transaction.
    SpinResponse book(const SpinRequest& request, Account account, const SlotState& saved,
                      const std::string& deviceId, const std::optional<Prepared>& prepared = std::nullopt);

    const SpinReplay& replay() const { return *replay_; }

private:
    PlayerStore& store_;
    std::shared_ptr<const SpinReplay> replay_;
    const WinBounds& bounds_;
    std::vector<SpinEffect> effects_;
    // The series state each player and title was last booked with (the guess of prepare()).
    struct LastSeries {
        std::int32_t owed = 0;
        std::int64_t bet = 0;
        std::int64_t symbol = -1;
    };
    mutable std::mutex lastMutex_;
    std::unordered_map<std::uint64_t, LastSeries> last_;
};

// The player's state without any change: the answer to a refused spin and to the level data.
SpinResponse stateReply(const char* status, const Account& account, const std::string& deviceId,
                        const SlotState& slot);
std::string serverDate();
std::int32_t clampInt32(std::int64_t v);

// Experience travels counted from the start of the level, so the client's bar (current / total)
// runs from empty to full within each level.
struct ExperienceView {
    std::int64_t current;
    std::int64_t total;
};
ExperienceView experienceInLevel(std::int64_t experience, std::int32_t level);

}  // namespace orvanta::server
