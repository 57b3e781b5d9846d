#include "server/GameServer.hpp"

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "server/Progression.hpp"
#include "server/SpinBooking.hpp"
#include "server/Titles.hpp"
#include "platform/SocialToken.hpp"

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

// Body of an endpoint that takes no record: nothing, or any JSON object.
bool acceptsEmptyRecord(const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    SlotsListRequest none;
    return fromJson(body, none);
}

}  // namespace

GameServer::GameServer(ServerConfig config) : GameServer(config, WinBounds::load(config.assetsRoot)) {}

GameServer::GameServer(ServerConfig config, WinBounds bounds)
    : config_(std::move(config)),
      db_(config_.databasePath, config_.sync, config_.connections),
      store_(db_),
      inbox_(db_),
      shop_(db_, store_, config_.videoSeconds,
            config_.clock ? Shop::Clock([clock = config_.clock] { return static_cast<std::int64_t>(clock()) * 1000; }) : Shop::Clock{}),
      bounds_(std::move(bounds)),
      replay_(config_.replay ? config_.replay : SpinReplay::load(config_.assetsRoot)),
      booking_(store_, replay_, bounds_),
      signUps_(config_.signUpBurst, config_.signUpsPerMinute),
      buffs_(db_),
      bonus_(db_, config_.bonusPeriodSeconds, config_.clock),
      returns_(config_.returnWatch) {
    booking_.addEffect([this](SpinBook& book, PlayerStore&) { buffs_.onSpin(book); });
    db_.transaction([&] { returns_.load(db_); });
    // Every booked spin counts towards the player's running return (ticket spins take no bet and
    // are left out).
    // Counted once the spin has committed: a refused or rolled-back spin (or a collided one that
    // runs again) counts once or not at all.
    booking_.addEffect([this](SpinBook& book, PlayerStore&) {
        if (book.booked > 0 || book.freeGame)
            db_.afterCommit([this, user = book.account.id, slot = book.title.id, bet = book.booked, win = book.win] {
                returns_.add(user, slot, bet, win);
            });
    });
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
    if (path == "slots/getshopitems") return shopItems(request);
    if (path == "slots/insertshopitems") return shopReward(request);
    if (path == "slots/useticket") return useTicket(request);
    if (path == "ads/startview") return startAdView(request);
    if (path == "slots/loadbonusdata") return loadBonusData(request);
    if (path == "slots/takefortunewheelbonus" || path == "slots/takebonus") return takeBonus(request);
    if (path == "slots/collectbonus") return collectBonus(request);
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

    // An fb_id moves the device onto that player's account (or links it): only with the social
    // network's proof that the caller is that user.
    if (!req.fb_id.empty()) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        const std::string why = platform::checkSocialToken(config_.socialKey, http.socialToken, req.fb_id, now.count());
        if (!why.empty()) {
            spdlog::warn("social sign-in refused (device {}, address {}): {}", device, http.remoteAddress, why);
            return failure(403, "the sign-in names an fb_id without its social proof: " + why);
        }
    }

    bool tooManySignUps = false;
    HttpResponse answer = db_.transaction([&] {
        std::optional<std::int64_t> userId = store_.accountOfDevice(device);
        auto create = [&]() -> bool {
            if (!signUps_.take(http.remoteAddress)) return tooManySignUps = true, false;
            userId = store_.createAccount(config_.startingBalance);
            if (config_.welcomeGift > 0)
                inbox_.send(*userId, "Welcome to Orvanta Casino Slots! A gift to start you off.", Inbox::kGift,
                            config_.welcomeGift);
            return true;
        };
        if (!req.fb_id.empty()) {
            if (auto linked = store_.accountOfFacebook(req.fb_id)) {
                userId = linked;
            } else if (userId && store_.account(*userId)->fbId.empty()) {
                store_.setFacebook(*userId, req.fb_id, req.fb_email, req.fb_birthday);
            } else {
                if (!create()) return HttpResponse{};
                store_.setFacebook(*userId, req.fb_id, req.fb_email, req.fb_birthday);
            }
        } else if (!userId) {
            if (!create()) return HttpResponse{};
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
        const BonusDates bonus = bonus_.dates(a.id);
        d.bonus_collect = bonus.lastCollect;
        d.bonus_collect_next = bonus.nextCollect;
        d.server_date = bonus.serverDate;
        d.messages_count = inbox_.uncollectedCount(a.id);
        d.bonus_times_collected = bonus.timesCollected;
        d.rank = rankForLevel(a.level);
        d.rank_global = rankGlobalForLevel(a.level);
        d.token.token = token;
        d.token.tokenIsNew = true;
        return json(200, toJson(r));
    });
    if (tooManySignUps) {
        spdlog::warn("sign-up refused: address {} created too many accounts", http.remoteAddress);
        return failure(429, "too many new accounts from this address; try again later");
    }
    return answer;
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
        s.comming_soon = (t.isSlot() && !replay_->available(t.id)) ? "1" : "0";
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
        return json(200, toJson(playerState("200", a, http.token, a.balance)));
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

namespace {

std::vector<ShopAvailableResponseDataItems> shopItemsOf(const std::vector<ShopOfferState>& states) {
    std::vector<ShopAvailableResponseDataItems> items;
    for (const ShopOfferState& s : states) {
        ShopAvailableResponseDataItems i;
        i.id = s.offer.id;
        i.ad_type = 1;
        i.ticket_type_id = s.offer.ticketTypeId;
        i.type = 2;  // the reward is shown as the ticket's bet
        i.ad_unit_id = "local-rewarded";
        i.is_available = s.available;
        i.max_tickets_per = s.offer.maxPerDay;
        i.value_show = std::to_string(s.offer.ticketBet);
        i.collected_required_tickets = s.unlockCollected;
        i.total_collected_per = s.collectedToday;
        i.number_of_days_to_count = std::to_string(s.offer.unlockDays);
        i.unlock_ticket_required = s.offer.unlockTicketType;
        i.unlock_limit = s.offer.unlockCount;
        i.unlock_limit_collected = s.unlockCollected;
        items.push_back(std::move(i));
    }
    return items;
}

int httpStatusOf(Shop::Refusal refusal) {
    switch (refusal) {
        case Shop::Refusal::UnknownOffer: return 404;
        case Shop::Refusal::LimitReached: return 409;
        case Shop::Refusal::Locked: return 403;
        case Shop::Refusal::NoView: return 428;
        case Shop::Refusal::ViewTooYoung: return 425;
        case Shop::Refusal::ViewExpired:
        case Shop::Refusal::ViewSpent: return 410;
        case Shop::Refusal::ViewForOtherOffer: return 422;
        case Shop::Refusal::None: break;
    }
    return 200;
}

}  // namespace

HttpResponse GameServer::shopItems(const HttpRequest& http) {
    ShopAvailableRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        ShopAvailableResponse r;
        r.status = 200;
        r.data.items = shopItemsOf(shop_.offersFor(req.user_id, shop_.nowMs() / 1000));
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::shopReward(const HttpRequest& http) {
    ShopInsertRewardRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        const Shop::Refusal refusal = shop_.reward(*store_.account(req.user_id), req.shop_id);
        if (refusal != Shop::Refusal::None) {
            spdlog::warn("shop reward {} for user {} refused: {}", req.shop_id, req.user_id, describe(refusal));
            return failure(httpStatusOf(refusal), describe(refusal));
        }
        ShopInsertRewardResponse r;
        r.status = 200;
        r.data.status_type = "ticket";
        r.data.allShopItems = shopItemsOf(shop_.offersFor(req.user_id, shop_.nowMs() / 1000));
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::useTicket(const HttpRequest& http) {
    TicketsUseRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        if (!shop_.reportUse(req.user_id, req.ticket_id))
            return failure(404, "the player has no ticket with this id");
        return json(200, toJson(TicketsUseResponse{}));
    });
}

HttpResponse GameServer::startAdView(const HttpRequest& http) {
    AdViewStartRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return failure(403);
        if (req.shop_id != 0 && Shop::findOffer(req.shop_id) == nullptr)
            return failure(404, "no shop offer has this id");
        const AdView view = shop_.startView(req.user_id, req.shop_id);
        AdViewStartResponse r;
        r.status = 200;
        r.data.view_id = view.id;
        r.data.seconds = view.seconds;
        return json(200, toJson(r));
    });
}

