/*
 * Runs the buffs a player catches while gaining experience: spots at fixed percentages of a level,
 * whose buffs then act on the following spins. onSpin() takes a spin through a fixed order: note
 * the spots as they stood, apply and count down the buffs in force, credit their coins and
 * experience, catch the spots just passed, then fill the reply. buff_catches remembers the spots
 * used up per level, and buffs_in_force holds the running buffs with their remaining spins.
 * Because counting down comes before catching, a new buff starts with the next spin.
 */
#include "server/Buffs.hpp"

#include "net/records/Responses.hpp"
#include "server/Progression.hpp"
#include "server/SpinBooking.hpp"
#include "server/Titles.hpp"

#include <algorithm>
#include <climits>
#include <limits>
#include <stdexcept>

namespace orvanta::server {

namespace {

// The primary key of buff_catches lets a spot be caught once per user and level. The CHECK on
// spins_left means a used-up buff has to be deleted, since it cannot stay as a row at 0.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS buff_catches(
  user_id INTEGER NOT NULL,
  level INTEGER NOT NULL,
  spot INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  at TEXT NOT NULL DEFAULT (datetime('now')),
  PRIMARY KEY(user_id, level, spot)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS buffs_in_force(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  kind INTEGER NOT NULL CHECK(kind BETWEEN 1 AND 4),
  value INTEGER NOT NULL,
  spins_left INTEGER NOT NULL CHECK(spins_left > 0));
CREATE INDEX IF NOT EXISTS buffs_in_force_user ON buffs_in_force(user_id);
)sql";

// The spots caught at the level the account is saved with (the level of every request but a
// spin's reply after a level-up), with that level: one read that needs no earlier answer, so it
// can be announced with the request's other reads.
constexpr const char* kCaughtAtSavedLevel =
    "SELECT a.level, c.spot FROM accounts a LEFT JOIN buff_catches c ON c.user_id = a.id AND c.level = a.level "
    "WHERE a.id = ?1";
constexpr const char* kCaughtAtLevel = "SELECT spot FROM buff_catches WHERE user_id = ?1 AND level = ?2";
constexpr const char* kInForce =
    "SELECT id, kind, value, spins_left FROM buffs_in_force WHERE user_id = ?1 ORDER BY id";

// Reply fields are 32 bits wide, so larger values stop at the limit instead of wrapping:
// 3000000000 becomes 2147483647.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The experience needed to get from the start of this level to the start of the next.
std::int64_t levelSize(std::int32_t level) { return levelStart(level + 1) - levelStart(level); }

std::string offerDescription(const BuffOffer& o, std::int32_t level) {
    switch (o.kind) {
        case BuffKind::Coins:
            return "Coins: " + std::to_string(buffCoinsPerSpin(level, o.value)) +
                   " coins on each of the next " + std::to_string(o.spins) + " spins";
        case BuffKind::Experience:
            return "Experience x" + std::to_string(o.value) + " for the next " +
                   std::to_string(o.spins) + " spins";
        case BuffKind::WinMultiplier:
            return "Wins x" + std::to_string(o.value) + " for the next " + std::to_string(o.spins) +
                   " spins";
        case BuffKind::ExtraSpins:
            return "+" + std::to_string(o.value) + " spins for every buff in force";
    }
    return {};
}

std::string valueDescription(const BuffOffer& o, std::int32_t level) {
    switch (o.kind) {
        // Shows the total over all spins, built from the rounded amount per spin so that it
        // matches what is paid. With 30 coins per spin and 3 spins it reads 90.
        case BuffKind::Coins: return std::to_string(buffCoinsPerSpin(level, o.value) * o.spins);
        case BuffKind::Experience:
        case BuffKind::WinMultiplier: return "x" + std::to_string(o.value);
        case BuffKind::ExtraSpins: return "+" + std::to_string(o.value);
    }
    return {};
}

}  // namespace

// The order of this list matters: buffOffer() is given the index in it, not the unlock id. The ids
// also serve as bit numbers in caughtSpots() and as the last digit of the ids in toCatch().
const std::vector<BuffSpot>& buffSpots() {
    static const std::vector<BuffSpot> spots{{1, 20, 1}, {2, 40, 2}, {3, 60, 4}, {4, 80, 6}};
    return spots;
}

