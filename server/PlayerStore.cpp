/*
 * Stores accounts, devices, tickets, slot states and spin records through prepared statements of
 * one Database. The constructor creates the schema, which the other methods rely on. Each method
 * binds parameters by number, then either steps through rows that the read helpers turn into
 * structs by column position, or runs a write. Only the constructor opens a transaction, so a
 * caller that needs several calls to succeed or fail together wraps them in one.
 */
#include "server/PlayerStore.hpp"

namespace orvanta::server {

namespace {

// Every statement is IF NOT EXISTS, so editing a column here does not change a table that already
// exists. The text must stay within what postgresSql() rewrites, since both engines run it. The
// partial unique index on accounts covers only the rows its WHERE accepts. The CHECK constraints
// make the database refuse a negative balance and a ticket whose free_game_bet is zero or less.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fb_id TEXT NOT NULL DEFAULT '',
  fb_email TEXT NOT NULL DEFAULT '',
  fb_birthday TEXT NOT NULL DEFAULT '',
  balance INTEGER NOT NULL CHECK(balance >= 0),
  experience INTEGER NOT NULL DEFAULT 0,
  experience_before INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE UNIQUE INDEX IF NOT EXISTS accounts_fb_id ON accounts(fb_id) WHERE fb_id <> '';
CREATE TABLE IF NOT EXISTS devices(
  phone_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  serial_number TEXT NOT NULL DEFAULT '',
  device_name TEXT NOT NULL DEFAULT '',
  device_model TEXT NOT NULL DEFAULT '',
  device_type TEXT NOT NULL DEFAULT '',
  last_sign_in TEXT NOT NULL DEFAULT (datetime('now'))) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sign_ins(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  phone_id TEXT NOT NULL,
  token_sha256 TEXT NOT NULL,
  at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS slot_states(
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  slot_id INTEGER NOT NULL,
  extras_data TEXT NOT NULL,
  free_spins_data TEXT NOT NULL,
  is_free_spin INTEGER NOT NULL,
  number_of_free_spins_left INTEGER NOT NULL,
  is_last_free_spin INTEGER NOT NULL,
  bet INTEGER NOT NULL,
  total_free_spins_money_won INTEGER NOT NULL,
  from_ticket INTEGER NOT NULL,
  PRIMARY KEY(user_id, slot_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tickets(
  ticket_id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(id),
  ticket_type_id INTEGER NOT NULL,
  level_of_purchase INTEGER NOT NULL,
  main_type INTEGER NOT NULL,
  main_value INTEGER NOT NULL,
  total_experience INTEGER NOT NULL,
  free_game_bet INTEGER NOT NULL CHECK(free_game_bet > 0),
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS tickets_user ON tickets(user_id, used);
CREATE TABLE IF NOT EXISTS spins(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL,
  slot_id INTEGER NOT NULL,
  bet_booked INTEGER NOT NULL,
  win INTEGER NOT NULL,
  reward INTEGER NOT NULL,
  balance_after INTEGER NOT NULL,
  free_game INTEGER NOT NULL,
  ticket_id INTEGER NOT NULL,
  at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS last_spins(
  user_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  request_id TEXT NOT NULL,
  request_body TEXT NOT NULL,
  reply TEXT NOT NULL);
)sql";

// Reads named once, so that an announced read (prefetch) and the read itself are one statement.
constexpr const char* kDeviceAccount = "SELECT user_id FROM devices WHERE phone_id = ?1";
// readAccount() reads these six columns by position, and kSpinStart repeats them in the same order
// as its columns 1 to 6. A change to the list has to be made in all three places.
constexpr const char* kAccount =
    "SELECT id, fb_id, balance, experience, experience_before, level FROM accounts WHERE id = ?1";
// The same eight columns, in this order, are columns 7 to 14 of kSpinStart; readSlotState() serves
// both queries.
constexpr const char* kSlotState =
    "SELECT extras_data, free_spins_data, is_free_spin, number_of_free_spins_left, "
    "is_last_free_spin, bet, total_free_spins_money_won, from_ticket FROM slot_states "
    "WHERE user_id = ?1 AND slot_id = ?2";
// The spin's start in one read (spinStart): the device's account, the account, the slot's state;
// no row when the account does not exist (one join less for the database than keeping a row).
constexpr const char* kSpinStart =
    "SELECT (SELECT user_id FROM devices WHERE phone_id = ?1), a.id, a.fb_id, a.balance, a.experience, "
    "a.experience_before, a.level, s.extras_data, s.free_spins_data, s.is_free_spin, "
    "s.number_of_free_spins_left, s.is_last_free_spin, s.bet, s.total_free_spins_money_won, s.from_ticket "
    "FROM accounts a LEFT JOIN slot_states s ON s.user_id = a.id AND s.slot_id = ?3 WHERE a.id = ?2";
// Shared by prefetchLastSpin() and lastSpin(): a prefetched answer is found again only by the same
// statement with the same bindings.
constexpr const char* kLastSpin = "SELECT request_id, request_body, reply FROM last_spins WHERE user_id = ?1";

// The account's columns as kAccount lists them, from column `first` on.
Account readAccount(Statement& st, int first) {
    Account a;
    a.id = st.int64(first);
    a.fbId = st.text(first + 1);
    a.balance = st.int64(first + 2);
    a.experience = st.int64(first + 3);
    a.experienceBefore = st.int64(first + 4);
    // Level is an int32 in the struct and is widened to int64 when saved, so values written by
    // saveProgress() come back unchanged.
    a.level = static_cast<std::int32_t>(st.int64(first + 5));
    return a;
}

// The slot state's columns as kSlotState lists them, from column `first` on.
SlotState readSlotState(Statement& st, int first) {
    SlotState s;
    s.extrasData = st.text(first);
    s.freeSpinsData = st.text(first + 1);
    s.isFreeSpin = static_cast<std::int32_t>(st.int64(first + 2));
    s.numberOfFreeSpinsLeft = static_cast<std::int32_t>(st.int64(first + 3));
    s.isLastFreeSpin = static_cast<std::int32_t>(st.int64(first + 4));
    s.bet = st.int64(first + 5);
    s.totalFreeSpinsMoneyWon = st.int64(first + 6);
    s.fromTicket = static_cast<std::int32_t>(st.int64(first + 7));
    return s;
}

}  // namespace

// One transaction makes the schema appear as a whole or not at all. On PostgreSQL it also holds
// the schema lock taken by execute() until the commit, so a second process starting up waits for
// the finished tables.
PlayerStore::PlayerStore(Database& db) : db_(db) {
    db_.transaction([&] { db_.execute(kSchema); });
}

// Returns no data; lastSpin() for the same user collects it. On PostgreSQL the read travels with
// the next statement that waits, and a write made before lastSpin() discards the kept answer, so
// nothing is saved then.
void PlayerStore::prefetchLastSpin(std::int64_t userId) { db_.statement(kLastSpin).bind(1, userId).prefetch(); }

SpinStart PlayerStore::spinStart(std::string_view phoneId, std::int64_t userId, std::int32_t slotId) {
    auto& st = db_.statement(kSpinStart);
    st.bind(1, phoneId).bind(2, userId).bind(3, static_cast<std::int64_t>(slotId));
    SpinStart out;
    // No row means that the account does not exist. The result then stays at its defaults, and
    // deviceAccount is unset even if the device is linked to some other account.
    if (!st.step()) return out;
    // The subquery gives null for a phone that has no device row. The value may differ from
    // userId; comparing them is left to the caller.
    if (!st.isNull(0)) out.deviceAccount = st.int64(0);
    out.account = readAccount(st, 1);
    // extras_data is NOT NULL in its table, so a null here can only come from the LEFT JOIN
    // finding no state for this slot. The slot then keeps its defaults, as slotState() would
    // return.
    if (!st.isNull(7)) out.slot = readSlotState(st, 7);
    return out;
}

std::optional<std::int64_t> PlayerStore::accountOfDevice(std::string_view phoneId) {
    auto& st = db_.statement(kDeviceAccount);
    st.bind(1, phoneId);
    if (!st.step()) return std::nullopt;
    return st.int64(0);
}

std::optional<std::int64_t> PlayerStore::accountOfFacebook(std::string_view fbId) {
    // The second condition repeats the WHERE of the partial index accounts_fb_id, which lets the
    // database use that index for the lookup. The index also ensures that at most one row matches.
    auto& st = db_.statement("SELECT id FROM accounts WHERE fb_id = ?1 AND fb_id <> ''");
    st.bind(1, fbId);
    if (!st.step()) return std::nullopt;
    return st.int64(0);
}

// Only the balance is given; the other columns take the schema's defaults, so a new account starts
// at level 1 with experience 0. A negative balance breaks the CHECK and the insert fails.
std::int64_t PlayerStore::createAccount(std::int64_t balance) {
    auto& st = db_.statement("INSERT INTO accounts(balance) VALUES(?1)");
    st.bind(1, balance).run();
    // Has to follow the insert directly, because another insert in between would change the id it
    // reports.
    return db_.lastInsertId();
}

// Overwrites all three values together. An fb_id covered by the unique index and held by another
// account makes the update fail; on PostgreSQL, where writes are queued, that error may surface
// only at a later statement or at the commit. An unknown userId changes nothing and is not
// reported.
void PlayerStore::setFacebook(std::int64_t userId, std::string_view fbId, std::string_view email,
                              std::string_view birthday) {
    auto& st = db_.statement(
        "UPDATE accounts SET fb_id = ?2, fb_email = ?3, fb_birthday = ?4 WHERE id = ?1");
    st.bind(1, userId).bind(2, fbId).bind(3, email).bind(4, birthday).run();
}

// phone_id is the key, so a device belongs to one account at a time: linking phone P to account 7
// and later to account 9 leaves a single row pointing at 9. The details are replaced as well.
// last_sign_in is set explicitly on conflict, because the column default applies only to a new
// row.
void PlayerStore::linkDevice(const DeviceDetails& d, std::int64_t userId) {
    auto& st = db_.statement(
        "INSERT INTO devices(phone_id, user_id, serial_number, device_name, device_model, "
        "device_type) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT(phone_id) DO UPDATE SET user_id = excluded.user_id, "
        "serial_number = excluded.serial_number, device_name = excluded.device_name, "
        "device_model = excluded.device_model, device_type = excluded.device_type, "
        "last_sign_in = datetime('now')");
    st.bind(1, d.phoneId)
        .bind(2, userId)
        .bind(3, d.serialNumber)
        .bind(4, d.deviceName)
        .bind(5, d.deviceModel)
        .bind(6, d.deviceType)
        .run();
}

// Adds a row per call and never updates one. The hash is stored as it is passed, so hashing the
// token is the caller's job. The time comes from the column default.
void PlayerStore::recordSignIn(std::int64_t userId, std::string_view phoneId,
                               std::string_view tokenHash) {
    auto& st =
        db_.statement("INSERT INTO sign_ins(user_id, phone_id, token_sha256) VALUES(?1, ?2, ?3)");
    st.bind(1, userId).bind(2, phoneId).bind(3, tokenHash).run();
}

std::optional<Account> PlayerStore::account(std::int64_t userId) {
    auto& st = db_.statement(kAccount);
    st.bind(1, userId);
    if (!st.step()) return std::nullopt;
    return readAccount(st, 0);
}

// Writes absolute values, not differences, so the Account must have been read in the same
// transaction or a change made in between is overwritten. fbId is not written; setFacebook() does
// that.
void PlayerStore::saveProgress(const Account& a) {
    auto& st = db_.statement(
        "UPDATE accounts SET balance = ?2, experience = ?3, experience_before = ?4, level = ?5 "
        "WHERE id = ?1");
    st.bind(1, a.id)
        .bind(2, a.balance)
        .bind(3, a.experience)
        .bind(4, a.experienceBefore)
        .bind(5, static_cast<std::int64_t>(a.level))
        .run();
}

SlotState PlayerStore::slotState(std::int64_t userId, std::int32_t slotId) {
    auto& st = db_.statement(kSlotState);
    st.bind(1, userId).bind(2, static_cast<std::int64_t>(slotId));
    // A slot never saved for this user gives a default state, so the caller cannot tell it from a
    // stored state with the same values.
    if (!st.step()) return {};
    return readSlotState(st, 0);
}

// Inserts the first state of a user and slot and replaces every other column afterwards. A new
// field has to be added to the column list, the VALUES, the conflict update and the bindings here,
// and to both queries that readSlotState() reads.
void PlayerStore::saveSlotState(std::int64_t userId, std::int32_t slotId, const SlotState& s) {
    auto& st = db_.statement(
        "INSERT INTO slot_states(user_id, slot_id, extras_data, free_spins_data, is_free_spin, "
        "number_of_free_spins_left, is_last_free_spin, bet, total_free_spins_money_won, "
        "from_ticket) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
        "ON CONFLICT(user_id, slot_id) DO UPDATE SET extras_data = excluded.extras_data, "
        "free_spins_data = excluded.free_spins_data, is_free_spin = excluded.is_free_spin, "
        "number_of_free_spins_left = excluded.number_of_free_spins_left, "
        "is_last_free_spin = excluded.is_last_free_spin, bet = excluded.bet, "
        "total_free_spins_money_won = excluded.total_free_spins_money_won, "
        "from_ticket = excluded.from_ticket");
    st.bind(1, userId)
        .bind(2, static_cast<std::int64_t>(slotId))
        .bind(3, s.extrasData)
        .bind(4, s.freeSpinsData)
        .bind(5, static_cast<std::int64_t>(s.isFreeSpin))
        .bind(6, static_cast<std::int64_t>(s.numberOfFreeSpinsLeft))
        .bind(7, static_cast<std::int64_t>(s.isLastFreeSpin))
        .bind(8, s.bet)
        .bind(9, s.totalFreeSpinsMoneyWon)
        .bind(10, static_cast<std::int64_t>(s.fromTicket))
        .run();
}

namespace {

// Relies on the seven columns that unusedTickets() and unusedTicket() select in the same order.
// The used flag is not among them, since both queries return only rows where it is 0.
Ticket readTicket(const Statement& st) {
    Ticket t;
    t.ticketId = st.int64(0);
    t.ticketTypeId = static_cast<std::int32_t>(st.int64(1));
    t.levelOfPurchase = static_cast<std::int32_t>(st.int64(2));
    t.mainType = static_cast<std::int32_t>(st.int64(3));
    t.mainValue = st.int64(4);
    t.totalExperience = st.int64(5);
    t.freeGameBet = st.int64(6);
    return t;
}

}  // namespace

// Ordered by ticket_id so that the list is stable between calls; a user without unused tickets
// gets an empty vector.
std::vector<Ticket> PlayerStore::unusedTickets(std::int64_t userId) {
    auto& st = db_.statement(
        "SELECT ticket_id, ticket_type_id, level_of_purchase, main_type, main_value, "
        "total_experience, free_game_bet FROM tickets WHERE user_id = ?1 AND used = 0 "
        "ORDER BY ticket_id");
    st.bind(1, userId);
    std::vector<Ticket> out;
    while (st.step()) out.push_back(readTicket(st));
    return out;
}

// Nothing is returned for a ticket that is unknown, already used or owned by another user, and the
// caller cannot tell these cases apart.
std::optional<Ticket> PlayerStore::unusedTicket(std::int64_t userId, std::int64_t ticketId) {
    auto& st = db_.statement(
        "SELECT ticket_id, ticket_type_id, level_of_purchase, main_type, main_value, "
        "total_experience, free_game_bet FROM tickets WHERE user_id = ?1 AND ticket_id = ?2 "
        "AND used = 0");
    st.bind(1, userId).bind(2, ticketId);
    if (!st.step()) return std::nullopt;
    return readTicket(st);
}

// Matches on the ticket id alone and does not report whether the ticket exists, whose it is or
// whether it was used already. unusedTicket() answers those questions, so it belongs before this
// call, in the same transaction.
void PlayerStore::markTicketUsed(std::int64_t ticketId) {
    db_.statement("UPDATE tickets SET used = 1 WHERE ticket_id = ?1").bind(1, ticketId).run();
}

// Ignores t.ticketId and returns the id that the database assigns. The used column takes its
// default of 0, so the ticket is at once visible to unusedTickets(). A freeGameBet of zero or less
// breaks the table's CHECK.
std::int64_t PlayerStore::grantTicket(std::int64_t userId, const Ticket& t) {
    auto& st = db_.statement(
        "INSERT INTO tickets(user_id, ticket_type_id, level_of_purchase, main_type, main_value, "
        "total_experience, free_game_bet) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    st.bind(1, userId)
        .bind(2, static_cast<std::int64_t>(t.ticketTypeId))
        .bind(3, static_cast<std::int64_t>(t.levelOfPurchase))
        .bind(4, static_cast<std::int64_t>(t.mainType))
        .bind(5, t.mainValue)
        .bind(6, t.totalExperience)
        .bind(7, t.freeGameBet)
        .run();
    return db_.lastInsertId();
}

// Appends one row per spin and leaves the account alone: balanceAfter is recorded as given, and
// the balance itself changes only through saveProgress(). The spins table has no foreign key, so
// an unknown user or ticket id is accepted.
void PlayerStore::logSpin(const SpinEntry& e) {
    auto& st = db_.statement(
        "INSERT INTO spins(user_id, slot_id, bet_booked, win, reward, balance_after, free_game, "
        "ticket_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    st.bind(1, e.userId)
        .bind(2, static_cast<std::int64_t>(e.slotId))
        .bind(3, e.betBooked)
        .bind(4, e.win)
        .bind(5, e.reward)
        .bind(6, e.balanceAfter)
        .bind(7, static_cast<std::int64_t>(e.freeGame ? 1 : 0))
        .bind(8, e.ticketId)
        .run();
}

// Uses the text and binding of prefetchLastSpin(), so an earlier prefetch for this user can answer
// it without another wait. Nothing is returned before the user's first saved spin.
std::optional<StoredSpin> PlayerStore::lastSpin(std::int64_t userId) {
    auto& st = db_.statement(kLastSpin);
    st.bind(1, userId);
    if (!st.step()) return std::nullopt;
    return StoredSpin{st.text(0), st.text(1), st.text(2)};
}

// user_id is the primary key, so only the latest spin is kept: saving request B after request A
// replaces A's id, body and reply together, and A can no longer be found.
void PlayerStore::saveLastSpin(std::int64_t userId, const StoredSpin& spin) {
    auto& st = db_.statement(
        "INSERT INTO last_spins(user_id, request_id, request_body, reply) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(user_id) DO UPDATE SET request_id = excluded.request_id, "
        "request_body = excluded.request_body, reply = excluded.reply");
    st.bind(1, userId).bind(2, spin.requestId).bind(3, spin.requestBody).bind(4, spin.reply).run();
}

}  // namespace orvanta::server
