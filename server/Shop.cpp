/*
 * Sells tickets for watched videos: startView() records a video, offersFor() works out what the
 * player may collect, and reward() checks both before it grants a ticket. The state lives in the
 * database, so the limits are counted from the collection rows on each call rather than kept in
 * memory. A reward needs a startView() before it, and a new view is needed for the next one.
 * reportUse() stands apart and only notes what the client says about a ticket.
 */
#include "server/Shop.hpp"

#include "platform/Crypto.hpp"

#include <algorithm>
#include <chrono>

namespace orvanta::server {

namespace {

// A NULL rewarded_ms marks a view that has not paid yet; startView() and reward() both depend on
// that. The primary key of ticket_uses is the ticket, which limits it to one report.
// shop_collections keeps the ticket type beside the offer because unlocking counts by type.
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
CREATE TABLE IF NOT EXISTS ad_views(
  id INTEGER PRIMARY KEY,
  view_id TEXT NOT NULL UNIQUE,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  offer_id INTEGER NOT NULL,
  started_ms INTEGER NOT NULL,
  length_ms INTEGER NOT NULL,
  ticket_id INTEGER,
  rewarded_ms INTEGER);
CREATE INDEX IF NOT EXISTS ad_views_user ON ad_views(user_id, id);
)sql";

constexpr std::time_t kDay = 24 * 60 * 60;

// Unix time has no leap seconds, so UTC days begin at multiples of 86,400: 100,000 gives 86,400.
std::time_t startOfUtcDay(std::time_t now) { return now - now % kDay; }

}  // namespace

const std::vector<ShopOffer>& Shop::offers() {
    // The values follow the field order of ShopOffer. Offer 3 grants ticket type 6 at bet 2,500,
    // at most three times a day, once five tickets of type 2 were collected within seven days;
    // offer 2 is the one that grants type 2. The list is static, so pointers from findOffer() stay
    // valid.
    static const std::vector<ShopOffer> kOffers = {
        {1, 5, 100, -1, -1, 0, 0},
        {2, 2, 500, 5, -1, 0, 0},
        {3, 6, 2500, 3, 2, 5, 7},
    };
    return kOffers;
}

const ShopOffer* Shop::findOffer(std::int32_t offerId) {
    for (const ShopOffer& o : offers())
        if (o.id == offerId) return &o;
    return nullptr;
}

// The database and the store are held by reference and must outlive the shop.
Shop::Shop(Database& db, PlayerStore& store, std::int32_t videoSeconds, Clock clock)
    : db_(db), store_(store), videoSeconds_(videoSeconds), clock_(std::move(clock)) {
    db_.transaction([&] { db_.execute(kSchema); });
}