// Index 0 gives kind 1 at level 1 and kind 2 at level 2, while index 3 goes from kind 4 to (3 + 1)
// % 4 + 1 = 1. Level 5 repeats level 1. The offer depends on nothing but its arguments, so the
// list shown to the player and the later catch agree without storing it.
BuffOffer buffOffer(std::int32_t level, std::size_t spotIndex) {
    // The kinds turn one spot further on every level, so each kind visits every spot.
    const auto kind = static_cast<BuffKind>((static_cast<std::int64_t>(spotIndex) + level - 1) % 4 + 1);
    switch (kind) {
        case BuffKind::Coins: return {kind, 3, 3};
        case BuffKind::Experience: return {kind, 2, 5};
        case BuffKind::WinMultiplier: return {kind, 2, 3};
        case BuffKind::ExtraSpins: return {kind, 2, 2};
    }
    // Reached when the sum above is negative, as for level 0 and index 0, where -1 % 4 + 1 is 0
    // and no kind matches.
    return {BuffKind::Coins, 3, 3};
}

std::int64_t buffCoinsPerSpin(std::int32_t level, std::int32_t value) {
    // `value` counts thousandths of the level's size. A size of 10000 with value 3 gives 30 coins;
    // the division rounds down, so a size of 333 gives 0.
    return levelSize(level) * value / 1000;
}

Buffs::Buffs(Database& db) : db_(db) {
    db_.transaction([&] { db_.execute(kSchema); });
}

// Binds the same statements that caughtSpots() and inForce() step through later, so the announced
// reads are the ones they need.
void Buffs::prefetch(std::int64_t userId) {
    db_.statement(kCaughtAtSavedLevel).bind(1, userId).prefetch();
    db_.statement(kInForce).bind(1, userId).prefetch();
}

// Returns a bit set in which bit n stands for the spot with unlock id n: spots 1 and 3 give binary
// 1010. The mask of 31 keeps the shift within the width of the type.
unsigned Buffs::caughtSpots(std::int64_t userId, std::int32_t level) {
    unsigned caught = 0;
    bool saved = false;
    auto& st = db_.statement(kCaughtAtSavedLevel);
    st.bind(1, userId);
    // The LEFT JOIN gives a row with a null spot when nothing is caught at the saved level. So
    // `saved` tells "right level, no catches" apart from "another level was asked for", and only
    // the latter needs the second query.
    while (st.step() && st.int64(0) == level) {
        saved = true;
        if (!st.isNull(1)) caught |= 1u << (st.int64(1) & 31);
    }
    if (saved) return caught;
    auto& other = db_.statement(kCaughtAtLevel);
    other.bind(1, userId).bind(2, static_cast<std::int64_t>(level));
    while (other.step()) caught |= 1u << (other.int64(0) & 31);
    return caught;
}

std::vector<BuffInForce> Buffs::inForce(std::int64_t userId) {
    auto& st = db_.statement(kInForce);
    st.bind(1, userId);
    std::vector<BuffInForce> out;
    while (st.step())
        out.push_back(BuffInForce{st.int64(0), clamp32(st.int64(1)), clamp32(st.int64(2)),
                                  clamp32(st.int64(3))});
    return out;
}

