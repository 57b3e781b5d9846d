/*
 * Deals, shows and settles a wheel of ten coin prizes that falls due once per period. bonus_state
 * keeps one row per player with the last and next collection times and the run count, while
 * bonuses keeps one row per dealt wheel with its prizes in shuffled order. take() stores a wheel
 * and leaves the dates alone; collect() reads that stored wheel back, closes it and rewrites the
 * state row, so the prizes paid are the ones dealt. Card ids link the two: card() builds them from
 * bonus id and position, and collect() turns them back into positions.
 */
#include "server/Bonus.hpp"

#include "net/records/Responses.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <sstream>

namespace orvanta::server {

namespace {

constexpr const char* kStateSql =
    "SELECT last_collect, next_collect, times_collected FROM bonus_state WHERE user_id = ?1";

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS bonus_state(
  user_id INTEGER PRIMARY KEY,
  last_collect INTEGER NOT NULL,
  next_collect INTEGER NOT NULL,
  times_collected INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bonuses(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  prizes TEXT NOT NULL,
  taken_at INTEGER NOT NULL,
  collected INTEGER NOT NULL DEFAULT 0,
  cards TEXT NOT NULL DEFAULT '',
  prize INTEGER NOT NULL DEFAULT 0 CHECK(prize >= 0),
  collected_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS bonuses_open ON bonuses(user_id, collected);
)sql";

constexpr const char* kZeroDate = "0001-01-01 00:00:00";

std::string joinValues(const std::vector<std::int64_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

// Reads the text of joinValues() back in the same order, which matters because a place in the list
// is a wheel position. Empty text gives an empty list.
std::vector<std::int64_t> splitValues(const std::string& text) {
    std::vector<std::int64_t> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(std::stoll(part));
    return out;
}

}  // namespace

// A period below 1 is raised to 1, so the next_collect that collect() writes lies after
// last_collect.
Bonus::Bonus(Database& db, std::int64_t periodSeconds, Clock clock)
    : db_(db), period_(std::max<std::int64_t>(periodSeconds, 1)), clock_(std::move(clock)),
      random_(std::random_device{}()) {
    db_.transaction([&] { db_.execute(kSchema); });
}

std::string Bonus::dateText(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The text takes 19 characters for a four-digit year, so 32 leave room for the terminator.
    // Time 0 gives "1970-01-01 00:00:00".
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::vector<std::int64_t> Bonus::prizeTable(std::int32_t level) {
    static constexpr std::int64_t kBase[kCards] = {10, 15, 20, 25, 30, 40, 50, 60, 80, 100};
    // A level below 1 counts as 1, so no prize drops to zero or below. Level 3 gives 30, 45, 60
    // and so on up to 300.
    const std::int64_t l = std::max<std::int32_t>(level, 1);
    std::vector<std::int64_t> out;
    for (std::int64_t base : kBase) out.push_back(base * l);
    return out;
}

void Bonus::prefetch(std::int64_t userId) { db_.statement(kStateSql).bind(1, userId).prefetch(); }

Bonus::State Bonus::state(std::int64_t userId) {
    auto& st = db_.statement(kStateSql);
    st.bind(1, userId);
    State s;
    // No row means the player never collected; the zeros of a fresh State stand for that.
    if (st.step()) s = State{st.int64(0), st.int64(1), static_cast<std::int32_t>(st.int64(2))};
    return s;
}

std::int32_t Bonus::runAfterCollect(const State& s) const {
    // A run goes on when the bonus is collected within one period of becoming due.
    const bool goesOn = s.last != 0 && now() - s.last <= 2 * period_;
    // The count goes 1, 2, 3, 4 and back to 1: times 3 gives 3 % 4 + 1 = 4, times 4 gives 4 % 4 +
    // 1 = 1. With a period of 86400, a collection 172800 seconds after the last still extends the
    // run; one second later restarts it at 1.
    return goesOn ? s.times % kRunLength + 1 : 1;
}

BonusDates Bonus::dates(std::int64_t userId) {
    const State s = state(userId);
    BonusDates d;
    d.serverDate = dateText(now());
    d.lastCollect = s.last != 0 ? dateText(s.last) : std::string();
    d.due = s.last == 0 || now() >= s.next;
    d.nextCollect = s.last != 0 ? dateText(s.next) : std::string(kZeroDate);
    // A run that was broken shows as over.
    d.timesCollected = (s.last != 0 && now() - s.last <= 2 * period_) ? s.times : 0;
    return d;
}

BonusWheel Bonus::wheel(std::int64_t bonusId) {
    auto& st = db_.statement("SELECT type, prizes FROM bonuses WHERE id = ?1");
    st.bind(1, bonusId);
    BonusWheel w;
    // An unknown id leaves id at 0, the mark for no wheel. The owner is not looked at here; take()
    // and collect() settle that before they call.
    if (!st.step()) return w;
    w.id = bonusId;
    w.type = static_cast<std::int32_t>(st.int64(0));
    w.values = splitValues(st.text(1));
    return w;
}

BonusWheel Bonus::take(std::int64_t userId, std::int32_t level) {
    const State s = state(userId);
    if (s.last != 0 && now() < s.next) return {};
    auto& open = db_.statement(
        "SELECT id FROM bonuses WHERE user_id = ?1 AND collected = 0 ORDER BY id DESC LIMIT 1");
    open.bind(1, userId);
    // Answering with the open wheel keeps a repeated request from reshuffling the prizes.
    if (open.step()) return wheel(open.int64(0));

    BonusWheel w;
    // The type is fixed at dealing and stored in the row, and collect() goes by the stored type.
    w.type = runAfterCollect(s) == kRunLength ? 2 : 1;
    w.values = prizeTable(level);
    {
        // Transactions run side by side on a store with several connections.
        std::lock_guard lock(randomMutex_);
        std::shuffle(w.values.begin(), w.values.end(), random_);
    }
    db_.statement("INSERT INTO bonuses(user_id, type, prizes, taken_at) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, userId)
        .bind(2, static_cast<std::int64_t>(w.type))
        .bind(3, joinValues(w.values))
        .bind(4, static_cast<std::int64_t>(now()))
        .run();
    w.id = db_.lastInsertId();
    return w;
}

TakeBonusResponseDataPrizeCard Bonus::card(const BonusWheel& wheel, std::int32_t pos) {
    TakeBonusResponseDataPrizeCard c;
    // Bonus 7 has the card ids 70 to 79, so position 3 is card 73; collect() subtracts 7 * 10 to
    // get 3 back.
    c.id = static_cast<std::int32_t>(std::clamp<std::int64_t>(wheel.id * kCards + pos, 0, INT32_MAX));
    c.type = 1;  // coins
    const std::int64_t v = pos >= 0 && pos < static_cast<std::int32_t>(wheel.values.size()) ? wheel.values[pos] : 0;
    c.value = std::to_string(v);
    c.value_pure = c.value;
    c.description = "COINS";
    return c;
}

BonusCollection Bonus::collect(std::int64_t userId, std::int64_t bonusId, const std::string& cards) {
    BonusCollection out;
    auto refuse = [&](int status, std::string message) {
        out.status = status;
        out.message = std::move(message);
        return out;
    };
    auto& row = db_.statement("SELECT user_id, collected FROM bonuses WHERE id = ?1");
    row.bind(1, bonusId);
    if (!row.step() || row.int64(0) != userId) return refuse(404, "the player has no bonus with this id");
    if (row.int64(1) != 0) return refuse(409, "this bonus has been collected already");
    // Read before the writes below, because runAfterCollect(s) at the end needs the previous
    // collection time and count.
    const State s = state(userId);
    if (s.last != 0 && now() < s.next)
        return refuse(403, "the bonus is not due until " + dateText(s.next));

    // With exceptions turned off, malformed text yields a discarded value, which is not an array
    // and so gets the 400 below.
    const nlohmann::json chosen = nlohmann::json::parse(cards, nullptr, false);
    if (!chosen.is_array()) return refuse(400, "cards must be a JSON array of card ids");
    std::vector<std::int32_t> positions;
    for (const auto& c : chosen) {
        if (!c.is_number_integer()) return refuse(400, "cards must be a JSON array of card ids");
        const std::int64_t pos = c.get<std::int64_t>() - bonusId * kCards;
        if (pos < 0 || pos >= kCards) return refuse(422, "card " + c.dump() + " is not a card of this bonus");
        positions.push_back(static_cast<std::int32_t>(pos));
    }
    const BonusWheel w = wheel(bonusId);
    // Adding kCards - 1 steps back without a negative remainder. For a wheel stopped at 0 the
    // positions must be 9, 0, 1 in that order.
    if (w.type == 2) {
        // The stopped segment and its two neighbours, in wheel order around it.
        if (positions.size() != 3 || positions[0] != (positions[1] + kCards - 1) % kCards ||
            positions[2] != (positions[1] + 1) % kCards)
            return refuse(422, "a super bonus takes the stopped card and its two neighbours");
    } else if (positions.size() != 1) {
        return refuse(422, "a bonus takes exactly one card");
    }
    for (std::int32_t pos : positions) {
        out.prize += w.values.at(static_cast<std::size_t>(pos));
        out.positions.push_back(pos);
    }
    out.type = w.type;

    // One reading of the clock serves collected_at, last_collect and next_collect, so the three
    // agree.
    const std::int64_t t = now();
    db_.statement("UPDATE bonuses SET collected = 1, cards = ?2, prize = ?3, collected_at = ?4 WHERE id = ?1")
        .bind(1, bonusId)
        .bind(2, chosen.dump())
        .bind(3, out.prize)
        .bind(4, t)
        .run();
    db_.statement(
           "INSERT INTO bonus_state(user_id, last_collect, next_collect, times_collected) VALUES(?1, ?2, ?3, ?4) "
           "ON CONFLICT(user_id) DO UPDATE SET last_collect = excluded.last_collect, "
           "next_collect = excluded.next_collect, times_collected = excluded.times_collected")
        .bind(1, userId)
        .bind(2, t)
        .bind(3, t + period_)
        .bind(4, static_cast<std::int64_t>(runAfterCollect(s)))
        .run();
    return out;
}

std::int64_t Bonus::collectedCoins(std::int64_t userId) {
    // SUM over no rows is NULL, which COALESCE turns into 0.
    auto& st = db_.statement("SELECT COALESCE(SUM(prize), 0) FROM bonuses WHERE user_id = ?1 AND collected = 1");
    st.bind(1, userId);
    return st.step() ? st.int64(0) : 0;
}

}  // namespace orvanta::server