HttpResponse GameServer::spin(const HttpRequest& http) {
    SpinRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return failure(400, error);

    // An optional request id: a repeat of the last booked spin's id is answered with its stored
    // reply and books nothing.
    const std::string& requestId = http.requestId;
    if (requestId.size() > 64 ||
        std::any_of(requestId.begin(), requestId.end(), [](char c) { return c < 0x21 || c > 0x7e; }))
        return failure(400, "Request-Id must be at most 64 printable characters");

    // The reply is written out after the transaction, so the writer lock covers the booking only
    // (and the reply of a spin that carries a request id, which is stored with it).
    bool forbidden = false;
    std::optional<std::string> text;
    // The engine's replay runs before the writer lock is taken, on a guess of the series state.
    const auto prepared = booking_.prepare(req);
    SpinResponse reply = db_.transaction([&]() -> SpinResponse {
        // The spin's reads that need no earlier answer go out together (on PostgreSQL one round
        // trip; the writes then travel with the commit).
        buffs_.prefetch(req.user_id);
        bonus_.prefetch(req.user_id);
        if (!requestId.empty()) store_.prefetchLastSpin(req.user_id);
        const SpinStart start = store_.spinStart(http.token, req.user_id, req.slot_id);
        if (!start.deviceAccount || *start.deviceAccount != req.user_id || !start.account) {
            forbidden = true;
            return {};
        }
        // Read before the booking writes, so that it is answered with the reads above.
        const BonusDates dates = bonus_.dates(req.user_id);
        if (!requestId.empty()) {
            if (auto last = store_.lastSpin(req.user_id); last && last->requestId == requestId) {
                if (last->requestBody == http.body) {
                    text = std::move(last->reply);
                    return {};
                }
                spdlog::warn("spin refused with status 409 (user {}): request id {} repeated with another report",
                             req.user_id, requestId);
                return stateReply("409", *start.account, http.token, start.slot);
            }
        }
        SpinResponse r = booking_.book(req, *start.account, start.slot, http.token, prepared);
        // The booking's reply gets the bonus dates, and the buff lists when it was refused (a
        // booked spin's come from the buff effect); a win multiplier's part shows in the win.
        fillBonusDates(r.data.spin.userData, dates);
        const std::int64_t winExtra = buffs_.takeWinExtra();
        if (r.status == "200") {
            r.data.spin.userData.current_win += winExtra;
        } else {
            const std::int32_t level = r.data.spin.userData.level;
            buffs_.fillLevel(r.data.spin.levelData, req.user_id, level, level, buffs_.toCatch(req.user_id, level));
        }
        if (!requestId.empty() && r.status == "200") {
            text = toJson(r);
            store_.saveLastSpin(req.user_id, StoredSpin{requestId, http.body, *text});
        }
        return r;
    });
    if (forbidden) return failure(403);
    return json(200, text ? std::move(*text) : toJson(reply));
}

SpinResponse GameServer::playerState(const char* status, const Account& account, const std::string& deviceId,
                                     std::int64_t balanceBefore) {
    SpinResponse r = stateReply(status, account, deviceId, SlotState{});
    r.data.spin.userData.money_before = std::to_string(balanceBefore);
    fillBonusDates(r.data.spin.userData, bonus_.dates(account.id));
    buffs_.fillLevel(r.data.spin.levelData, account.id, account.level, account.level,
                     buffs_.toCatch(account.id, account.level));
    return r;
}

void GameServer::fillBonusDates(SpinResponseUserData& user, const BonusDates& d) {
    user.bonus_collect = d.lastCollect;
    user.bonus_collect_next = d.nextCollect;
    user.server_date = d.serverDate;
    user.bonus_times_collected = d.timesCollected;
}

}  // namespace orvanta::server
