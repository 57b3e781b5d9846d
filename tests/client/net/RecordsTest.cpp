/*
 * Checks the JSON layer for the client's network records: the text toJson writes, what fromJson
 * accepts or refuses, and how numbers held as text are parsed. The key table at the top feeds one
 * test that dumps a default instance of each listed record and compares its key set. The later
 * tests pick single records and pin wire types, missing and null keys, round trips, exact error
 * messages and number limits. Each test builds its own records, and the table they could share is
 * constant, so the tests do not depend on the order they run in.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "net/records/RecordsNlohmann.hpp"
#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"

using nlohmann::json;

namespace {

// One row of the key table. The callable hides the record's type, so rows for unrelated structs
// fit in one vector and a single loop can check them all.
struct KeysCase {
  // Used only to label failures, through SCOPED_TRACE; nothing checks it against the type given to
  // dumpOf, so keep the two in step when adding a row.
  const char* record;
  std::function<std::string()> dumpDefault;
  // Order within a row does not matter, because the test turns the list into a set before
  // comparing. An empty list means the record must be written as an object with no keys.
  std::vector<std::string> keys;
};

// Returns a callable that builds a fresh T{} and serialises it when called, not when the table is
// built. The empty braces matter: members without an initialiser of their own start at zero
// instead of an undefined value, which the default checks rely on.
template <class T>
std::function<std::string()> dumpOf() {
  return [] { return toJson(T{}); };
}

// Every record writes exactly its declared keys, also when every field holds its default.
const std::vector<KeysCase>& keyCases() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. A new record needs a row here, and a key added to or removed from a record must
  // be changed in its row too.
  static const std::vector<KeysCase> cases = {
      {"LoginRequest", dumpOf<LoginRequest>(),
       {"phone_id", "fb_id", "fb_email", "fb_birthday", "serial_number", "device_name",
        "device_model", "device_type"}},
      {"LoadSlotDataRequest", dumpOf<LoadSlotDataRequest>(), {"user_id", "slot_id"}},
      {"LoadLevelDataRequest", dumpOf<LoadLevelDataRequest>(), {"user_id"}},
      {"SpinRequest", dumpOf<SpinRequest>(),
       {"user_id", "slot_id", "money", "bet", "win", "level", "ticket_id", "experience_gained",
        "extras_data", "is_free_spin", "number_of_free_spins_left", "total_exp", "free_spins_data",
        "total_free_spins_money_won", "last_free_spins_number"}},
      {"LoadBonusDataRequest", dumpOf<LoadBonusDataRequest>(), {"user_id"}},
      {"TakeBonusRequest", dumpOf<TakeBonusRequest>(), {"user_id"}},
      {"CollectBonusRequest", dumpOf<CollectBonusRequest>(), {"user_id", "bonus_id", "cards"}},
      {"MessagesAvailableRequest", dumpOf<MessagesAvailableRequest>(), {"user_id"}},
      {"MessagesCollectRequest", dumpOf<MessagesCollectRequest>(), {"user_id", "message_id"}},
      {"TicketsAvailableRequest", dumpOf<TicketsAvailableRequest>(), {"user_id"}},
      {"TicketsUseRequest", dumpOf<TicketsUseRequest>(), {"user_id", "ticket_id"}},
      {"ShopAvailableRequest", dumpOf<ShopAvailableRequest>(), {"user_id"}},
      {"ShopInsertRewardRequest", dumpOf<ShopInsertRewardRequest>(), {"user_id", "shop_id"}},
      {"AdViewStartRequest", dumpOf<AdViewStartRequest>(), {"user_id", "shop_id"}},
      {"SlotsListRequest", dumpOf<SlotsListRequest>(), {}},
      {"BaseResponse", dumpOf<BaseResponse>(), {"status"}},
      {"SettingsResponse", dumpOf<SettingsResponse>(), {"status", "latestVersion", "updateDescription"}},
      {"LoginResponse", dumpOf<LoginResponse>(), {"status", "data"}},
      {"LoginResponseData", dumpOf<LoginResponseData>(),
       {"fb_id", "message", "money", "totalMoney", "current_exp", "total_exp", "before_exp", "level",
        "user_id", "bonus_collect", "bonus_collect_next", "server_date", "messages_count",
        "bonus_times_collected", "rank", "rank_global", "token"}},
      {"LoginResponseDataToken", dumpOf<LoginResponseDataToken>(), {"token", "tokenIsNew"}},
      {"SlotListResponse", dumpOf<SlotListResponse>(), {"status", "data"}},
      {"SlotListResponseData", dumpOf<SlotListResponseData>(), {"slots"}},
      {"SlotResponse", dumpOf<SlotResponse>(),
       {"id", "name", "level", "is_new", "comming_soon", "comming_soon_negate", "comming_soon_b",
        "experience", "game_lines", "free_spins", "types"}},
      {"LoadSlotDataResponse", dumpOf<LoadSlotDataResponse>(), {"status", "data"}},
      {"LoadSlotDataResponseData", dumpOf<LoadSlotDataResponseData>(), {"slot"}},
      {"LoadSlotDataResponseDataSlot", dumpOf<LoadSlotDataResponseDataSlot>(),
       {"extras_data", "is_last_free_spin", "number_of_free_spins_left", "free_spins_data", "bet",
        "is_free_spin", "total_free_spins_money_won", "from_ticket"}},
      {"SpinResponse", dumpOf<SpinResponse>(), {"status", "data"}},
      {"SpinResponseData", dumpOf<SpinResponseData>(), {"spin"}},
      {"SpinResponseDataSpin", dumpOf<SpinResponseDataSpin>(),
       {"userData", "levelData", "freeSpins", "buffsData", "bonusData"}},
      {"SpinResponseUserData", dumpOf<SpinResponseUserData>(),
       {"id", "phone_id", "fb_id", "money", "money_before", "money_to_add", "experience",
        "experience_total", "experience_total_before", "experience_before", "current_win", "level",
        "name", "current_level_number_of_buffs", "exp_percentage", "bonus_collect",
        "bonus_collect_next", "server_date", "bonus_times_collected", "rank_up", "rank_up_global",
        "previous_rank", "previous_rank_global", "rank", "rank_global"}},
      {"SpinResponseUserDataMoneyToAdd", dumpOf<SpinResponseUserDataMoneyToAdd>(), {"type", "coins"}},
      {"SpinResponseLevel", dumpOf<SpinResponseLevel>(),
       {"allLevels", "levelUp", "level_buff_unlock", "level_buff_to_catch",
        "level_buff_to_catch_prev", "level_current_buffs", "slotsUnlocked"}},
      {"SpinResponseLevelAllLevels", dumpOf<SpinResponseLevelAllLevels>(),
       {"level", "money_add", "rank", "rank_global"}},
      {"SpinResponseLevelBuffUnlock", dumpOf<SpinResponseLevelBuffUnlock>(),
       {"id", "percent_exp_needed", "level_to_unlock", "trigger_unlock", "active"}},
      {"SpinResponseLevelBuffToCatch", dumpOf<SpinResponseLevelBuffToCatch>(),
       {"id", "user_id", "buff_id", "buff_unlock_id", "level", "exp_percentage", "is_caught", "type",
        "value", "description", "value_description", "sub_type", "empty"}},
      {"SpinResponseLevelBuffCurrent", dumpOf<SpinResponseLevelBuffCurrent>(),
       {"id", "user_id", "buff_sub_type", "spins_left", "value"}},
      {"SpinResponseSlotsUnlocked", dumpOf<SpinResponseSlotsUnlocked>(), {"id", "name"}},
      {"SpinResponseBuffsData", dumpOf<SpinResponseBuffsData>(),
       {"coins", "multiplier", "next_win_multiplier", "extra_spins_for_buff", "is_having_effect"}},
      {"SpinResponseFreeSpin", dumpOf<SpinResponseFreeSpin>(),
       {"is_free_spin", "number_of_free_spins_left", "total_free_spins_money_won"}},
      {"LoadBonusDataResponse", dumpOf<LoadBonusDataResponse>(), {"status", "data"}},
      {"LoadBonusDataResponseData", dumpOf<LoadBonusDataResponseData>(),
       {"bonus_times_collected", "bonus_collect", "bonus_collect_next", "server_date"}},
      {"TakeBonusResponse", dumpOf<TakeBonusResponse>(), {"status", "data"}},
      {"TakeBonusResponseData", dumpOf<TakeBonusResponseData>(),
       {"bonus_last_collect", "bonus_next_collect", "bonus_times_collected", "bonus_data"}},
      {"TakeBonusResponseDataPrize", dumpOf<TakeBonusResponseDataPrize>(),
       {"bonus_cards", "bonus_type", "bonus_id"}},
      {"TakeBonusResponseDataPrizeCard", dumpOf<TakeBonusResponseDataPrizeCard>(),
       {"id", "type", "value", "value_pure", "description"}},
      {"CollectBonusResponse", dumpOf<CollectBonusResponse>(), {"status", "data"}},
      {"CollectBonusResponseData", dumpOf<CollectBonusResponseData>(),
       {"type", "message", "spinResponse", "bonusData", "data"}},
      {"CollectBonusResponseDataCards", dumpOf<CollectBonusResponseDataCards>(), {"bonusData"}},
      {"MessagesAvailableResponse", dumpOf<MessagesAvailableResponse>(), {"status", "data"}},
      {"MessagesAvailableResponseData", dumpOf<MessagesAvailableResponseData>(), {"messages"}},
      {"MessagesAvailableResponseDataMessage", dumpOf<MessagesAvailableResponseDataMessage>(),
       {"id", "type_id", "value_type_id", "user_id", "message", "message_value", "date_added"}},
      {"MessagesCollectResponse", dumpOf<MessagesCollectResponse>(), {"status", "data"}},
      {"MessagesCollectResponseData", dumpOf<MessagesCollectResponseData>(),
       {"collect", "value_type", "value"}},
      {"TicketsAvailableResponse", dumpOf<TicketsAvailableResponse>(), {"status", "data"}},
      {"TicketsAvailableResponseData", dumpOf<TicketsAvailableResponseData>(), {"tickets"}},
      {"TicketsAvailableResponseDataTickets", dumpOf<TicketsAvailableResponseDataTickets>(),
       {"ticket_id", "ticket_type_id", "level_of_purchase", "main_type", "main_value",
        "total_experience", "free_game_bet"}},
      {"TicketsUseResponse", dumpOf<TicketsUseResponse>(), {}},
      {"ShopAvailableResponse", dumpOf<ShopAvailableResponse>(), {"status", "data"}},
      {"ShopAvailableResponseData", dumpOf<ShopAvailableResponseData>(), {"items"}},
      {"ShopAvailableResponseDataItems", dumpOf<ShopAvailableResponseDataItems>(),
       {"id", "ad_type", "ticket_type_id", "type", "ad_unit_id", "is_available", "max_tickets_per",
        "value_show", "ticket_value", "collected_required_tickets", "total_collected_per",
        "number_of_days_to_count", "unlock_ticket_required", "unlock_limit",
        "unlock_limit_collected"}},
      {"ShopInsertRewardResponse", dumpOf<ShopInsertRewardResponse>(), {"status", "data"}},
      {"ShopInsertRewardResponseData", dumpOf<ShopInsertRewardResponseData>(),
       {"status_type", "allShopItems"}},
      {"AdViewStartResponse", dumpOf<AdViewStartResponse>(), {"status", "data"}},
      {"AdViewStartResponseData", dumpOf<AdViewStartResponseData>(), {"view_id", "seconds"}},
  };
  return cases;
}

}  // namespace

// Parses each default dump back and looks at its top level only. A nested record is seen here as
// an object that must not be null; its own keys are checked through its own row.
TEST(Records, EveryRecordWritesExactlyItsKeysWithTypedDefaults) {
  for (const auto& c : keyCases()) {
    SCOPED_TRACE(c.record);
    json j = json::parse(c.dumpDefault());
    // A record without keys must still come out as {} and not as null. ASSERT ends the whole test
    // at this point, since reading the items of something else would tell nothing useful.
    ASSERT_TRUE(j.is_object());
    std::set<std::string> got;
    for (auto& [key, value] : j.items()) {
      got.insert(key);
      // Defaults: texts "", numbers 0, flags false, lists empty; never null.
      EXPECT_FALSE(value.is_null()) << key;
      // The checks branch on the JSON type found, so they pin the default value but not which type
      // a key should have. A text default of "0" fails here, while a field changed from text to
      // number would still pass.
      if (value.is_string()) { EXPECT_EQ(value, "") << key; }
      if (value.is_number()) { EXPECT_EQ(value, 0) << key; }
      if (value.is_boolean()) { EXPECT_EQ(value, false) << key; }
      if (value.is_array()) { EXPECT_TRUE(value.empty()) << key; }
    }
    // Comparing whole sets catches both directions: a key the record no longer writes and a key
    // that is not in the row.
    EXPECT_EQ(got, std::set<std::string>(c.keys.begin(), c.keys.end()));
  }
}

// Pins the JSON type of chosen fields, which the key table leaves open.
TEST(Records, FieldTypesOnTheWire) {
  SpinRequest spin;
  spin.bet = 5'000'000'000;  // beyond int32
  spin.is_free_spin = true;
  spin.extras_data = "[[1,2],[3,4]]";
  json j = json::parse(toJson(spin));
  // Cut to 32 bits, 5000000000 would come back as 705032704, so this fails if the field or its
  // writer is narrowed.
  EXPECT_EQ(j["bet"].get<std::int64_t>(), 5'000'000'000);
  EXPECT_TRUE(j["is_free_spin"].is_boolean());
  EXPECT_EQ(j["extras_data"], "[[1,2],[3,4]]");  // opaque text, not nested JSON
  // The field was never set, so this shows that a default amount goes out as the integer 0, not as
  // 0.0 or "0".
  EXPECT_TRUE(j["money"].is_number_integer());

  // Device sign-in: Facebook texts travel as empty strings, never null or missing.
  LoginRequest login;
  login.phone_id = "dev-1";
  j = json::parse(toJson(login));
  // On a non-const json, operator[] inserts null for a key that is not there. A missing key and a
  // null one therefore both fail the comparison with "" instead of throwing.
  EXPECT_EQ(j["fb_id"], "");
  EXPECT_EQ(j["fb_email"], "");
  EXPECT_EQ(j["fb_birthday"], "");

  // Nested records are objects, lists arrays.
  j = json::parse(toJson(SpinResponse{}));
  EXPECT_TRUE(j["status"].is_string());
  // A list with no elements must still be written as [], so the type is right even for a default
  // reply.
  EXPECT_TRUE(j["data"]["spin"]["userData"]["money_to_add"].is_array());
  EXPECT_TRUE(j["data"]["spin"]["levelData"].is_object());
}

// The type of status belongs to each record, and the reader converts in neither direction: 200 is
// refused where text is declared, and "200" where a number is. Changing a status field's type
// changes which replies are accepted.
TEST(Records, StatusIsNumberInFourRepliesAndTextElsewhere) {
  MessagesAvailableResponse messages;
  TicketsAvailableResponse tickets;
  ShopAvailableResponse shop;
  ShopInsertRewardResponse reward;
  EXPECT_TRUE(fromJson(R"({"status":200,"data":{"messages":[]}})", messages));
  EXPECT_TRUE(fromJson(R"({"status":200,"data":{"tickets":[]}})", tickets));
  EXPECT_TRUE(fromJson(R"({"status":200,"data":{"items":[]}})", shop));
  EXPECT_TRUE(fromJson(R"({"status":200,"data":{"status_type":"x","allShopItems":[]}})", reward));
  EXPECT_EQ(messages.status, 200);
  EXPECT_EQ(tickets.status, 200);
  EXPECT_EQ(shop.status, 200);
  EXPECT_EQ(reward.status, 200);
  EXPECT_TRUE(json::parse(toJson(shop))["status"].is_number_integer());

  // The error argument is optional; the calls above leave it out and rely on the return value
  // alone.
  std::string error;
  EXPECT_FALSE(fromJson(R"({"status":"200"})", tickets, &error));
  EXPECT_NE(error.find("status"), std::string::npos) << error;

  LoginResponse login;
  EXPECT_TRUE(fromJson(R"({"status":"200"})", login));
  EXPECT_EQ(login.status, "200");
  // The string still holds the message from the failed tickets call. Comparing the whole text
  // shows that a new failure replaces the old message and does not append to it.
  EXPECT_FALSE(fromJson(R"({"status":200})", login, &error));
  EXPECT_EQ(error, "LoginResponse: at status: expected text, got number");
}

TEST(Records, AbsentKeysKeepDefaultsUnknownKeysIgnoredNullIsAbsent) {
  SpinResponse spin;
  // Covers several cases in one reply: unknown keys at the top level and deep inside, a null for a
  // text field, and objects with only some of their keys. ASSERT is used because the checks below
  // mean nothing if reading failed.
  ASSERT_TRUE(fromJson(R"({"status":"200","extra":{"deep":[1,2]},
      "data":{"spin":{"userData":{"money":"1500","level":3,"future_field":true,"name":null},
      "freeSpins":{"number_of_free_spins_left":4}}}})",
                       spin));
  EXPECT_EQ(spin.status, "200");
  EXPECT_EQ(spin.data.spin.userData.money, "1500");
  EXPECT_EQ(spin.data.spin.userData.level, 3);
  // The key was present with null. Read as a value it would be a type mismatch for a text field;
  // treated as absent, it leaves the default.
  EXPECT_EQ(spin.data.spin.userData.name, "");
  EXPECT_EQ(spin.data.spin.userData.money_before, "");
  EXPECT_EQ(spin.data.spin.freeSpins.number_of_free_spins_left, 4);
  EXPECT_EQ(spin.data.spin.freeSpins.total_free_spins_money_won, 0);
  // The reply has no levelData object at all, so the whole nested record keeps its defaults, not
  // just single fields.
  EXPECT_FALSE(spin.data.spin.levelData.levelUp);
  EXPECT_TRUE(spin.data.spin.bonusData.empty());

  // This record declares no keys, so whatever the object contains is unknown and ignored, and
  // reading still succeeds.
  TicketsUseResponse used;
  EXPECT_TRUE(fromJson(R"({"anything":1})", used));
}

// Fills nested objects, lists and large numbers, then writes, reads and writes again.
TEST(Records, FullSpinReplyRoundTrips) {
  SpinResponse in;
  in.status = "200";
  auto& u = in.data.spin.userData;
  u.id = 7;
  u.money = "123456789012";
  u.money_to_add = {{"level", 5000}, {"buff", 250}};
  u.current_win = 9'000'000'000;
  u.rank_up = true;
  u.rank = "Gold";
  auto& l = in.data.spin.levelData;
  l.levelUp = true;
  // The braces here and below fill members by position, in declaration order. Reordering members
  // of the same type would still compile but put these values in other fields.
  l.allLevels = {{1, 0, "Bronze", "B"}, {2, 1000, "Silver", "S"}};
  l.level_buff_to_catch = {{1, 7, 3, 2, 2, 40, 0, 1, 5, "x2 wins", "x2", 1, false}};
  l.slotsUnlocked = {{4, "Jade"}};
  // In this record is_free_spin is a number, so 1 is given; in SpinRequest the key of the same
  // name is a true/false value.
  in.data.spin.freeSpins = {1, 3, 420};
  in.data.spin.buffsData.is_having_effect = true;
  in.data.spin.bonusData = {{11, 2, "500", "500", "Coins"}};

  SpinResponse out;
  std::string error;
  ASSERT_TRUE(fromJson(toJson(in), out, &error)) << error;
  // Comparing the two texts covers every written field without needing operator== on the records.
  // A field that both writer and reader skipped would go unnoticed, which is why some members of
  // out are also checked directly.
  EXPECT_EQ(toJson(out), toJson(in));
  EXPECT_EQ(out.data.spin.userData.money_to_add[1].type, "buff");
  EXPECT_EQ(out.data.spin.levelData.level_buff_to_catch[0].description, "x2 wins");

  CollectBonusResponse bonus;
  // Puts a complete spin reply inside another reply, so the same record must read and write
  // correctly at a deeper level as well as at the root.
  bonus.data.spinResponse = in;
  bonus.data.bonusData = in.data.spin.bonusData;
  CollectBonusResponse bonusBack;
  ASSERT_TRUE(fromJson(toJson(bonus), bonusBack));
  EXPECT_EQ(bonusBack.data.spinResponse.data.spin.userData.current_win, 9'000'000'000);
  // at(0) throws on an empty list, so a lost list fails the test instead of reading out of bounds.
  EXPECT_EQ(bonusBack.data.bonusData.at(0).id, 11);
}

// toJson writes its text directly; it must be byte for byte the dump of the record's nlohmann
// value (what the writer replaced): key order, numbers at their limits, every kind of text.
TEST(Records, TextWriterMatchesTheDumpOfTheValue) {
  // Produces the reference text through the library's own conversion. json keeps object keys
  // sorted by default, so the order toJson has to match is alphabetical, not the order of
  // declaration.
  auto dumped = [](const auto& record) {
    json j = record;
    // The arguments ask for compact output, non-ASCII characters left as they are, and invalid
    // UTF-8 replaced by U+FFFD. With the default error handler, dump would throw on the broken
    // texts below.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  // Each text aims at one escaping rule: quotes and backslashes, short escapes such as \n, other
  // control characters, two- to four-byte UTF-8, stray bytes, and a sequence cut off before its
  // last byte. The NUL text needs its explicit length of 8, because a plain literal would end at
  // "nul". The slash in "</script>" must stay unescaped.
  const std::vector<std::string> texts = {
      "", "plain", "quote \" and \\ backslash", "line\nbreak\ttab\r", std::string("nul\0byte", 8),
      "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb0", "bad \xff\xfe utf-8", "cut \xe2\x82",
      "</script>", "{\"json\":[1]}", "back\\slash only"};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    SpinResponse r;
    r.status = text;
    auto& u = r.data.spin.userData;
    u.name = text;
    // INT64_MIN has no positive counterpart in int64, so a writer that negates first and then
    // prints digits would overflow here.
    u.money_to_add = {{text, INT64_MIN}, {"buff", INT64_MAX}};
    u.id = INT32_MIN;
    u.level = INT32_MAX;
    u.rank_up = true;
    r.data.spin.levelData.allLevels = {{1, -5, text, "B"}};
    r.data.spin.bonusData = {{11, 2, text, "500", "Coins"}};
    EXPECT_EQ(toJson(r), dumped(r));
    // Repeats the text in a flat request, so the match is not shown for nested replies alone.
    LoginRequest login;
    login.phone_id = text;
    EXPECT_EQ(toJson(login), dumped(login));
  }
  // The loop above always fills some lists, so default records are compared too; they bring in
  // empty lists and empty texts.
  EXPECT_EQ(toJson(SpinResponse{}), dumped(SpinResponse{}));
  EXPECT_EQ(toJson(SlotListResponse{}), dumped(SlotListResponse{}));
}

// Each bad reply must give false, one exact message, and a target that is unchanged. The message
// names the record, then the path to the field, with dots between members and zero-based indexes
// for lists.
TEST(Records, WrongTypesFailClearlyAndLeaveTheTargetUntouched) {
  struct Case {
    const char* text;
    const char* error;
  };
  // In the allLevels row the first element is valid and the second holds 2.5, so the path must say
  // [1]. 4294967296 is 2 to the power 32 and would wrap to 0 in an int32, so the range has to be
  // checked before narrowing. A failure at the root has no "at" part, and text that does not parse
  // gives one fixed message, whether it is HTML, cut short or empty.
  const Case cases[] = {
      {R"({"status":"200","data":{"spin":{"userData":{"level":"3"}}}})",
       "SpinResponse: at data.spin.userData.level: expected int32, got string"},
      {R"({"data":{"spin":{"userData":{"money":1500}}}})",
       "SpinResponse: at data.spin.userData.money: expected text, got number"},
      {R"({"data":{"spin":{"levelData":{"levelUp":1}}}})",
       "SpinResponse: at data.spin.levelData.levelUp: expected true/false, got number"},
      {R"({"data":{"spin":{"levelData":{"allLevels":[{"level":1},{"level":2.5}]}}}})",
       "SpinResponse: at data.spin.levelData.allLevels[1].level: expected int32, got a fraction"},
      {R"({"data":{"spin":{"userData":{"level":4294967296}}}})",
       "SpinResponse: at data.spin.userData.level: out of range for int32"},
      {R"({"data":{"spin":{"bonusData":{"id":1}}}})",
       "SpinResponse: at data.spin.bonusData: expected a list, got object"},
      {R"({"data":[]})", "SpinResponse: at data: expected an object, got array"},
      {R"([1,2])", "SpinResponse: expected an object, got array"},
      {R"(<html>502 Bad Gateway</html>)", "SpinResponse: reply is not valid JSON"},
      {R"({"status":"200")", "SpinResponse: reply is not valid JSON"},
      {"", "SpinResponse: reply is not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SpinResponse target;
    // The first row has a valid status next to a bad level. A reader that stored fields in the
    // target as it went could replace "kept" before reaching the error, so values may only be
    // handed over once the whole reply has been read.
    target.status = "kept";
    std::string error;
    EXPECT_FALSE(fromJson(c.text, target, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(target.status, "kept");
  }
  // int64 fields take the whole range, and a whole number written as 5.0 is still 5.
  SpinResponseFreeSpin free;
  // The large value is the int64 maximum. It must not pass through a double, which would round it
  // up to 9223372036854775808.
  EXPECT_TRUE(fromJson(R"({"total_free_spins_money_won":9223372036854775807,"is_free_spin":1.0})", free));
  EXPECT_EQ(free.total_free_spins_money_won, 9223372036854775807LL);
  EXPECT_EQ(free.is_free_spin, 1);
  // One above the maximum must be refused; a plain cast to a signed type would turn it into the
  // lowest negative value.
  EXPECT_FALSE(fromJson(R"({"total_free_spins_money_won":9223372036854775808})", free));
}

// The fields hold text, and the accessors turn it into numbers. Bad or empty text gives 0, so a
// caller cannot tell it from a real "0" without looking at the field itself.
TEST(Records, SlotResponseAccessorsParseTheirTexts) {
  SlotResponse slot;
  slot.id = "12";
  // Blanks around the digits are ignored.
  slot.level = " 25 ";
  slot.is_new = "1";
  slot.comming_soon = "0";
  slot.comming_soon_negate = "abc";
  slot.comming_soon_b = "";
  // Above the int32 range, so this accessor has to return a 64-bit value, and the parsing behind
  // it must be 64-bit too.
  slot.experience = "8000000000";
  EXPECT_EQ(slot.getId(), 12);
  EXPECT_EQ(slot.getLevel(), 25);
  EXPECT_EQ(slot.getIsNew(), 1);
  EXPECT_EQ(slot.getCommingSoon(), 0);
  EXPECT_EQ(slot.getCommingSoonNegate(), 0);  // not a number reads as 0
  EXPECT_EQ(slot.getCommingSoonB(), 0);
  EXPECT_EQ(slot.getExperience(), 8'000'000'000);
}

TEST(TextNumbers, InvariantIntegerParsing) {
  struct Case {
    const char* text;
    // An empty optional means the text is not a valid number, which keeps it apart from a parsed
    // 0. In the rows below, {} stands for that empty result.
    std::optional<std::int64_t> value;
  };
  // The whole text must be one number: at most one sign, then digits, with blanks allowed only
  // around it. "12a" is refused and not read as 12, and "1,000" and "1.5" fail on their
  // separators. The last two rows sit on either side of the int64 limit.
  const Case cases[] = {
      {"0", 0},        {"1500", 1500},  {"-42", -42},   {"+7", 7},
      {"  9 ", 9},     {"", {}},        {" ", {}},      {"1,000", {}},
      {"1.5", {}},     {"12a", {}},     {"+-1", {}},    {"--1", {}},
      {"9223372036854775807", 9223372036854775807LL},   {"9223372036854775808", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(textnum::parseInt64(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(textnum::parseInt32("2147483647"), 2147483647);
  // Valid digits, but one above the int32 maximum: the result is empty, neither wrapped nor
  // clamped.
  EXPECT_EQ(textnum::parseInt32("2147483648"), std::nullopt);
  // Unlike the parse functions, toInt64 hides the failure and returns 0, the same result the
  // SlotResponse accessors give for such text.
  EXPECT_EQ(textnum::toInt64("nope"), 0);
}
