/*
 * Converts the roulette socket's records to JSON text and back. Writing builds an ordered JSON
 * object and dumps it, except for a single player's record, which is appended straight to a
 * string. Reading parses the text, then fills a fresh record field by field through the readValue
 * overloads. A bad value throws FieldError; each enclosing level adds its key to the path, and
 * parseRecord turns the result into false and a message, so FieldError does not reach the caller
 * of fromJson.
 */
#include "protocol/RouletteRecords.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// Ordered, so that keys are written in declaration order and player maps keep their order.
using Json = nlohmann::ordered_json;

// A parse failure with the path of the offending field ("bets.Red_-1") and the reason.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& reason) { throw FieldError(reason); }

// Re-throws a failure from inside `key` with the key added to its path.
[[noreturn]] void failInside(const std::string& key, const FieldError& inner) {
  // Builds the path from the inside out. "out of range for int64" under "Red_-1" becomes "at
  // Red_-1: out of range for int64", and under "bets" then "at bets.Red_-1: out of range for
  // int64". An index joins without a dot, as in "at Seeds[1]: ...". This relies on no plain reason
  // starting with "at ".
  std::string reason = inner.what();
  constexpr std::string_view kAt = "at ";
  if (reason.rfind(kAt, 0) == 0) {
    std::string rest = reason.substr(kAt.size());
    fail(std::string(kAt) + key + (rest.front() == '[' ? "" : ".") + rest);
  }
  fail(std::string(kAt) + key + ": " + reason);
}

template <class Int>
Int readInteger(const Json& v, const char* typeName) {
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  // Must come before the signed case: is_number_integer() is also true for unsigned values, and
  // one above the int64 maximum would be misread by get<std::int64_t>().
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) fail(std::string("out of range for ") + typeName);
    return static_cast<Int>(u);
  }
  if (v.is_number_integer()) {
    auto s = v.get<std::int64_t>();
    if (s < lo || s > hi) fail(std::string("out of range for ") + typeName);
    return static_cast<Int>(s);
  }
  if (v.is_number_float()) {
    // A whole number written with a fraction part (5.0) is still that number.
    double d = v.get<double>();
    if (std::trunc(d) != d) fail(std::string("expected ") + typeName + ", got a fraction");
    // The upper bound is -lo, not hi: the int64 maximum has no exact double and rounds up to 2^63,
    // which would let 2^63 itself through to an undefined cast. -lo is exactly 2^63 (2^31 for
    // int32), so a strict "<" is right for both types.
    if (!(d >= static_cast<double>(lo) && d < -static_cast<double>(lo))) fail(std::string("out of range for ") + typeName);
    return static_cast<Int>(d);
  }
  fail(std::string("expected ") + typeName + ", got " + v.type_name());
}

void readValue(const Json& v, std::int32_t& out) { out = readInteger<std::int32_t>(v, "int32"); }
void readValue(const Json& v, std::int64_t& out) { out = readInteger<std::int64_t>(v, "int64"); }
void readValue(const Json& v, double& out) {
  if (!v.is_number()) fail(std::string("expected a number, got ") + v.type_name());
  out = v.get<double>();
}
void readValue(const Json& v, float& out) {
  double d = 0;
  readValue(v, d);
  // Checked while still a double, since converting a value beyond the float range, such as 1e39,
  // is undefined.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) fail("out of range for float");
  out = static_cast<float>(d);
}
void readValue(const Json& v, std::string& out) {
  if (!v.is_string()) fail(std::string("expected text, got ") + v.type_name());
  out = v.get_ref<const std::string&>();
}
void readValue(const Json& v, std::vector<std::int32_t>& out) {
  if (!v.is_array()) fail(std::string("expected a list, got ") + v.type_name());
  out.clear();
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    try {
      // A null element fails here, unlike a null field, which read() skips.
      out.push_back(readInteger<std::int32_t>(v[i], "int32"));
    } catch (const FieldError& e) {
      failInside("[" + std::to_string(i) + "]", e);
    }
  }
}
void readValue(const Json& v, std::array<std::int32_t, 2>& out) {
  std::vector<std::int32_t> list;
  // Elements are read before the count is checked, so a bad element is reported by its index even
  // when the list also has the wrong length.
  readValue(v, list);
  if (list.size() != 2) fail("expected a list of 2 numbers, got " + std::to_string(list.size()));
  out = {list[0], list[1]};
}

// Declared ahead of read(), whose template body can find only the overloads already visible at
// that point: argument-dependent lookup does not search this unnamed namespace. An overload for a
// new field type must also be declared above read().
void readValue(const Json& j, RouletteSendSocketDataUsers& r);
void readValue(const Json& j, RouletteUsersMap& out);
void readValue(const Json& j, std::map<std::string, std::int64_t>& out);

void requireObject(const Json& v) {
  if (!v.is_object()) fail(std::string("expected an object, got ") + v.type_name());
}