// Coins of several buffs add up, while for the two multipliers only the largest counts. The call
// also uses up one spin of the user's buffs, so it must run once per paid spin.
BuffEffect Buffs::applyInForce(std::int64_t userId, std::int32_t level, std::int64_t bookedBet,
                               std::int64_t win) {
    BuffEffect e;
    for (const BuffInForce& b : inForce(userId)) {
        e.any = true;
        switch (static_cast<BuffKind>(b.kind)) {
            case BuffKind::Coins: e.coins += buffCoinsPerSpin(level, b.value); break;
            case BuffKind::Experience:
                e.experienceMultiplier = std::max(e.experienceMultiplier, b.value);
                break;
            case BuffKind::WinMultiplier: e.winMultiplier = std::max(e.winMultiplier, b.value); break;
            case BuffKind::ExtraSpins: break;  // its spins were handed out when it was caught
        }
    }
    if (e.winMultiplier > 1 && win > 0) {
        // Dividing the maximum first shows whether the product would overflow; if so the cap is
        // simply the largest 64-bit number.
        const std::int64_t cap = bookedBet > std::numeric_limits<std::int64_t>::max() / kWinMultiplierCapBets
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : bookedBet * kWinMultiplierCapBets;
        std::int64_t extra;
        // Only the part above the plain win is counted: a win of 500 at x2 gives 500 extra. A
        // product too large for 64 bits is taken as the cap.
        if (__builtin_mul_overflow(win, static_cast<std::int64_t>(e.winMultiplier - 1), &extra)) extra = cap;
        e.winExtra = std::min(extra, cap);
    }
    // The delete has to come before the update, because lowering a row from 1 to 0 would break the
    // CHECK on spins_left. Buffs with 3 and 1 spins left end as one buff with 2. inForce() has
    // already copied the rows, so the effects above are unaffected.
    if (e.any) {
        // This spin used the last spin of the buffs at 1; the others count one down.
        db_.statement("DELETE FROM buffs_in_force WHERE user_id = ?1 AND spins_left <= 1").bind(1, userId).run();
        db_.statement("UPDATE buffs_in_force SET spins_left = spins_left - 1 WHERE user_id = ?1")
            .bind(1, userId)
            .run();
    }
    return e;
}

// Works on the experience within a level before and after the spin and returns the number of spots
// caught. It writes the catch and the buff for each, so it needs the caller's transaction.
int Buffs::catchCrossed(std::int64_t userId, std::int32_t levelBefore, std::int64_t inLevelBefore,
                        std::int64_t sizeBefore, std::int32_t levelAfter, std::int64_t inLevelAfter,
                        std::int64_t sizeAfter) {
    struct Run {
        std::int32_t level;
        std::int64_t from, to, size;  // (from, to] of size, in experience within the level
    };
    std::vector<Run> runs;
    // A level-up splits the way into the rest of the old level and the start of the new one.
    // Levels jumped over in between get no run: going from 3 to 6 looks at 3 and 6.
    if (levelAfter > levelBefore) {
        runs.push_back({levelBefore, inLevelBefore, sizeBefore, sizeBefore});
        runs.push_back({levelAfter, 0, inLevelAfter, sizeAfter});
    } else {
        runs.push_back({levelAfter, inLevelBefore, inLevelAfter, sizeAfter});
    }
    int caught = 0;
    for (const Run& run : runs) {
        if (run.size <= 0) continue;
        const auto& spots = buffSpots();
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const BuffSpot& s = spots[i];
            if (run.level < s.levelToUnlock) continue;
            // Crossed when from < percent% of size <= to, in whole numbers.
            const __int128 mark = static_cast<__int128>(s.percent) * run.size;
            // For 20 percent of a size of 1000 the mark is 20000. Going from 150 to 200 compares
            // 15000 < 20000 <= 20000 and catches; the next spin starts at 200 and does not catch
            // again. The 128-bit products cannot overflow.
            if (!(static_cast<__int128>(run.from) * 100 < mark && mark <= static_cast<__int128>(run.to) * 100))
                continue;
            auto& already = db_.statement(
                "SELECT 1 FROM buff_catches WHERE user_id = ?1 AND level = ?2 AND spot = ?3");
            already.bind(1, userId).bind(2, run.level).bind(3, s.unlockId);
            // Skipping a recorded spot avoids a second buff and a clash with the primary key on
            // the insert below.
            if (already.step()) continue;
            const BuffOffer offer = buffOffer(run.level, i);
            db_.statement("INSERT INTO buff_catches(user_id, level, spot, kind) VALUES(?1, ?2, ?3, ?4)")
                .bind(1, userId)
                .bind(2, run.level)
                .bind(3, s.unlockId)
                .bind(4, static_cast<std::int64_t>(offer.kind))
                .run();
            std::int64_t spins = offer.spins;
            // An extra-spins buff lengthens the other kinds already running, so a buff with 2
            // spins left goes to 4. It never lengthens another of its own kind, and its own row is
            // inserted afterwards with its plain number of spins.
            if (offer.kind == BuffKind::ExtraSpins) {
                db_.statement("UPDATE buffs_in_force SET spins_left = spins_left + ?2 WHERE user_id = ?1 AND kind <> 4")
                    .bind(1, userId)
                    .bind(2, static_cast<std::int64_t>(offer.value))
                    .run();
            } else {
                // An extra-spins buff in force lengthens the buffs caught while it lasts.
                auto& extra = db_.statement(
                    "SELECT COALESCE(SUM(value), 0) FROM buffs_in_force WHERE user_id = ?1 AND kind = 4");
                extra.bind(1, userId);
                // A coins buff of 3 spins caught while one extra-spins buff of value 2 runs starts
                // with 5.
                if (extra.step()) spins += extra.int64(0);
            }
            db_.statement("INSERT INTO buffs_in_force(user_id, kind, value, spins_left) VALUES(?1, ?2, ?3, ?4)")
                .bind(1, userId)
                .bind(2, static_cast<std::int64_t>(offer.kind))
                .bind(3, static_cast<std::int64_t>(offer.value))
                .bind(4, spins)
                .run();
            ++caught;
        }
    }
    return caught;
}

