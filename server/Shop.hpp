// Shop: the rewarded-video offers, their collections and the reported ticket uses. Every call
// must be made inside Database::transaction(); a reward's ticket and its collection row are
// written in the same transaction.
//
// Offers are fixed here (docs/SERVER.md lists them): each grants one ticket, a spin paid in
// advance at the offer's bet. An offer may be limited to a number of collections per UTC day
// and may need a number of tickets of another type collected within the last days.
//
// A reward pays for a watched video, which the server sees as a view: startView() records one
// when the client's video starts (the server's clock, a length the server decides, a random
// id) and drops the player's earlier views that were never rewarded, so only the latest view of
// a player can pay. reward() grants the ticket only when that view is unused, started at least
// its length ago and at most kViewLifetimeMs ago, and marks it used in the same transaction. So
// rewards of one player are at least one video length apart. An ad network's signed reward
// callback would take the place of the view record.
#pragma once

#include "server/Database.hpp"
#include "server/PlayerStore.hpp"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::server {

struct ShopOffer {
    std::int32_t id = 0;
    std::int32_t ticketTypeId = 0;
    std::int64_t ticketBet = 0;
    std::int32_t maxPerDay = -1;              // -1: no limit
    std::int32_t unlockTicketType = -1;       // -1: no requirement
    std::int32_t unlockCount = 0;             // tickets of that type needed ...
    std::int32_t unlockDays = 0;              // ... collected within this many days
};

// An offer as one player sees it now.
struct ShopOfferState {
    ShopOffer offer;
    std::int32_t collectedToday = 0;
    std::int32_t unlockCollected = 0;
    bool available = false;
};

// A started video as recorded: its id and the whole seconds it must play.
struct AdView {
    std::string id;
    std::int32_t seconds = 0;
};

class Shop {
public:
    enum class Refusal {
        None,
        UnknownOffer,
        LimitReached,
        Locked,
        NoView,             // the player started no video since the last reward
        ViewTooYoung,       // the latest video started less than its length ago
        ViewExpired,        // ... or more than kViewLifetimeMs ago
        ViewSpent,          // ... and has paid its reward already
        ViewForOtherOffer,  // ... for another offer
    };
    // Milliseconds since 1970 (UTC).
    using Clock = std::function<std::int64_t()>;
    // How long a started view may wait for its reward.
    static constexpr std::int64_t kViewLifetimeMs = 60 * 60 * 1000;

    static const std::vector<ShopOffer>& offers();
    static const ShopOffer* findOffer(std::int32_t offerId);

    // Creates the tables when they do not exist yet. `clock` empty: the system clock.
    Shop(Database& db, PlayerStore& store, std::int32_t videoSeconds = 5, Clock clock = {});

    std::int64_t nowMs() const;
    std::int32_t videoSeconds() const { return videoSeconds_; }

    std::vector<ShopOfferState> offersFor(std::int64_t userId, std::time_t now);
    // Records a video starting for the player (`offerId` 0: any offer; otherwise an existing
    // offer, which the caller checks) and forgets the player's unrewarded earlier views.
    AdView startView(std::int64_t userId, std::int32_t offerId);
    // Grants the offer's ticket when the offer is available and the player's latest view has
    // run its length; the view is then spent.
    Refusal reward(const Account& account, std::int32_t offerId);
    // Records that the client reported the ticket used (its spin books it); false when the
    // player has no such ticket. Repeating it changes nothing.
    bool reportUse(std::int64_t userId, std::int64_t ticketId);

private:
    Database& db_;
    PlayerStore& store_;
    std::int32_t videoSeconds_;
    Clock clock_;
};

const char* describe(Shop::Refusal refusal);

}  // namespace orvanta::server
