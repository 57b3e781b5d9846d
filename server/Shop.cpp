#include "server/Shop.hpp"

#include <algorithm>

namespace orvanta::server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS shop_collections(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  offer_id INTEGER NOT NULL,
  ticket_type_id INTEGER NOT NULL,
  ticket_id INTEGER NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS shop_collections_user ON shop_collections(user_id, at);
CREATE TABLE IF NOT EXISTS ticket_uses(
  ticket_id INTEGER PRIMARY KEY REFERENCES tickets(ticket_id),
  user_id INTEGER NOT NULL,
  reported_at TEXT NOT NULL DEFAULT (datetime('now')));
)sql";

constexpr std::time_t kDay = 24 * 60 * 60;

std::time_t startOfUtcDay(std::time_t now) { return now - now % kDay; }

}  // namespace

const std::vector<ShopOffer>& Shop::offers() {
    static const std::vector<ShopOffer> kOffers = {
        {1, 5, 100, -1, -1, 0, 0},
        {2, 2, 500, 5, -1, 0, 0},
        {3, 6, 2500, 3, 2, 5, 7},
    };
    return kOffers;
}

Shop::Shop(Database& db, PlayerStore& store, std::int32_t minSecondsBetweenRewards)
    : db_(db), store_(store), minSecondsBetweenRewards_(minSecondsBetweenRewards) {
    db_.transaction([&] { db_.execute(kSchema); });
}

std::vector<ShopOfferState> Shop::offersFor(std::int64_t userId, std::time_t now) {
    std::vector<ShopOfferState> out;
    for (const ShopOffer& o : offers()) {
        ShopOfferState s;
        s.offer = o;
        auto& today = db_.statement(
            "SELECT count(*) FROM shop_collections WHERE user_id = ?1 AND offer_id = ?2 AND at >= ?3");
        today.bind(1, userId).bind(2, static_cast<std::int64_t>(o.id)).bind(3, static_cast<std::int64_t>(startOfUtcDay(now)));
        today.step();
        s.collectedToday = static_cast<std::int32_t>(today.int64(0));
        today.reset();
        if (o.unlockTicketType != -1) {
            auto& unlock = db_.statement(
                "SELECT count(*) FROM shop_collections WHERE user_id = ?1 AND ticket_type_id = ?2 AND at >= ?3");
            unlock.bind(1, userId)
                .bind(2, static_cast<std::int64_t>(o.unlockTicketType))
                .bind(3, static_cast<std::int64_t>(now - o.unlockDays * kDay));
            unlock.step();
            s.unlockCollected = static_cast<std::int32_t>(unlock.int64(0));
            unlock.reset();
        }
        const bool underLimit = o.maxPerDay == -1 || s.collectedToday < o.maxPerDay;
        const bool unlocked = o.unlockTicketType == -1 || s.unlockCollected >= o.unlockCount;
        s.available = underLimit && unlocked;
        out.push_back(s);
    }
    return out;
}

Shop::Refusal Shop::reward(const Account& account, std::int32_t offerId, std::time_t now) {
    const auto states = offersFor(account.id, now);
    const auto it = std::find_if(states.begin(), states.end(),
                                 [&](const ShopOfferState& s) { return s.offer.id == offerId; });
    if (it == states.end()) return Refusal::UnknownOffer;
    const ShopOffer& o = it->offer;
    if (o.maxPerDay != -1 && it->collectedToday >= o.maxPerDay) return Refusal::LimitReached;
    if (!it->available) return Refusal::Locked;

    auto& last = db_.statement("SELECT max(at) FROM shop_collections WHERE user_id = ?1");
    last.bind(1, account.id);
    last.step();
    const bool pacedOut = !last.isNull(0) && now - last.int64(0) < minSecondsBetweenRewards_;
    last.reset();
    if (pacedOut) return Refusal::TooSoon;

    Ticket t;
    t.ticketTypeId = o.ticketTypeId;
    t.levelOfPurchase = account.level;
    t.mainType = 1;
    t.mainValue = o.ticketBet;
    t.freeGameBet = o.ticketBet;
    const std::int64_t ticketId = store_.grantTicket(account.id, t);
    auto& row = db_.statement(
        "INSERT INTO shop_collections(user_id, offer_id, ticket_type_id, ticket_id, at) VALUES(?1, ?2, ?3, ?4, ?5)");
    row.bind(1, account.id)
        .bind(2, static_cast<std::int64_t>(o.id))
        .bind(3, static_cast<std::int64_t>(o.ticketTypeId))
        .bind(4, ticketId)
        .bind(5, static_cast<std::int64_t>(now))
        .run();
    return Refusal::None;
}

bool Shop::reportUse(std::int64_t userId, std::int64_t ticketId) {
    auto& owned = db_.statement("SELECT 1 FROM tickets WHERE ticket_id = ?1 AND user_id = ?2");
    owned.bind(1, ticketId).bind(2, userId);
    const bool mine = owned.step();
    owned.reset();
    if (!mine) return false;
    auto& use = db_.statement("INSERT OR IGNORE INTO ticket_uses(ticket_id, user_id) VALUES(?1, ?2)");
    use.bind(1, ticketId).bind(2, userId).run();
    return true;
}

const char* describe(Shop::Refusal refusal) {
    switch (refusal) {
        case Shop::Refusal::None: return "granted";
        case Shop::Refusal::UnknownOffer: return "no shop offer has this id";
        case Shop::Refusal::LimitReached: return "the offer's limit for today is reached";
        case Shop::Refusal::Locked: return "the offer needs more tickets collected first";
        case Shop::Refusal::TooSoon: return "the previous reward was given less than a video's length ago";
    }
    return "refused";
}

}  // namespace orvanta::server
