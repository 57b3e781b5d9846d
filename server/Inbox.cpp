/*
 * Keeps players' messages as table rows and moves each from open to collected by filling its
 * collected_at column. Reads and the collect step consider only rows where that column is still
 * NULL, so a collected message stays stored but is no longer listed or counted.
 * sendOperatorMessage sits on top: it validates its arguments, then picks a single insert or one
 * for every account inside a transaction it opens itself.
 */
#include "server/Inbox.hpp"

#include "server/PlayerStore.hpp"

#include <charconv>
#include <stdexcept>

namespace orvanta::server {

namespace {

// The text is in SQLite's dialect; for PostgreSQL, postgresSql() rewrites the types, the key and
// the clock. The partial index holds only open messages, so collected history does not enlarge it.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS messages(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  type_id INTEGER NOT NULL DEFAULT 1,
  value_type_id INTEGER NOT NULL CHECK(value_type_id IN (1, 2)),
  message TEXT NOT NULL,
  coins INTEGER NOT NULL CHECK(coins >= 0),
  date_added TEXT NOT NULL DEFAULT (datetime('now')),
  collected_at TEXT);
CREATE INDEX IF NOT EXISTS messages_open ON messages(user_id) WHERE collected_at IS NULL;
)sql";

// Reads columns by position: each SELECT passed here must list the same seven columns in this
// order.
InboxMessage row(const Statement& st) {
    InboxMessage m;
    m.id = st.int64(0);
    m.userId = st.int64(1);
    m.typeId = static_cast<std::int32_t>(st.int64(2));
    m.valueTypeId = static_cast<std::int32_t>(st.int64(3));
    m.text = st.text(4);
    m.coins = st.int64(5);
    m.dateAdded = st.text(6);
    return m;
}

}  // namespace

Inbox::Inbox(Database& db) : db_(db) {
    db_.transaction([&] { db_.execute(kSchema); });
}

std::vector<InboxMessage> Inbox::available(std::int64_t userId) {
    auto& st = db_.statement(
        "SELECT id, user_id, type_id, value_type_id, message, coins, date_added FROM messages "
        "WHERE user_id = ?1 AND collected_at IS NULL ORDER BY id");
    st.bind(1, userId);
    std::vector<InboxMessage> out;
    while (st.step()) out.push_back(row(st));
    return out;
}

std::int32_t Inbox::uncollectedCount(std::int64_t userId) {
    auto& st = db_.statement("SELECT count(*) FROM messages WHERE user_id = ?1 AND collected_at IS NULL");
    st.bind(1, userId);
    // A count without GROUP BY yields one row even when nothing matches, so the result of step()
    // needs no check.
    st.step();
    return static_cast<std::int32_t>(st.int64(0));
}

std::optional<InboxMessage> Inbox::collect(std::int64_t userId, std::int64_t messageId) {
    auto& find = db_.statement(
        "SELECT id, user_id, type_id, value_type_id, message, coins, date_added FROM messages "
        "WHERE id = ?1 AND user_id = ?2 AND collected_at IS NULL");
    find.bind(1, messageId).bind(2, userId);
    if (!find.step()) return std::nullopt;
    InboxMessage m = row(find);
    // The row is already copied into m, since reset() discards the current result.
    find.reset();
    // The id alone is enough here because the SELECT has checked owner and open state in the same
    // transaction.
    auto& mark = db_.statement("UPDATE messages SET collected_at = datetime('now') WHERE id = ?1");
    mark.bind(1, messageId).run();
    return m;
}

// Omitted columns take their defaults: type 1, the current time, and NULL for not yet collected.
std::int64_t Inbox::send(std::int64_t userId, std::string_view text, std::int32_t valueTypeId, std::int64_t coins) {
    auto& st = db_.statement(
        "INSERT INTO messages(user_id, value_type_id, message, coins) VALUES(?1, ?2, ?3, ?4)");
    st.bind(1, userId).bind(2, valueTypeId).bind(3, text).bind(4, coins).run();
    return db_.lastInsertId();
}

std::int64_t Inbox::sendToAll(std::string_view text, std::int32_t valueTypeId, std::int64_t coins) {
    auto& st = db_.statement(
        "INSERT INTO messages(user_id, value_type_id, message, coins) "
        "SELECT id, ?1, ?2, ?3 FROM accounts ORDER BY id");
    st.bind(1, valueTypeId).bind(2, text).bind(3, coins).run();
    return st.changes();
}

std::int64_t sendOperatorMessage(Database& db, std::string_view to, std::string_view text, std::int64_t coins) {
    if (text.empty()) throw std::invalid_argument("the message text is empty");
    if (text.size() > Inbox::kMaxTextBytes)
        throw std::invalid_argument("the message text is longer than " + std::to_string(Inbox::kMaxTextBytes) +
                                    " bytes");
    if (coins < 0) throw std::invalid_argument("the coins of a gift must not be negative");
    const bool everyone = to == "all";
    std::int64_t userId = 0;
    if (!everyone) {
        // The whole text must be a number: "12x" parses as 12 but stops at the x, so it is
        // refused, as are an empty text and an overflowing id.
        const auto [end, ec] = std::from_chars(to.data(), to.data() + to.size(), userId);
        if (ec != std::errc() || end != to.data() + to.size() || userId <= 0)
            throw std::invalid_argument("the recipient must be an account id or \"all\", not \"" +
                                        std::string(to) + "\"");
    }
    PlayerStore store(db);
    Inbox inbox(db);
    const std::int32_t kind = coins > 0 ? Inbox::kGift : Inbox::kNotice;
    return db.transaction([&]() -> std::int64_t {
        if (everyone) return inbox.sendToAll(text, kind, coins);
        // Checked in the inserting transaction, so an unknown id gets a readable error instead of
        // a foreign key failure.
        if (!store.account(userId)) throw std::invalid_argument("no account has the id " + std::to_string(userId));
        inbox.send(userId, text, kind, coins);
        return 1;
    });
}

}  // namespace orvanta::server