template <class Field>
void read(const Json& object, const char* key, Field& field) {
  auto it = object.find(key);
  // Leaving the field alone is what keeps its default, because parseRecord starts from a fresh
  // record.
  if (it == object.end() || it->is_null()) return;
  try {
    readValue(*it, field);
  } catch (const FieldError& e) {
    failInside(key, e);
  }
}

// The nearest double to the float's shortest decimal form, so 0.1f is written as 0.1.
double floatForJson(float value) {
  // JSON has no form for infinity or NaN, so they are written as 0.
  if (!std::isfinite(value)) return 0;
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc{}) return value;
  // A plain widening of 0.1f would print as 0.10000000149011612; going through the text "0.1"
  // gives the double that prints as 0.1.
  double out = value;
  std::from_chars(text, end, out);
  return out;
}

std::int32_t parsePlayerId(const std::string& key) {
  std::int32_t id = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
  // The whole key must be consumed, so "12a" and " 5" fail. Leading zeros are accepted here,
  // unlike in bet keys: "007" is player 7.
  if (key.empty() || ec != std::errc{} || end != key.data() + key.size())
    fail("player id \"" + key + "\" is not a decimal int32");
  return id;
}

// --- records ---

Json usersJson(const RouletteSendSocketDataUsers& r) {
  Json j = Json::object();
  j["UserId"] = r.UserId;
  j["UserName"] = r.UserName;
  j["Level"] = r.Level;
  j["Rank"] = r.Rank;
  j["RankGlobal"] = r.RankGlobal;
  j["BetAmount"] = r.BetAmount;
  j["BetWin"] = r.BetWin;
  return j;
}

void readValue(const Json& j, RouletteSendSocketDataUsers& r) {
  requireObject(j);
  read(j, "UserId", r.UserId);
  read(j, "UserName", r.UserName);
  read(j, "Level", r.Level);
  read(j, "Rank", r.Rank);
  read(j, "RankGlobal", r.RankGlobal);
  read(j, "BetAmount", r.BetAmount);
  read(j, "BetWin", r.BetWin);
}

Json usersMapJson(const RouletteUsersMap& users) {
  Json j = Json::object();
  // If the list holds an id twice, the later entry overwrites the earlier one but stays at the
  // earlier one's position.
  for (const auto& [id, user] : users) j[std::to_string(id)] = usersJson(user);
  return j;
}

void readValue(const Json& j, RouletteUsersMap& out) {
  requireObject(j);
  out.clear();
  out.reserve(j.size());
  for (auto it = j.begin(); it != j.end(); ++it) {
    try {
      std::int32_t id = parsePlayerId(it.key());
      RouletteSendSocketDataUsers user;
      // A null player still gets an entry, with a default record. The id comes from the key and is
      // not compared with the UserId inside the record.
      if (!it->is_null()) readValue(*it, user);
      out.emplace_back(id, std::move(user));
    } catch (const FieldError& e) {
      failInside(it.key(), e);
    }
  }
}

Json sendJson(const RouletteSendSocketData& r) {
  Json j = Json::object();
  // Same rule as floatForJson: a non-finite time is written as 0.
  j["ElapsedTime"] = std::isfinite(r.ElapsedTime) ? r.ElapsedTime : 0.0;
  j["Angle"] = floatForJson(r.Angle);
  j["ActiveUsers"] = r.ActiveUsers;
  j["RoundType"] = r.RoundType;
  j["RoundMessage"] = r.RoundMessage;
  j["MessageType"] = r.MessageType;
  j["RouletteId"] = r.RouletteId;
  j["TimeInterval"] = floatForJson(r.TimeInterval);
  j["RouletteNumber"] = r.RouletteNumber;
  j["CallbackMessage"] = r.CallbackMessage;
  j["PlaceBetStatus"] = r.PlaceBetStatus;
  j["CallbackType"] = r.CallbackType;
  j["Seeds"] = Json::array({r.Seeds[0], r.Seeds[1]});
  j["WinHistory"] = r.WinHistory;
  j["CurrentBetsUsersTop10HighestBet"] = usersMapJson(r.CurrentBetsUsersTop10HighestBet);
  j["CurrentBetsUsersTop10Winners"] = usersMapJson(r.CurrentBetsUsersTop10Winners);
  j["CurrentBetsUsers"] = usersMapJson(r.CurrentBetsUsers);
  return j;
}

void readValue(const Json& j, RouletteSendSocketData& r) {
  requireObject(j);
  read(j, "ElapsedTime", r.ElapsedTime);
  read(j, "Angle", r.Angle);
  read(j, "ActiveUsers", r.ActiveUsers);
  read(j, "RoundType", r.RoundType);
  read(j, "RoundMessage", r.RoundMessage);
  read(j, "MessageType", r.MessageType);
  read(j, "RouletteId", r.RouletteId);
  read(j, "TimeInterval", r.TimeInterval);
  read(j, "RouletteNumber", r.RouletteNumber);
  read(j, "CallbackMessage", r.CallbackMessage);
  read(j, "PlaceBetStatus", r.PlaceBetStatus);
  read(j, "CallbackType", r.CallbackType);
  read(j, "Seeds", r.Seeds);
  read(j, "WinHistory", r.WinHistory);
  read(j, "CurrentBetsUsersTop10HighestBet", r.CurrentBetsUsersTop10HighestBet);
  read(j, "CurrentBetsUsersTop10Winners", r.CurrentBetsUsersTop10Winners);
  read(j, "CurrentBetsUsers", r.CurrentBetsUsers);
}

