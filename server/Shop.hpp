// Shop: the rewarded-video offers, their collections and the reported ticket uses. Every call
// must be made inside Database::transaction(); a reward's ticket and its collection row are
// written in the same transaction.
//
// Offers are fixed here (docs/SERVER.md lists them): each grants one ticket, a spin paid in
// advance at the offer's bet. An offer may be limited to a number of collections per UTC day
// and may need a number of tickets of another type collected within the last days. Rewards of
// one player are at least `minSecondsBetweenRewards` apart, the length of the client's video:
// with the local video provider the client is its own ad network, so pacing is what the server
// can hold it to (an ad network's signed reward callback would replace it).
#pragma once

#include "server/Database.hpp"
#include "server/PlayerStore.hpp"

#include <cstdint>
#include <ctime>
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

class Shop {
public:
    enum class Refusal { None, UnknownOffer, LimitReached, Locked, TooSoon };

    static const std::vector<ShopOffer>& offers();

    // Creates the tables when they do not exist yet.
    Shop(Database& db, PlayerStore& store, std::int32_t minSecondsBetweenRewards = 5);

    std::vector<ShopOfferState> offersFor(std::int64_t userId, std::time_t now);
    // Grants the offer's ticket when the offer is available and the pacing allows it.
    Refusal reward(const Account& account, std::int32_t offerId, std::time_t now);
    // Records that the client reported the ticket used (its spin books it); false when the
    // player has no such ticket. Repeating it changes nothing.
    bool reportUse(std::int64_t userId, std::int64_t ticketId);

private:
    Database& db_;
    PlayerStore& store_;
    std::int32_t minSecondsBetweenRewards_;
};

const char* describe(Shop::Refusal refusal);

}  // namespace orvanta::server