std::int64_t Shop::nowMs() const {
    // startView() stamps a view with this clock and reward() measures its age with it, so both
    // must see the same time source.
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

AdView Shop::startView(std::int64_t userId, std::int32_t offerId) {
    // Only the latest view can pay, so the unrewarded ones before it are dropped.
    auto& drop = db_.statement("DELETE FROM ad_views WHERE user_id = ?1 AND rewarded_ms IS NULL");
    drop.bind(1, userId).run();
    AdView view{platform::randomHex(16), videoSeconds_};
    auto& row = db_.statement(
        "INSERT INTO ad_views(view_id, user_id, offer_id, started_ms, length_ms) VALUES(?1, ?2, ?3, ?4, ?5)");
    // The length is stored with the view, 5 seconds as 5,000 ms, so reward() judges it by the
    // length it was started with.
    row.bind(1, view.id)
        .bind(2, userId)
        .bind(3, static_cast<std::int64_t>(offerId))
        .bind(4, nowMs())
        .bind(5, std::int64_t{view.seconds} * 1000)
        .run();
    return view;
}

std::vector<ShopOfferState> Shop::offersFor(std::int64_t userId, std::time_t now) {
    std::vector<ShopOfferState> out;
    for (const ShopOffer& o : offers()) {
        ShopOfferState s;
        s.offer = o;
        auto& today = db_.statement(
            "SELECT count(*) FROM shop_collections WHERE user_id = ?1 AND offer_id = ?2 AND at >= ?3");
        today.bind(1, userId).bind(2, static_cast<std::int64_t>(o.id)).bind(3, static_cast<std::int64_t>(startOfUtcDay(now)));
        // A count without GROUP BY yields one row even when nothing matches, so there is no empty
        // case to handle.
        today.step();
        s.collectedToday = static_cast<std::int32_t>(today.int64(0));
        today.reset();
        if (o.unlockTicketType != -1) {
            // This window slides with the current second, unlike the daily limit, which starts
            // again at UTC midnight. It counts by ticket type, whichever offer granted the ticket.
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

Shop::Refusal Shop::reward(const Account& account, std::int32_t offerId) {
    // The clock is read once, so the daily limit, the age of the view and the collection time all
    // refer to the same instant.
    const std::int64_t nowMs = this->nowMs();
    const std::time_t now = static_cast<std::time_t>(nowMs / 1000);
    const auto states = offersFor(account.id, now);
    const auto it = std::find_if(states.begin(), states.end(),
                                 [&](const ShopOfferState& s) { return s.offer.id == offerId; });
    if (it == states.end()) return Refusal::UnknownOffer;
    const ShopOffer& o = it->offer;
    // The limit is tested first, so an offer that is still unavailable on the next line can only
    // be locked.
    if (o.maxPerDay != -1 && it->collectedToday >= o.maxPerDay) return Refusal::LimitReached;
    if (!it->available) return Refusal::Locked;

    // The highest id is the newest view. A rewarded view stays in the table, so asking again
    // without a new video finds it and answers ViewSpent.
    auto& latest = db_.statement(
        "SELECT id, offer_id, started_ms, length_ms, rewarded_ms FROM ad_views WHERE user_id = ?1 "
        "ORDER BY id DESC LIMIT 1");
    latest.bind(1, account.id);
    if (!latest.step()) {
        latest.reset();
        return Refusal::NoView;
    }
    const std::int64_t viewRow = latest.int64(0);
    const std::int64_t viewOffer = latest.int64(1);
    const std::int64_t age = nowMs - latest.int64(2);
    const std::int64_t length = latest.int64(3);
    const bool spent = !latest.isNull(4);
    // The columns are copied out before the reset, which gives up the current row.
    latest.reset();
    if (spent) return Refusal::ViewSpent;
    if (viewOffer != 0 && viewOffer != o.id) return Refusal::ViewForOtherOffer;
    // Both ends are inclusive: a view of 5,000 ms is refused at age 4,999 and pays from 5,000 up
    // to 3,600,000. If the clock was set back, the age is negative and the view counts as too
    // young.
    if (age < length) return Refusal::ViewTooYoung;
    if (age > kViewLifetimeMs) return Refusal::ViewExpired;
    // The view pays once: it is spent before anything is granted (two rewards at once collide
    // on this row, and the one run again finds it spent).
    auto& spend = db_.statement("UPDATE ad_views SET rewarded_ms = ?2 WHERE id = ?1 AND rewarded_ms IS NULL");
    spend.bind(1, viewRow).bind(2, nowMs).run();
    if (spend.changes() != 1) return Refusal::ViewSpent;

    Ticket t;
    t.ticketTypeId = o.ticketTypeId;
    t.levelOfPurchase = account.level;
    t.mainType = 1;
    t.mainValue = o.ticketBet;
    // SpinBooking::book() plays a ticket spin at freeGameBet and takes nothing from the balance
    // for it.
    t.freeGameBet = o.ticketBet;
    const std::int64_t ticketId = store_.grantTicket(account.id, t);
    auto& row = db_.statement(
        "INSERT INTO shop_collections(user_id, offer_id, ticket_type_id, ticket_id, at) VALUES(?1, ?2, ?3, ?4, ?5)");
    // The time is stored in seconds, as the counts in offersFor() compare it; the ad_views columns
    // are in milliseconds.
    row.bind(1, account.id)
        .bind(2, static_cast<std::int64_t>(o.id))
        .bind(3, static_cast<std::int64_t>(o.ticketTypeId))
        .bind(4, ticketId)
        .bind(5, static_cast<std::int64_t>(now))
        .run();
    // The ticket id is added last because it does not exist yet when the view is spent.
    auto& paid = db_.statement("UPDATE ad_views SET ticket_id = ?2 WHERE id = ?1");
    paid.bind(1, viewRow).bind(2, ticketId).run();
    return Refusal::None;
}

// Ownership is checked first, so a report for an unknown ticket or another player's writes
// nothing. The ticket itself is not marked used here.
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
        case Shop::Refusal::NoView: return "no rewarded video was started since the last reward";
        case Shop::Refusal::ViewTooYoung: return "the rewarded video has not played its length yet";
        case Shop::Refusal::ViewExpired: return "the rewarded video was started too long ago";
        case Shop::Refusal::ViewSpent: return "the rewarded video has paid its reward already";
        case Shop::Refusal::ViewForOtherOffer: return "the rewarded video was started for another offer";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new refusal lacks its text.
    return "refused";
}

}  // namespace orvanta::server