std::vector<SpinResponseLevelBuffToCatch> Buffs::toCatch(std::int64_t userId, std::int32_t level) {
    std::vector<SpinResponseLevelBuffToCatch> out;
    const unsigned caught = caughtSpots(userId, level);
    const auto& spots = buffSpots();
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const BuffSpot& s = spots[i];
        const BuffOffer o = buffOffer(level, i);
        SpinResponseLevelBuffToCatch b;
        // Level 12 and unlock id 3 give 123. The ids stay distinct because unlock ids have a
        // single digit.
        b.id = clamp32(static_cast<std::int64_t>(level) * 10 + s.unlockId);
        b.user_id = clamp32(userId);
        b.buff_id = static_cast<std::int32_t>(o.kind);
        b.buff_unlock_id = s.unlockId;
        b.level = level;
        b.exp_percentage = s.percent;
        b.is_caught = static_cast<std::int32_t>((caught >> s.unlockId) & 1u);
        b.type = static_cast<std::int32_t>(o.kind);
        b.value = o.value;
        b.description = offerDescription(o, level);
        b.value_description = valueDescription(o, level);
        b.sub_type = static_cast<std::int32_t>(o.kind);
        b.empty = false;
        out.push_back(std::move(b));
    }
    return out;
}

// Must run after catchCrossed(), since it reads the catches and the running buffs as the spin left
// them. `prev` cannot be read here any more and is therefore handed in.
void Buffs::fillLevel(SpinResponseLevel& level, std::int64_t userId, std::int32_t levelBefore,
                      std::int32_t levelAfter, std::vector<SpinResponseLevelBuffToCatch> prev) {
    for (const BuffSpot& s : buffSpots()) {
        SpinResponseLevelBuffUnlock u;
        u.id = s.unlockId;
        u.percent_exp_needed = s.percent;
        u.level_to_unlock = s.levelToUnlock;
        // True only on the spin that reaches the unlock level. Going from level 3 to 6 triggers
        // the spots that unlock at 4 and at 6, but not one that unlocked at 3 or below.
        u.trigger_unlock = levelBefore < s.levelToUnlock && s.levelToUnlock <= levelAfter;
        u.active = levelAfter >= s.levelToUnlock ? 1 : 0;
        level.level_buff_unlock.push_back(u);
    }
    prefetch(userId);  // both reads below in one round trip
    level.level_buff_to_catch = toCatch(userId, levelAfter);
    level.level_buff_to_catch_prev = std::move(prev);
    for (const BuffInForce& b : inForce(userId)) {
        SpinResponseLevelBuffCurrent c;
        c.id = clamp32(b.id);
        c.user_id = clamp32(userId);
        c.buff_sub_type = b.kind;
        c.spins_left = b.spinsLeft;
        c.value = b.value;
        level.level_current_buffs.push_back(c);
    }
}

void Buffs::fillEffect(SpinResponseBuffsData& data, const BuffEffect& effect, int caught) {
    data.coins = clamp32(effect.coins);
    data.multiplier = effect.experienceMultiplier;
    // The multiplier is reported only when it paid something; on a spin without a win it stays 0
    // although the buff was counted down.
    data.next_win_multiplier = effect.winExtra > 0 ? effect.winMultiplier : 0;
    data.extra_spins_for_buff = 0;
    // Catching a buff counts as an effect even though the new buff has not acted yet.
    data.is_having_effect = effect.any || caught > 0;
}

