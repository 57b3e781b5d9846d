// Buffs: the level buffs of the game server. Four catch spots sit on every level's experience
// bar (20, 40, 60 and 80 percent); a spot is usable from its unlock level on, and the spin that
// carries the player's experience across a usable spot catches the buff there, which is then in
// force for a number of paid spins. The catalogue (which kind at which level and spot, values,
// spins) and the booking rules are those of docs/SERVER.md.
//
// The tables (buff_catches, buffs_in_force) are created by the constructor. Every other call runs
// statements on the Database and must be made inside Database::transaction(), in the same
// transaction as the spin it belongs to, so a spin books its buffs entirely or not at all.
#pragma once

#include "server/Database.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SpinResponseLevel;
struct SpinResponseLevelBuffToCatch;
struct SpinResponseBuffsData;

namespace orvanta::server {

struct SpinBook;

enum class BuffKind : std::int32_t { Coins = 1, Experience = 2, WinMultiplier = 3, ExtraSpins = 4 };

// One catch spot of the bar.
struct BuffSpot {
    std::int32_t unlockId;        // 1..4
    std::int32_t percent;         // share of the level's experience, 20..80
    std::int32_t levelToUnlock;   // the spot is usable from this level on
};

// The buff a spot holds on a level.
struct BuffOffer {
    BuffKind kind;
    std::int32_t value;  // percent of the level (coins), multiplier (experience, wins), spins (extra)
    std::int32_t spins;  // spins it stays in force
};

// A buff in force.
struct BuffInForce {
    std::int64_t id = 0;
    std::int32_t kind = 0;
    std::int32_t value = 0;
    std::int32_t spinsLeft = 0;
};

// What the buffs in force do to one paid spin.
struct BuffEffect {
    std::int64_t coins = 0;            // coins granted on top of the win
    std::int32_t experienceMultiplier = 0;  // 0 = none
    std::int32_t winMultiplier = 0;         // 0 = none
    std::int64_t winExtra = 0;         // coins added to the win by the multiplier (capped)
    bool any = false;
};

// The spots of a bar and the buffs of a level: pure functions of the catalogue.
const std::vector<BuffSpot>& buffSpots();
BuffOffer buffOffer(std::int32_t level, std::size_t spotIndex);
// Coins per spin of a coins buff of `value` per mille at `level` (a share of the level's size).
std::int64_t buffCoinsPerSpin(std::int32_t level, std::int32_t value);
// The multiplier's extra coins on one win are at most this many times the booked bet.
inline constexpr std::int64_t kWinMultiplierCapBets = 2;

class Buffs {
public:
    explicit Buffs(Database& db);

    // Applies the buffs in force to a paid spin of `bookedBet` winning `win` at `level`: returns
    // the coins, multipliers and extra win, and counts every buff in force down by one spin
    // (those at 0 are removed).
    BuffEffect applyInForce(std::int64_t userId, std::int32_t level, std::int64_t bookedBet,
                            std::int64_t win);
    // Catches the usable spots the bar crossed, experience counted within the level (`inLevel`
    // of `size`). A spin that stays in its level crosses (before, after] of it; a level-up
    // crosses (before, end] of the old level and (start, after] of the new one (the levels in
    // between are passed over). Each spot is caught once per level; the buff it holds is in force
    // from the next paid spin on. Returns the number of buffs caught.
    int catchCrossed(std::int64_t userId, std::int32_t levelBefore, std::int64_t inLevelBefore,
                     std::int64_t sizeBefore, std::int32_t levelAfter, std::int64_t inLevelAfter,
                     std::int64_t sizeAfter);

    // Announces the reads of toCatch() at the saved level and of inForce() (Statement::prefetch).
    void prefetch(std::int64_t userId);
    // The spots of `level` as the reply lists them, with is_caught from the table.
    std::vector<SpinResponseLevelBuffToCatch> toCatch(std::int64_t userId, std::int32_t level);
    std::vector<BuffInForce> inForce(std::int64_t userId);
    // Unlocks (with trigger_unlock for the spots that became usable between the two levels),
    // the current level's buffs, `prev` as the previous list, and the buffs in force.
    void fillLevel(SpinResponseLevel& level, std::int64_t userId, std::int32_t levelBefore,
                   std::int32_t levelAfter, std::vector<SpinResponseLevelBuffToCatch> prev);
    static void fillEffect(SpinResponseBuffsData& data, const BuffEffect& effect, int caught);

    // The spin effect (SpinBooking::addEffect): applies the buffs in force to a paid spin (their
    // coins and the win multiplier's part credited as one "buff" entry, the experience
    // multiplier's extra experience with the levels it reaches and their rewards), catches the
    // spots the bar crossed and fills the reply's buff lists.
    void onSpin(SpinBook& book);
    // The win multiplier's part of the last spin booked (0 when none), once.
    std::int64_t takeWinExtra() { return std::exchange(winExtra_, 0); }

private:
    // Bit n set when spot n of `level` is caught.
    unsigned caughtSpots(std::int64_t userId, std::int32_t level);
    Database& db_;
    // Written by onSpin and read by takeWinExtra on the thread of the spin's transaction; one per
    // thread, as transactions run side by side on a store with several connections.
    static inline thread_local std::int64_t winExtra_ = 0;
};

}  // namespace orvanta::server
