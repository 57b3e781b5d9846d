// GameServer: the game logic behind the HTTP listener. It owns the database and the title
// bounds, checks the device authorisation of every request, parses every body strictly into
// its wire record and answers with the reply record. handle() is thread-safe: each request runs
// as one database transaction (see Database for how transactions meet).
//
// Endpoints (all POST below /api/): auth/settings, auth/usersignin, slots/available,
// slots/loadslotdata, slots/loadleveldata, slots/spin, slots/getavailabletickets,
// slots/getavailablemessages, slots/collectmessage, slots/getshopitems, slots/insertshopitems,
// slots/useticket, ads/startview (a rewarded video starts: the view its reward needs, see Shop),
// and the daily bonus (slots/loadbonusdata, slots/takefortunewheelbonus,
// slots/takebonus, slots/collectbonus, in BonusEndpoints.cpp). Level buffs (Buffs) are a spin
// effect booked in the spin's transaction. The rules are those of docs/SERVER.md.
#pragma once

#include "server/AuthKey.hpp"
#include "server/Bonus.hpp"
#include "server/Buffs.hpp"
#include "server/Database.hpp"
#include "server/HttpServer.hpp"
#include "server/Inbox.hpp"
#include "server/PlayerStore.hpp"
#include "server/ReturnWatch.hpp"
#include "server/Shop.hpp"
#include "server/SignUpLimiter.hpp"
#include "server/SpinBooking.hpp"
#include "server/SpinReplay.hpp"
#include "server/WinBounds.hpp"

#include "orvanta/BuildSettings.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace orvanta::server {

struct ServerConfig {
    std::string databasePath = "orvanta.db";
    Database::Sync sync = Database::Sync::Normal;
    int connections = 4;  // PostgreSQL: connections of the pool (requests booked at once)
    std::string assetsRoot;  // holds GameSettings/
    std::int32_t clientVersion = 60;
    std::int64_t startingBalance = 100000;
    KeyMaterial keys = KeyMaterial::fromBuildSettings();
    // The titles' engines for replaying spins; loaded from assetsRoot when not given (tests share
    // one set between servers).
    std::shared_ptr<const SpinReplay> replay;
    // Length of a rewarded video: a view started with ads/startview pays a shop reward once it is
    // this old (and so rewards of one player are at least this far apart).
    std::int32_t videoSeconds = 5;
    // Coins of the gift a new account finds in its inbox (0: none).
    std::int64_t welcomeGift = 0;
    // Key of the social network's access tokens (a sign-in with an fb_id must carry a token of
    // that id signed with it, header "Social-Token").
    std::string socialKey = orvanta::build::kSocialTokenKey;
    // Sign-ins that create an account, per client address: at most signUpBurst at once, refilled
    // at signUpsPerMinute.
    double signUpBurst = 50;
    double signUpsPerMinute = 6;
    std::int64_t bonusPeriodSeconds = 24 * 3600;
    Bonus::Clock clock;  // empty: the system clock (tests move time on); the bonus and the shop
    // When a player's running return on a title is flagged (see ReturnWatch).
    ReturnWatch::Settings returnWatch;
};

class GameServer {
public:
    // Opens (or creates) the database and derives the title bounds. Throws DatabaseError when
    // the database cannot be opened.
    explicit GameServer(ServerConfig config);
    // The same with bounds given (tests).
    GameServer(ServerConfig config, WinBounds bounds);
    ~GameServer();

    HttpResponse handle(const HttpRequest& request);

    const ServerConfig& config() const { return config_; }
    const WinBounds& bounds() const { return bounds_; }
    Database& database() { return db_; }
    PlayerStore& store() { return store_; }
    Inbox& inbox() { return inbox_; }
    Shop& shop() { return shop_; }
    // Players whose return is far above their titles' (log and operator query).
    const ReturnWatch& returnWatch() const { return returns_; }
    // The hook for effects booked with every spin (see SpinBooking).
    void addSpinEffect(SpinEffect effect) { booking_.addEffect(std::move(effect)); }

private:
    struct Request;
    HttpResponse route(const std::string& path, const HttpRequest& request);
    HttpResponse settings();
    HttpResponse signIn(const HttpRequest& request);
    HttpResponse slotList();
    HttpResponse loadSlotData(const HttpRequest& request);
    HttpResponse loadLevelData(const HttpRequest& request);
    HttpResponse spin(const HttpRequest& request);
    HttpResponse tickets(const HttpRequest& request);
    HttpResponse availableMessages(const HttpRequest& request);
    HttpResponse collectMessage(const HttpRequest& request);
    HttpResponse shopItems(const HttpRequest& request);
    HttpResponse shopReward(const HttpRequest& request);
    HttpResponse useTicket(const HttpRequest& request);
    HttpResponse startAdView(const HttpRequest& request);
    HttpResponse loadBonusData(const HttpRequest& request);
    HttpResponse takeBonus(const HttpRequest& request);
    HttpResponse collectBonus(const HttpRequest& request);
    // The player's state as a spin reply (no change booked), with the bonus dates and buffs.
    SpinResponse playerState(const char* status, const Account& account, const std::string& deviceId,
                             std::int64_t balanceBefore);
    static void fillBonusDates(SpinResponseUserData& user, const BonusDates& dates);
    // The account the authorised device signed in to, when it is `userId`.
    bool ownsAccount(const std::string& deviceId, std::int64_t userId);

    ServerConfig config_;
    Database db_;
    PlayerStore store_;
    Inbox inbox_;
    Shop shop_;
    WinBounds bounds_;
    std::shared_ptr<const SpinReplay> replay_;
    SpinBooking booking_;
    SignUpLimiter signUps_;
    Buffs buffs_;
    Bonus bonus_;
    ReturnWatch returns_;
};

}  // namespace orvanta::server
