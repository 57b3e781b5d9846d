#include "server/GameServer.hpp"

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "server/Progression.hpp"
#include "server/Titles.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <limits>

namespace orvanta::server {

namespace {

constexpr std::string_view kApiPrefix = "/api/";

HttpResponse json(int httpStatus, std::string body) { return HttpResponse{httpStatus, std::move(body)}; }

HttpResponse failure(int httpStatus, const std::string& message = {}) {
    nlohmann::json body{{"status", std::to_string(httpStatus)}};
    if (!message.empty()) body["message"] = message;
    return json(httpStatus, body.dump());
}

std::string serverDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

std::int32_t clampInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Experience texts travel counted from the start of the level, so the client's bar (current /
// total) runs from empty to full within each level.
struct ExperienceView {
    std::int64_t current;
    std::int64_t total;
};

ExperienceView experienceInLevel(std::int64_t experience, std::int32_t level) {
    const std::int64_t start = levelStart(level);
    return {std::max<std::int64_t>(experience - start, 0), levelStart(level + 1) - start};
}

// Body of an endpoint that takes no record: nothing, or any JSON object.
bool acceptsEmptyRecord(const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    SlotsListRequest none;
    return fromJson(body, none);
}

struct SpinOutcome {
    std::int64_t balanceBefore = 0;
    std::int64_t balanceAfterSpin = 0;  // before level rewards (the client adds money_to_add)
    std::int64_t win = 0;
    std::int64_t rewards = 0;
    std::int64_t experienceBefore = 0;
    std::int32_t levelBefore = 1;
};

void fillUser(SpinResponseUserData& u, const Account& a, const std::string& deviceId,
              const SpinOutcome& o) {
    u.id = clampInt32(a.id);
    u.phone_id = deviceId;
    u.fb_id = a.fbId;
    u.money = std::to_string(o.balanceAfterSpin);
    u.money_before = std::to_string(o.balanceBefore);
    if (o.rewards > 0) u.money_to_add.push_back(SpinResponseUserDataMoneyToAdd{"level", o.rewards});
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
    u.rank_up = u.rank != u.previous_rank;
    u.rank_up_global = u.rank_global != u.previous_rank_global;
}

void fillFreeSpins(SpinResponseFreeSpin& f, const SlotState& s) {
    f.is_free_spin = s.numberOfFreeSpinsLeft > 0 ? 1 : 0;
    f.number_of_free_spins_left = s.numberOfFreeSpinsLeft;
    f.total_free_spins_money_won = s.totalFreeSpinsMoneyWon;
}

// The player's state without any change: the answer to a refused spin and to the level data.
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

}  // namespace

GameServer::GameServer(ServerConfig config)
    : config_(std::move(config)),
      db_(config_.databasePath, config_.sync),
      store_(db_),
      inbox_(db_),
      bounds_(WinBounds::load(config_.assetsRoot)) {
    db_.checkpointInBackground(std::chrono::milliseconds(100));
}

GameServer::GameServer(ServerConfig config, WinBounds bounds)
    : config_(std::move(config)),
      db_(config_.databasePath, config_.sync),
      store_(db_),
      inbox_(db_),
      bounds_(std::move(bounds)) {
    db_.checkpointInBackground(std::chrono::milliseconds(100));
}

GameServer::~GameServer() = default;

HttpResponse GameServer::handle(const HttpRequest& request) {
    std::string_view target = request.target;
    if (auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
    if (target.substr(0, kApiPrefix.size()) != kApiPrefix) return failure(404);
    if (request.method != "POST") return failure(405);
    if (!isAuthorised(config_.keys, request.token, request.authorization)) return failure(401);
    try {
        return route(std::string(target.substr(kApiPrefix.size())), request);
    } catch (const std::exception& e) {
        spdlog::error("{} failed: {}", target, e.what());
        return failure(500);
    }
}

HttpResponse GameServer::route(const std::string& path, const HttpRequest& request) {
    if (path == "slots/spin") return spin(request);
    if (path == "auth/settings") return acceptsEmptyRecord(request.body) ? settings() : failure(400);
    if (path == "auth/usersignin") return signIn(request);
    if (path == "slots/available") return acceptsEmptyRecord(request.body) ? slotList() : failure(400);
    if (path == "slots/loadslotdata") return loadSlotData(request);
    if (path == "slots/loadleveldata") return loadLevelData(request);
    if (path == "slots/getavailabletickets") return tickets(request);
    if (path == "slots/getavailablemessages") return availableMessages(request);
    if (path == "slots/collectmessage") return collectMessage(request);
    return failure(404);
}

bool GameServer::ownsAccount(const std::string& deviceId, std::int64_t userId) {
    const auto owner = store_.accountOfDevice(deviceId);
    return owner && *owner == userId;
}

HttpResponse GameServer::settings() {
    SettingsResponse r;
    r.status = "200";
    r.latestVersion = config_.clientVersion;
    r.updateDescription = "A new version of Orvanta Casino Slots is available in the store.";
    return json(200, toJson(r));
}

HttpResponse GameServer::signIn(const HttpRequest& http) {
    LoginRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    const std::string& device = http.token;
    // The device is the one the authorisation was computed for; a body naming another is refused.
    if (!req.phone_id.empty() && req.phone_id != device)
        return failure(403, "phone_id is not the authorised device");

    return db_.transaction([&] {
        std::optional<std::int64_t> userId = store_.accountOfDevice(device);
        if (!req.fb_id.empty()) {
            if (auto linked = store_.accountOfFacebook(req.fb_id)) {
                userId = linked;
            } else if (userId && store_.account(*userId)->fbId.empty()) {
                store_.setFacebook(*userId, req.fb_id, req.fb_email, req.fb_birthday);
            } else {
                userId = store_.createAccount(config_.startingBalance);
                store_.setFacebook(*userId, req.fb_id, req.fb_email, req.fb_birthday);
            }
        } else if (!userId) {
            userId = store_.createAccount(config_.startingBalance);
        }
        store_.linkDevice(DeviceDetails{device, req.serial_number, req.device_name,
                                        req.device_model, req.device_type},
                          *userId);
        const std::string token = newSignInToken();
        store_.recordSignIn(*userId, device, tokenDigest(token));

        const Account a = *store_.account(*userId);
        LoginResponse r;
        r.status = "200";
        auto& d = r.data;
        d.fb_id = a.fbId;
        d.money = d.totalMoney = std::to_string(a.balance);
        const auto exp = experienceInLevel(a.experience, a.level);
        d.current_exp = std::to_string(exp.current);
        d.total_exp = std::to_string(exp.total);
        d.before_exp = d.current_exp;
        d.level = a.level;
        d.user_id = clampInt32(a.id);
        d.bonus_collect = "";
        d.bonus_collect_next = "0001-01-01 00:00:00";
        d.server_date = serverDate();
        d.messages_count = inbox_.uncollectedCount(a.id);
        d.bonus_times_collected = 0;
        d.rank = rankForLevel(a.level);
        d.rank_global = rankGlobalForLevel(a.level);
        d.token.token = token;
        d.token.tokenIsNew = true;
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::slotList() {
    SlotListResponse r;
    r.status = "200";
    for (const Title& t : allTitles()) {
        SlotResponse s;
        s.id = std::to_string(t.id);
        s.name = std::string(t.name);
        s.level = std::to_string(t.unlockLevel);
        s.is_new = "0";
        // A title whose sheets did not load cannot be played: the lobby shows it as coming soon.
        s.comming_soon = (t.isSlot() && !bounds_.factor(t.id)) ? "1" : "0";
        s.comming_soon_negate = "0";
        s.comming_soon_b = "0";
        s.experience = "0";
        s.game_lines = t.isSlot() ? t.gameLines() : "";
        s.free_spins = "";
        s.types = std::string(t.types);
        r.data.slots.push_back(std::move(s));
    }
    return json(200, toJson(r));
}

HttpResponse GameServer::loadSlotData(const HttpRequest& http) {
    LoadSlotDataRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        LoadSlotDataResponse r;
        const Title* title = findTitle(req.slot_id);
        if (!title || !title->isSlot()) {
            r.status = "404";
            return json(200, toJson(r));
        }
        const SlotState s = store_.slotState(req.user_id, req.slot_id);
        r.status = "200";
        auto& slot = r.data.slot;
        slot.extras_data = s.extrasData;
        slot.is_last_free_spin = s.isLastFreeSpin;
        slot.number_of_free_spins_left = s.numberOfFreeSpinsLeft;
        slot.free_spins_data = s.freeSpinsData;
        slot.bet = clampInt32(s.bet);
        slot.is_free_spin = s.isFreeSpin;
        slot.total_free_spins_money_won = s.totalFreeSpinsMoneyWon;
        slot.from_ticket = s.fromTicket;
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::loadLevelData(const HttpRequest& http) {
    LoadLevelDataRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        const Account a = *store_.account(req.user_id);
        return json(200, toJson(stateReply("200", a, http.token, SlotState{})));
    });
}

HttpResponse GameServer::tickets(const HttpRequest& http) {
    TicketsAvailableRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        TicketsAvailableResponse r;
        r.status = 200;
        for (const Ticket& t : store_.unusedTickets(req.user_id)) {
            TicketsAvailableResponseDataTickets out;
            out.ticket_id = clampInt32(t.ticketId);
            out.ticket_type_id = t.ticketTypeId;
            out.level_of_purchase = t.levelOfPurchase;
            out.main_type = t.mainType;
            out.main_value = t.mainValue;
            out.total_experience = t.totalExperience;
            out.free_game_bet = t.freeGameBet;
            r.data.tickets.push_back(out);
        }
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::availableMessages(const HttpRequest& http) {
    MessagesAvailableRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        MessagesAvailableResponse r;
        r.status = 200;
        for (const InboxMessage& m : inbox_.available(req.user_id)) {
            MessagesAvailableResponseDataMessage out;
            out.id = clampInt32(m.id);
            out.type_id = m.typeId;
            out.value_type_id = m.valueTypeId;
            out.user_id = std::to_string(m.userId);
            out.message = m.text;
            out.message_value = std::to_string(m.coins);
            out.date_added = m.dateAdded;
            r.data.messages.push_back(std::move(out));
        }
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::collectMessage(const HttpRequest& http) {
    MessagesCollectRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    // A refusal found after the message was marked rolls the mark back with it.
    struct Refused {
        std::string why;
    };
    try {
        return db_.transaction([&] {
            if (!ownsAccount(http.token, req.user_id)) return failure(403);
            // The mark and the credit commit together, so a gift is booked exactly once.
            const auto message = inbox_.collect(req.user_id, req.message_id);
            if (!message) return failure(404, "the player has no uncollected message with this id");
            MessagesCollectResponse r;
            r.status = "200";
            r.data.collect = true;
            if (message->valueTypeId == Inbox::kGift && message->coins > 0) {
                Account account = *store_.account(req.user_id);
                std::int64_t balance = 0;
                if (__builtin_add_overflow(account.balance, message->coins, &balance))
                    throw Refused{"the gift would take the balance out of range"};
                account.balance = balance;
                store_.saveProgress(account);
                r.data.value_type = Inbox::kGift;
                r.data.value = message->coins;
            }
            return json(200, toJson(r));
        });
    } catch (const Refused& refused) {
        spdlog::warn("collect of message {} by user {} refused: {}", req.message_id, req.user_id, refused.why);
        return failure(422, refused.why);
    }
}

HttpResponse GameServer::spin(const HttpRequest& http) {
    SpinRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);

    // The reply is written out after the transaction, so the writer lock covers the booking only.
    bool forbidden = false;
    SpinResponse reply = db_.transaction([&]() -> SpinResponse {
        if (!ownsAccount(http.token, req.user_id)) {
            forbidden = true;
            return {};
        }
        Account account = *store_.account(req.user_id);
        const Title* title = findTitle(req.slot_id);
        const bool isSlot = title && title->isSlot();
        SlotState state = isSlot ? store_.slotState(account.id, req.slot_id) : SlotState{};

        auto refuse = [&](const char* status, const std::string& why) {
            spdlog::warn("spin refused with status {} (user {}, slot {}, bet {}, win {}): {}",
                         status, req.user_id, req.slot_id, req.bet, req.win, why);
            return stateReply(status, account, http.token, state);
        };
        if (!isSlot) return refuse("404", "no slot title has this id");
        if (title->unlockLevel > account.level)
            return refuse("403", "the title unlocks at level " + std::to_string(title->unlockLevel));

        // What kind of spin this is follows from the saved state, not from the client's flags:
        // a free game is one the server still owes.
        const bool freeGame = state.numberOfFreeSpinsLeft > 0;
        std::optional<Ticket> ticket;
        std::int64_t bet = req.bet;
        if (freeGame) {
            bet = state.bet;
        } else if (req.ticket_id > 0) {
            ticket = store_.unusedTicket(account.id, req.ticket_id);
            if (!ticket) return refuse("404", "the player has no unused ticket with this id");
            bet = ticket->freeGameBet;
        }
        if (bet <= 0) return refuse("400", "the bet must be positive");
        if (req.win < 0) return refuse("400", "the win must not be negative");
        if (req.number_of_free_spins_left < 0)
            return refuse("400", "free spins left must not be negative");
        const std::int64_t booked = (freeGame || ticket) ? 0 : bet;
        if (booked > account.balance)
            return refuse("402", "the bet is above the balance " + std::to_string(account.balance));
        const auto maxWin = bounds_.maxWin(title->id, bet);
        if (!maxWin)
            return refuse("503", "the title has no win bound: " + bounds_.missingReason(title->id));
        if (req.win > *maxWin)
            return refuse("422", "the win is above the title's bound " + std::to_string(*maxWin));
        const std::int32_t award = title->freeOff() ? 0 : title->freeGamesPerTrigger;
        const std::int32_t maxLeft = (freeGame ? state.numberOfFreeSpinsLeft - 1 : 0) + award;
        if (req.number_of_free_spins_left > maxLeft)
            return refuse("422", "no outcome leaves " +
                                     std::to_string(req.number_of_free_spins_left) +
                                     " free spins (at most " + std::to_string(maxLeft) + ")");
        const std::int64_t afterSpin = account.balance - booked;
        if (req.win > std::numeric_limits<std::int64_t>::max() - afterSpin)
            return refuse("422", "the balance would overflow");

        SpinOutcome o;
        o.balanceBefore = account.balance;
        o.balanceAfterSpin = afterSpin + req.win;
        o.win = req.win;
        o.experienceBefore = account.experience;
        o.levelBefore = account.level;

        // Experience: one point per coin of a paid bet.
        account.experienceBefore = account.experience;
        account.experience = saturatedAdd(account.experience, booked);
        const std::int32_t newLevel =
            std::max(account.level, levelForExperience(account.experience));
        SpinResponse r;
        r.status = "200";
        auto& level = r.data.spin.levelData;
        for (std::int32_t l = account.level + 1; l <= newLevel; ++l) {
            o.rewards = saturatedAdd(o.rewards, levelReward(l));
            level.allLevels.push_back(
                SpinResponseLevelAllLevels{l, levelReward(l), rankForLevel(l), rankGlobalForLevel(l)});
        }
        for (const Title& t : allTitles())
            if (t.isSlot() && t.unlockLevel > account.level && t.unlockLevel <= newLevel)
                level.slotsUnlocked.push_back(SpinResponseSlotsUnlocked{t.id, std::string(t.name)});
        level.levelUp = newLevel > account.level;
        account.level = newLevel;
        account.balance = saturatedAdd(o.balanceAfterSpin, o.rewards);

        SlotState next;
        next.extrasData = req.extras_data;
        next.freeSpinsData = req.free_spins_data;
        next.numberOfFreeSpinsLeft = req.number_of_free_spins_left;
        next.isFreeSpin = next.numberOfFreeSpinsLeft > 0 ? 1 : 0;
        next.isLastFreeSpin = (freeGame && next.numberOfFreeSpinsLeft == 0) ? 1 : 0;
        next.bet = bet;
        next.totalFreeSpinsMoneyWon = freeGame ? saturatedAdd(state.totalFreeSpinsMoneyWon, req.win) : 0;
        next.fromTicket = ticket ? clampInt32(ticket->ticketId) : (freeGame ? state.fromTicket : 0);

        store_.saveProgress(account);
        store_.saveSlotState(account.id, title->id, next);
        if (ticket) store_.markTicketUsed(ticket->ticketId);
        store_.logSpin(SpinEntry{account.id, title->id, booked, req.win, o.rewards,
                                 account.balance, ticket ? ticket->ticketId : 0, freeGame});

        fillUser(r.data.spin.userData, account, http.token, o);
        fillFreeSpins(r.data.spin.freeSpins, next);
        return r;
    });
    if (forbidden) return failure(403);
    return json(200, toJson(reply));
}

}  // namespace orvanta::server
