/*
 * Books one spin: it checks the request against the saved state and the engine's own result, then
 * changes balance, experience, level and slot state and builds the reply. prepare() can run the
 * engine ahead of book() from the series remembered in last_, and book() uses that result only
 * when its bet and series match the saved state. Inside book() each refusal comes before the first
 * write to the store, so a refused spin stores nothing. The caller runs book() inside a database
 * transaction; lastMutex_ guards last_.
 */
#include "server/SpinBooking.hpp"

#include "server/Bets.hpp"
#include "server/Progression.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <ctime>

namespace orvanta::server {

namespace {

// A spin reply lists at most this many levels; a spin crossing more (only possible from a bet far
// above the bet list's) lists the highest ones and pays all of them.
constexpr std::int32_t kMaxListedLevels = 150;

// Keeps the figures from before the booking, which fillUser() still needs once the account has
// been changed.
struct SpinOutcome {
    std::int64_t balanceBefore = 0;
    std::int64_t balanceAfterSpin = 0;  // before the credits (the client adds money_to_add)
    std::int64_t win = 0;
    std::int64_t experienceBefore = 0;
    std::int32_t levelBefore = 1;
};

void fillUser(SpinResponseUserData& u, const Account& a, const std::string& deviceId,
              const SpinOutcome& o) {
    u.id = clampInt32(a.id);
    u.phone_id = deviceId;
    u.fb_id = a.fbId;
    // The account's balance already holds the credits, so it is not sent here. From 1,000 coins, a
    // bet of 100, a win of 50 and a level reward of 20 send 950 with 20 to add, while 970 is
    // stored.
    u.money = std::to_string(o.balanceAfterSpin);
    u.money_before = std::to_string(o.balanceBefore);
    const auto now = experienceInLevel(a.experience, a.level);
    const auto before = experienceInLevel(o.experienceBefore, o.levelBefore);
    u.experience = std::to_string(now.current);
    u.experience_total = std::to_string(now.total);
    u.experience_before = std::to_string(before.current);
    u.experience_total_before = std::to_string(before.total);
    u.current_win = o.win;
    u.level = a.level;
    u.name = "Player " + std::to_string(a.id);
    u.current_level_number_of_buffs = "0";
    u.exp_percentage = expPercentage(a.experience);
    u.bonus_collect = "";
    u.bonus_collect_next = "0001-01-01 00:00:00";
    u.server_date = serverDate();
    u.bonus_times_collected = 0;
    u.previous_rank = rankForLevel(o.levelBefore);
    u.previous_rank_global = rankGlobalForLevel(o.levelBefore);
    u.rank = rankForLevel(a.level);
    u.rank_global = rankGlobalForLevel(a.level);
    // The texts are compared, not their order: going from level 15 to 16 changes "A" to "C" and
    // counts as a rank up.
    u.rank_up = u.rank != u.previous_rank;
    u.rank_up_global = u.rank_global != u.previous_rank_global;
}

void fillFreeSpins(SpinResponseFreeSpin& f, const SlotState& s) {
    f.is_free_spin = s.numberOfFreeSpinsLeft > 0 ? 1 : 0;
    f.number_of_free_spins_left = s.numberOfFreeSpinsLeft;
    f.total_free_spins_money_won = s.totalFreeSpinsMoneyWon;
}

// Gives -1 for whatever is not a whole number: empty or too large text makes stoll() throw, and
// "12x" is caught because only two of its three characters were used.
std::int64_t parseSymbol(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        return used == text.size() ? v : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

std::string serverDate() {
    const std::time_t now = std::time(nullptr);
    // gmtime_r() fills a local struct, where gmtime() would share one between threads.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::int32_t clampInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

ExperienceView experienceInLevel(std::int64_t experience, std::int32_t level) {
    const std::int64_t start = levelStart(level);
    const std::int64_t total = levelStart(level + 1) - start;
    if (level >= kMaxLevel) return {total, total};  // the top level's bar stays full
    // Level 2 with 2,500 experience gives 1,500 of 2,000. The clamp matters when the stored level
    // is above what the experience alone would give, since book() does not lower a level.
    return {std::clamp<std::int64_t>(experience - start, 0, total), total};
}

// Before and after are set to the same values, so the reply shows no win and no rank change.
// book() answers its refusals with it.
SpinResponse stateReply(const char* status, const Account& a, const std::string& deviceId,
                        const SlotState& slot) {
    SpinResponse r;
    r.status = status;
    SpinOutcome unchanged;
    unchanged.balanceBefore = unchanged.balanceAfterSpin = a.balance;
    unchanged.experienceBefore = a.experience;
    unchanged.levelBefore = a.level;
    fillUser(r.data.spin.userData, a, deviceId, unchanged);
    fillFreeSpins(r.data.spin.freeSpins, slot);
    return r;
}

bool SpinBook::credit(const std::string& type, std::int64_t coins) {
    // Zero coins succeed without an entry in the reply; a negative amount is refused.
    if (coins <= 0) return coins == 0;
    // Both sums go to locals first, so an overflow in either leaves the balance and the total as
    // they were.
    std::int64_t balance = 0, total = 0;
    if (__builtin_add_overflow(account.balance, coins, &balance) ||
        __builtin_add_overflow(credited, coins, &total))
        return false;
    account.balance = balance;
    credited = total;
    reply.data.spin.userData.money_to_add.push_back(SpinResponseUserDataMoneyToAdd{type, coins});
    return true;
}

SpinBooking::SpinBooking(PlayerStore& store, std::shared_ptr<const SpinReplay> replay,
                         const WinBounds& bounds)
    : store_(store), replay_(std::move(replay)), bounds_(bounds) {}

namespace {

std::uint64_t seriesKey(std::int64_t userId, std::int32_t slotId) {
    // Player 5 on slot 7 gives 5 * 2^32 + 7. The unsigned cast keeps the sign bits of a negative
    // slot id out of the player's half.
    return (static_cast<std::uint64_t>(userId) << 32) ^ static_cast<std::uint32_t>(slotId);
}

}  // namespace

std::optional<SpinBooking::Prepared> SpinBooking::prepare(const SpinRequest& req) const {
    // A ticket's bet is known only from the database, which this method does not read, so ticket
    // spins are left to book().
    if (req.ticket_id > 0 || !replay_->available(req.slot_id)) return std::nullopt;
    Prepared p;
    {
        // The lock covers the lookup only, so the replay below does not hold up other spins. An
        // unknown series is taken for a paid spin; if that is wrong, book() notices and replays.
        std::lock_guard lock(lastMutex_);
        auto it = last_.find(seriesKey(req.user_id, req.slot_id));
        if (it != last_.end() && it->second.owed > 0) {
            p.bet = it->second.bet;
            p.series.freeGamesOwed = it->second.owed;
            if (replay_->hasExpandingSymbol(req.slot_id)) p.series.expandingSymbol = it->second.symbol;
        } else {
            p.bet = req.bet;
        }
    }
    // Only a paid spin must use a listed bet; a free game keeps the bet its series began with.
    if (p.series.freeGamesOwed == 0 && !isListedBet(p.bet)) return std::nullopt;
    p.played = replay_->replay(req.slot_id, p.bet, req.extras_data, p.series, req.free_spins_data);
    return p;
}

// Runs in three stages: checks, changes to local copies, then writes. The account comes by value,
// so the caller's copy stays as it was.
SpinResponse SpinBooking::book(const SpinRequest& req, Account account, const SlotState& saved,
                               const std::string& device, const std::optional<Prepared>& prepared) {
    const Title* title = findTitle(req.slot_id);
    const bool isSlot = title && title->isSlot();
    const SlotState state = isSlot ? saved : SlotState{};

    // A refusal can still come after the local account has changed, so replies are built from this
    // earlier copy.
    const Account unchanged = account;
    auto refuse = [&](const char* status, const std::string& why) {
        spdlog::warn("spin refused with status {} (user {}, slot {}, bet {}, win {}): {}", status,
                     req.user_id, req.slot_id, req.bet, req.win, why);
        return stateReply(status, unchanged, device, state);
    };
    if (!isSlot) return refuse("404", "no slot title has this id");
    if (title->unlockLevel > account.level)
        return refuse("403", "the title unlocks at level " + std::to_string(title->unlockLevel));

    // What kind of spin this is follows from the saved state, not from the client's flags: a free
    // game is one the server still owes.
    const bool freeGame = state.numberOfFreeSpinsLeft > 0;
    std::optional<Ticket> ticket;
    std::int64_t bet = req.bet;
    // An owed free game comes before the ticket: a ticket id sent during a series is not looked up
    // and the ticket stays unused.
    if (freeGame) {
        bet = state.bet;
    } else if (req.ticket_id > 0) {
        ticket = store_.unusedTicket(account.id, req.ticket_id);
        if (!ticket) return refuse("404", "the player has no unused ticket with this id");
        bet = ticket->freeGameBet;
    } else if (!isListedBet(bet)) {
        return refuse("400", "the bet " + std::to_string(bet) + " is not one of the bet list");
    }
    if (bet <= 0) return refuse("400", "the bet must be positive");
    if (req.win < 0) return refuse("400", "the win must not be negative");
    if (req.number_of_free_spins_left < 0) return refuse("400", "free spins left must not be negative");
    // This amount leaves the balance and is also what the spin adds to experience, so free games
    // and ticket spins bring no experience.
    const std::int64_t booked = (freeGame || ticket) ? 0 : bet;
    if (booked > account.balance)
        return refuse("402", "the bet is above the balance " + std::to_string(account.balance));
    if (!replay_->available(title->id))
        return refuse("503", "the title cannot be played: " + replay_->missingReason(title->id));

    // The engine plays the reported window with the series the server holds.
    SeriesState series;
    series.freeGamesOwed = state.numberOfFreeSpinsLeft;
    if (freeGame && replay_->hasExpandingSymbol(title->id))
        series.expandingSymbol = parseSymbol(state.freeSpinsData);
    // A prepared result counts only if it was played with the same bet, games owed and symbol;
    // otherwise the engine runs again here.
    const bool guessed = prepared && prepared->bet == bet &&
                         prepared->series.freeGamesOwed == series.freeGamesOwed &&
                         prepared->series.expandingSymbol == series.expandingSymbol;
    const ReplayedSpin played =
        guessed ? prepared->played : replay_->replay(title->id, bet, req.extras_data, series, req.free_spins_data);
    switch (played.verdict) {
        case ReplayedSpin::Verdict::Played: break;
        case ReplayedSpin::Verdict::BadWindow: return refuse("400", played.why);
        case ReplayedSpin::Verdict::NoEngine: return refuse("503", played.why);
        case ReplayedSpin::Verdict::NotOnStrips:
        case ReplayedSpin::Verdict::BadSymbol: return refuse("422", played.why);
    }
    // The client's figures must match the engine's exactly, and from here on the engine's are
    // booked.
    if (played.win != req.win)
        return refuse("409", "the reported win differs from the engine's " + std::to_string(played.win));
    if (played.freeGamesLeft != req.number_of_free_spins_left)
        return refuse("409", "the reported free games left differ from the engine's " +
                                 std::to_string(played.freeGamesLeft));
    if (freeGame && replay_->hasExpandingSymbol(title->id) && req.free_spins_data != state.freeSpinsData)
        return refuse("409", "the reported expanding symbol differs from the series' " + state.freeSpinsData);
    // The bound stays as a check of the engine itself: no outcome of the sheets goes above it.
    const auto maxWin = bounds_.maxWin(title->id, bet);
    // A title without a bound has an empty maxWin and skips this check.
    if (maxWin && played.win > *maxWin) {
        spdlog::error("engine win {} of slot {} at bet {} is above the title's bound {}", played.win,
                      title->id, bet, *maxWin);
        return refuse("422", "the win is above the title's bound");
    }

    // Every amount is checked before anything changes.
    SpinOutcome o;
    o.balanceBefore = account.balance;
    o.win = played.win;
    o.experienceBefore = account.experience;
    o.levelBefore = account.level;
    // The subtraction cannot go below zero because booked was compared with the balance above, so
    // only the addition needs the overflow check.
    if (__builtin_add_overflow(account.balance - booked, played.win, &o.balanceAfterSpin))
        return refuse("422", "the balance would leave its range");
    std::int64_t experience = 0;
    if (__builtin_add_overflow(account.experience, booked, &experience))
        return refuse("422", "the experience would leave its range");
    SlotState next;
    next.totalFreeSpinsMoneyWon = 0;
    // Only free games add to the series total; a paid or ticket spin leaves it at 0, so the win of
    // the spin that starts a series is not part of it.
    if (freeGame && __builtin_add_overflow(state.totalFreeSpinsMoneyWon, played.win, &next.totalFreeSpinsMoneyWon))
        return refuse("422", "the series total would leave its range");

    SpinResponse r;
    r.status = "200";
    account.balance = o.balanceAfterSpin;
    account.experienceBefore = account.experience;
    account.experience = experience;
    // Taking the larger value keeps a stored level from falling when the experience alone would
    // give a lower one.
    const std::int32_t newLevel = std::max(account.level, levelForExperience(experience));
    auto& level = r.data.spin.levelData;
    // Going from level 1 to 200 starts at max(2, 51) and lists 51 to 200, which is 150 entries.
    for (std::int32_t l = std::max(account.level + 1, newLevel - kMaxListedLevels + 1); l <= newLevel; ++l)
        level.allLevels.push_back(SpinResponseLevelAllLevels{l, levelReward(l), rankForLevel(l), rankGlobalForLevel(l)});
    for (const Title& t : allTitles())
        if (t.isSlot() && t.unlockLevel > account.level && t.unlockLevel <= newLevel)
            level.slotsUnlocked.push_back(SpinResponseSlotsUnlocked{t.id, std::string(t.name)});
    level.levelUp = newLevel > account.level;

    next.extrasData = req.extras_data;
    next.freeSpinsData = req.free_spins_data;
    next.numberOfFreeSpinsLeft = played.freeGamesLeft;
    next.isFreeSpin = next.numberOfFreeSpinsLeft > 0 ? 1 : 0;
    // Marks the spin that used up the series; a paid spin that wins no free games leaves it 0.
    next.isLastFreeSpin = (freeGame && next.numberOfFreeSpinsLeft == 0) ? 1 : 0;
    next.bet = bet;
    // Free games pass the ticket id on, so a series won by a ticket spin stays tied to it until a
    // paid spin resets it to 0.
    next.fromTicket = ticket ? clampInt32(ticket->ticketId) : (freeGame ? state.fromTicket : 0);
    if (replay_->hasExpandingSymbol(title->id))
        next.freeSpinsData = played.expandingSymbol >= 0 ? std::to_string(played.expandingSymbol) : req.free_spins_data;

    SpinBook book{req, *title, account, state, next, r, bet, booked, played.win, freeGame, 0};
    // Credited before account.level is raised, because the sum needs the old level: going from 1
    // to 3 pays 20 + 30 = 50 coins.
    if (!book.credit("level", levelRewardsBetween(account.level, newLevel)))
        return refuse("422", "the balance would leave its range");
    account.level = newLevel;
    // Effects run before the saves and the ledger row, so whatever they credit through the book is
    // in book.credited when the spin is logged.
    for (const auto& effect : effects_) effect(book, store_);

    store_.saveProgress(account);
    store_.saveSlotState(account.id, title->id, next);
    if (ticket) store_.markTicketUsed(ticket->ticketId);
    // Win and reward are logged apart: the old balance minus the booked bet plus both gives the
    // balance in this row.
    store_.logSpin(SpinEntry{account.id, title->id, booked, played.win, book.credited, account.balance,
                             ticket ? ticket->ticketId : 0, freeGame});

    {
        // This is only a hint for the next prepare(). If the transaction does not commit, the hint
        // no longer matches the saved state and book() replays the spin.
        std::lock_guard lock(lastMutex_);
        last_[seriesKey(account.id, title->id)] = LastSeries{next.numberOfFreeSpinsLeft, next.bet,
                                                             parseSymbol(next.freeSpinsData)};
    }
    // Filled last, because it needs the final level and experience.
    fillUser(r.data.spin.userData, account, device, o);
    fillFreeSpins(r.data.spin.freeSpins, next);
    return r;
}

}  // namespace orvanta::server