void Buffs::onSpin(SpinBook& b) {
    // Cleared first, so a spin that books nothing does not keep the amount of the spin before.
    winExtra_ = 0;
    SpinResponseLevel& level = b.reply.data.spin.levelData;
    Account& account = b.account;
    // The booking has moved the account to the spin's level already; the level before is the one
    // below the first level the spin lists.
    const std::int32_t levelBefore =
        level.levelUp && !level.allLevels.empty() ? level.allLevels.front().level - 1 : account.level;
    // Has to be read before catchCrossed() records new catches, or the list would already show
    // them as caught.
    auto prev = toCatch(account.id, levelBefore);

    BuffEffect effect;
    // A spin with nothing booked neither profits from the buffs nor uses up one of their spins. It
    // still goes through the catching and filling below.
    if (b.booked > 0) {
        effect = applyInForce(account.id, account.level, b.booked, b.win);
        std::int64_t coins = 0;
        if (__builtin_add_overflow(effect.coins, effect.winExtra, &coins) || !b.credit("buff", coins))
            throw std::runtime_error("the buff coins would take the balance out of range");
        winExtra_ = effect.winExtra;
        if (effect.experienceMultiplier > 1) {
            std::int64_t extra = 0, experience = 0;
            // The account already holds the spin's own experience, so only the surplus is added:
            // 200 booked at x2 adds another 200.
            if (__builtin_mul_overflow(b.booked, std::int64_t{effect.experienceMultiplier - 1}, &extra) ||
                __builtin_add_overflow(account.experience, extra, &experience))
                throw std::runtime_error("the experience would leave its range");
            account.experience = experience;
            // The extra experience may reach further levels: listed and paid with the spin's own.
            const std::int32_t reached = std::max(account.level, levelForExperience(experience));
            // `reached` is never below account.level, so the extra experience can raise the level
            // but not lower it.
            if (reached > account.level) {
                // The list stops at 150 entries, counting those the spin brought along. The
                // rewards below are still worked out up to `reached`.
                for (std::int32_t l = account.level + 1; l <= reached && level.allLevels.size() < 150; ++l)
                    level.allLevels.push_back(
                        SpinResponseLevelAllLevels{l, levelReward(l), rankForLevel(l), rankGlobalForLevel(l)});
                for (const Title& t : allTitles())
                    if (t.isSlot() && t.unlockLevel > account.level && t.unlockLevel <= reached)
                        level.slotsUnlocked.push_back(SpinResponseSlotsUnlocked{t.id, std::string(t.name)});
                level.levelUp = true;
                // One "level" entry: the client keeps the last entry of a type.
                const std::int64_t rewards = levelRewardsBetween(account.level, reached);
                auto& adds = b.reply.data.spin.userData.money_to_add;
                auto entry = std::find_if(adds.begin(), adds.end(), [](const auto& a) { return a.type == "level"; });
                // The new sums are worked out in separate variables and stored only once all of
                // them fit.
                std::int64_t balance = 0, credited = 0, coinsThere = 0;
                if (__builtin_add_overflow(account.balance, rewards, &balance) ||
                    __builtin_add_overflow(b.credited, rewards, &credited) ||
                    (entry != adds.end() && __builtin_add_overflow(entry->coins, rewards, &coinsThere)))
                    throw std::runtime_error("the level rewards would take the balance out of range");
                account.balance = balance;
                b.credited = credited;
                if (entry != adds.end())
                    entry->coins = coinsThere;
                else
                    adds.push_back(SpinResponseUserDataMoneyToAdd{"level", rewards});
                // Moved last, because the level list, the unlocked slots and the rewards above all
                // count from the old level.
                account.level = reached;
            }
        }
    }
    // Taken only now, so that the extra experience and the levels it reached count towards the
    // spots passed.
    const auto before = experienceInLevel(account.experienceBefore, levelBefore);
    const auto after = experienceInLevel(account.experience, account.level);
    const int caught = catchCrossed(account.id, levelBefore, before.current, before.total, account.level,
                                    after.current, after.total);
    fillLevel(level, account.id, levelBefore, account.level, std::move(prev));
    fillEffect(b.reply.data.spin.buffsData, effect, caught);
}

}  // namespace orvanta::server