Json betsJson(const RouletteBetsData& r) {
  Json j = Json::object();
  j["UserId"] = r.UserId;
  Json bets = Json::object();
  // The std::map hands out its keys sorted, so "Black_-1" is written before "Red_-1" whatever the
  // order of betting.
  for (const auto& [key, coins] : r.bets) bets[key] = coins;
  j["bets"] = std::move(bets);
  j["ReceiveType"] = r.ReceiveType;
  return j;
}

void readValue(const Json& j, std::map<std::string, std::int64_t>& out) {
  requireObject(j);
  out.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    try {
      // The key is taken as it stands; its form is not checked with parseBetKey. The amount must
      // be a number: null fails with "expected int64, got null".
      out[it.key()] = readInteger<std::int64_t>(*it, "int64");
    } catch (const FieldError& e) {
      failInside(it.key(), e);
    }
  }
}

void readValue(const Json& j, RouletteBetsData& r) {
  requireObject(j);
  read(j, "UserId", r.UserId);
  read(j, "bets", r.bets);
  read(j, "ReceiveType", r.ReceiveType);
}

// Compact output on one line, with valid non-ASCII text left as UTF-8. The replace handler puts
// U+FFFD in place of invalid bytes; the default handler would throw instead.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

template <class Record>
bool parseRecord(std::string_view text, Record& out, const char* recordName, std::string* error) {
  // Strict parse: one JSON value and nothing but white space after it.
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // With exceptions switched off, a syntax error comes back as a discarded value.
  if (value.is_discarded()) {
    if (error) *error = std::string(recordName) + ": not valid JSON";
    return false;
  }
  try {
    Record fresh{};
    readValue(value, fresh);
    // Reached only after every field has been read, so a failure halfway leaves the caller's
    // record as it was.
    out = std::move(fresh);
    return true;
  } catch (const FieldError& e) {
    if (error) *error = std::string(recordName) + ": " + e.what();
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string(recordName) + ": " + e.what();
  }
  return false;
}

}  // namespace

// Compares the list's id, not the record's UserId, and returns the first match. The pointer leads
// into the list, so changing the list can invalidate it.
const RouletteSendSocketDataUsers* findRouletteUser(const RouletteUsersMap& users, std::int32_t userId) {
  for (const auto& [id, user] : users)
    if (id == userId) return &user;
  return nullptr;
}

namespace {
// Text as dump() writes it: printable ASCII other than `"` and `\\` as it stands, anything else
// through the JSON library (escapes, invalid UTF-8 replaced).
void appendText(std::string& out, const std::string& text) {
  // The whole text is checked before anything is appended, so one special character, as in a"b,
  // sends all of it through the library and no half-written text remains in `out`.
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      out += dump(Json(text));
      return;
    }
  out += '"';
  out += text;
  out += '"';
}

void appendInt(std::string& out, std::int64_t v) {
  // The longest int64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code is not checked.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}
}  // namespace

// Written by hand: a table writes one per bettor and phase change, the JSON library's object
// costs several times more. The same text as usersJson() dumped (RouletteRecordsTest checks).
std::string toJson(const RouletteSendSocketDataUsers& record) {
  std::string out;
  // Keys, quotes and punctuation take 83 of the 128 characters, leaving 45 for the four numbers.
  // Longer numbers or escapes just make the string grow.
  out.reserve(128 + record.UserName.size() + record.Rank.size() + record.RankGlobal.size());
  out += "{\"UserId\":";
  appendInt(out, record.UserId);
  out += ",\"UserName\":";
  appendText(out, record.UserName);
  out += ",\"Level\":";
  appendInt(out, record.Level);
  out += ",\"Rank\":";
  appendText(out, record.Rank);
  out += ",\"RankGlobal\":";
  appendText(out, record.RankGlobal);
  out += ",\"BetAmount\":";
  appendInt(out, record.BetAmount);
  out += ",\"BetWin\":";
  appendInt(out, record.BetWin);
  out += '}';
  return out;
}
std::string toJson(const RouletteSendSocketData& record) { return dump(sendJson(record)); }
std::string toJson(const RouletteBetsData& record) { return dump(betsJson(record)); }

bool fromJson(std::string_view text, RouletteSendSocketDataUsers& out, std::string* error) {
  return parseRecord(text, out, "RouletteSendSocketDataUsers", error);
}
bool fromJson(std::string_view text, RouletteSendSocketData& out, std::string* error) {
  return parseRecord(text, out, "RouletteSendSocketData", error);
}
bool fromJson(std::string_view text, RouletteBetsData& out, std::string* error) {
  return parseRecord(text, out, "RouletteBetsData", error);
}
