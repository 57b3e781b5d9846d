/*
 * Pins down the JSON form of the roulette records: key order, defaults, number ranges and error
 * texts. Records go through toJson and fromJson in both directions, and literal texts are used as
 * well, so that a mistake shared by writer and reader still shows. A failed parse must report the
 * path to the bad field and leave the caller's record as it was, while a successful one replaces
 * the record completely.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocol/RouletteRecords.hpp"

using nlohmann::ordered_json;

namespace {
// Returns the top-level keys in the order they stand in the text. This needs ordered_json, because
// the library's plain json type sorts its keys and would hide a change of order.
std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  const ordered_json value = ordered_json::parse(text);
  for (const auto& item : value.items()) keys.push_back(item.key());
  return keys;
}
}  // namespace

TEST(RouletteRecords, EveryKeyIsWrittenInOrderAlsoAtItsDefault) {
  // A default record must still write its full set of keys, so empty lists and maps are not
  // skipped.
  EXPECT_EQ(keysOf(toJson(RouletteSendSocketData{})),
            (std::vector<std::string>{"ElapsedTime", "Angle", "ActiveUsers", "RoundType", "RoundMessage",
                                      "MessageType", "RouletteId", "TimeInterval", "RouletteNumber",
                                      "CallbackMessage", "PlaceBetStatus", "CallbackType", "Seeds", "WinHistory",
                                      "CurrentBetsUsersTop10HighestBet", "CurrentBetsUsersTop10Winners",
                                      "CurrentBetsUsers"}));
  EXPECT_EQ(keysOf(toJson(RouletteSendSocketDataUsers{})),
            (std::vector<std::string>{"UserId", "UserName", "Level", "Rank", "RankGlobal", "BetAmount", "BetWin"}));
  EXPECT_EQ(toJson(RouletteBetsData{}), R"({"UserId":0,"bets":{},"ReceiveType":1})");
}

TEST(RouletteRecords, AbsentKeysKeepTheirDefaults) {
  RouletteSendSocketData data;
  data.ActiveUsers = 99;  // overwritten: a parse starts from a fresh record
  ASSERT_TRUE(fromJson("{}", data));
  EXPECT_EQ(data.ActiveUsers, 0);
  EXPECT_EQ(data.RoundType, 1);
  EXPECT_EQ(data.MessageType, 1);
  EXPECT_EQ(data.RouletteId, -1);
  EXPECT_EQ(data.RouletteNumber, -1);
  EXPECT_EQ(data.CallbackType, 0);
  EXPECT_EQ(data.TimeInterval, 0.0f);
  EXPECT_EQ(data.Seeds, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_TRUE(data.WinHistory.empty());
  EXPECT_TRUE(data.CurrentBetsUsers.empty());

  // null counts as absent; unknown keys are ignored.
  ASSERT_TRUE(fromJson(R"({"RoundType":null,"Extra":[1,2],"RouletteNumber":7})", data));
  EXPECT_EQ(data.RoundType, 1);
  EXPECT_EQ(data.RouletteNumber, 7);

  RouletteBetsData bets;
  ASSERT_TRUE(fromJson(R"({"UserId":12})", bets));
  EXPECT_EQ(bets.UserId, 12);
  EXPECT_TRUE(bets.bets.empty());
  EXPECT_EQ(bets.ReceiveType, 1);
}

TEST(RouletteRecords, ReadsAHandWrittenBroadcastWithItsMapsInTextOrder) {
  const char* text = R"({
    "RoundType": 2, "TimeInterval": 12.5, "RouletteNumber": 17, "ActiveUsers": 3, "MessageType": 0,
    "Seeds": [4, -9], "WinHistory": [0, 32, 17],
    "CurrentBetsUsersTop10HighestBet": {
      "42": {"UserId": 42, "Rank": "Gold", "RankGlobal": "7", "BetAmount": 9000000000},
      "7":  {"UserId": 7, "BetAmount": 500}
    },
    "CurrentBetsUsersTop10Winners": {},
    "CurrentBetsUsers": {"7": {"UserId": 7, "BetAmount": 500, "BetWin": 0},
                         "42": {"UserId": 42, "BetAmount": 9000000000, "BetWin": 18000000000}}
  })";
  RouletteSendSocketData data;
  std::string error;
  ASSERT_TRUE(fromJson(text, data, &error)) << error;
  EXPECT_EQ(data.RoundType, 2);
  EXPECT_FLOAT_EQ(data.TimeInterval, 12.5f);
  EXPECT_EQ(data.Seeds, (std::array<std::int32_t, 2>{4, -9}));
  EXPECT_EQ(data.WinHistory, (std::vector<std::int32_t>{0, 32, 17}));
  ASSERT_EQ(data.CurrentBetsUsersTop10HighestBet.size(), 2u);
  // The maps are kept as sequences of id and entry pairs, so [0] is a position and not a player
  // id. The text lists 42 before 7, and sorting by number would swap them.
  EXPECT_EQ(data.CurrentBetsUsersTop10HighestBet[0].first, 42);  // text order, not key order
  EXPECT_EQ(data.CurrentBetsUsersTop10HighestBet[0].second.BetAmount, 9000000000);
  EXPECT_EQ(data.CurrentBetsUsersTop10HighestBet[0].second.Rank, "Gold");
  EXPECT_EQ(data.CurrentBetsUsersTop10HighestBet[1].first, 7);
  // The lookup goes by player id wherever the entry stands, and an id that is not in the list,
  // such as 8 below, gives null.
  const auto* me = findRouletteUser(data.CurrentBetsUsers, 42);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->BetWin, 18000000000);
  EXPECT_EQ(findRouletteUser(data.CurrentBetsUsers, 8), nullptr);
}

TEST(RouletteRecords, WriteThenReadKeepsEveryField) {
  // The fields get values that differ from the defaults, so one that the reader skips falls back
  // to its default and changes the second text. Even RouletteNumber 0 serves here, since its
  // default is -1.
  RouletteSendSocketData data;
  data.ElapsedTime = 1.25;
  data.Angle = 0.1f;
  data.ActiveUsers = 1000;
  data.RoundType = 3;
  data.RoundMessage = "Winners";
  data.MessageType = 2;
  data.RouletteId = 77;
  data.TimeInterval = 0.3f;
  data.RouletteNumber = 0;
  data.CallbackMessage = "x";
  data.PlaceBetStatus = "Bet placed";
  data.CallbackType = 5;
  data.Seeds = {1, 2};
  data.WinHistory = {5, 0};
  RouletteSendSocketDataUsers user{100, "ann", 3, "Rookie", "12", 10, 360};
  // Ids 100 and 9 are out of numeric order to show that the order survives. The second entry is a
  // default one, so its key 9 comes from the pair and not from the entry's own UserId.
  data.CurrentBetsUsers = {{100, user}, {9, RouletteSendSocketDataUsers{}}};
  data.CurrentBetsUsersTop10Winners = {{100, user}};

  std::string text = toJson(data);
  EXPECT_NE(text.find(R"("TimeInterval":0.3,)"), std::string::npos) << text;  // floats in short form
  EXPECT_NE(text.find(R"("CurrentBetsUsers":{"100":{"UserId":100,)"), std::string::npos) << text;
  RouletteSendSocketData back;
  ASSERT_TRUE(fromJson(text, back));
  // Comparing texts covers the written fields at once, including the floats: 0.1f and 0.3f must
  // read back to values that print the same way.
  EXPECT_EQ(toJson(back), text);
  ASSERT_EQ(back.CurrentBetsUsers.size(), 2u);
  EXPECT_EQ(back.CurrentBetsUsers[1].first, 9);
  EXPECT_EQ(back.CurrentBetsUsersTop10Winners[0].second.BetWin, 360);

  // The second amount is the largest int64; passing it through a double on the way would change
  // it.
  RouletteBetsData bets{12, {{"SingleNumber_17", 100}, {"Red_-1", 9223372036854775807}}, 1};
  RouletteBetsData betsBack;
  ASSERT_TRUE(fromJson(toJson(bets), betsBack));
  EXPECT_EQ(betsBack.UserId, 12);
  EXPECT_EQ(betsBack.bets, bets.bets);
}

// A player entry is written by hand (once per bettor and phase change): the same text as the
// entry inside a broadcast's map, which the JSON library writes, also for texts that need escapes.
TEST(RouletteRecords, APlayerEntryAloneIsTheTextOfTheSameEntryInAMap) {
  // The cases cover a default entry, an ordinary one, the extremes of int32 and int64, and texts
  // with quotes, control characters and bytes that are not valid UTF-8, which both writers must
  // treat alike. The lowest values are written as subtractions because 9223372036854775808 alone
  // does not fit in int64.
  const std::vector<RouletteSendSocketDataUsers> cases = {
      {},
      {100, "Player 100", 3, "Rookie", "12", 10, 360},
      {-2147483647 - 1, "", -1, "", "", -9223372036854775807 - 1, 9223372036854775807},
      {7, "a \"quote\" \\ back\nline\t\x01", 2, "R\u00e9ka", "\xff\xfe", 1, 0},
  };
  for (const auto& user : cases) {
    RouletteSendSocketData data;
    data.CurrentBetsUsers = {{user.UserId, user}};
    const std::string map = toJson(data);
    const std::string key = "\"CurrentBetsUsers\":{\"" + std::to_string(user.UserId) + "\":";
    const auto at = map.find(key);
    ASSERT_NE(at, std::string::npos) << map;
    // CurrentBetsUsers is the last key, so the text after the entry is just two closing braces,
    // one for the map and one for the record. The length leaves them out: in a text of 500
    // characters with the entry starting at 400, it is 500 - 2 - 400 = 98.
    EXPECT_EQ(map.substr(at + key.size(), map.size() - 2 - at - key.size()), toJson(user)) << user.UserName;
  }
}

TEST(RouletteRecords, MalformedTextFailsNamingTheFieldAndLeavesTheRecord) {
  struct Case {
    const char* text;
    const char* errorPart;
  };
  // The cases go from broken syntax over a wrong outer shape to single fields. 2147483648 and
  // 9223372036854775808 are each one above the largest value of their type. 1e30 is a whole number
  // and so fails on range, while 2.5 fails as a fraction.
  const Case betCases[] = {
      {"", "not valid JSON"},
      {"not json", "not valid JSON"},
      {R"({"UserId":1} trailing)", "not valid JSON"},
      {R"({"UserId":1}{})", "not valid JSON"},
      {R"({"UserId":1,"bets":{"Red_-1":)", "not valid JSON"},
      {"[1,2]", "expected an object"},
      {R"({"UserId":"1"})", "at UserId: expected int32"},
      {R"({"UserId":2147483648})", "at UserId: out of range for int32"},
      {R"({"bets":[]})", "at bets: expected an object"},
      {R"({"bets":{"Red_-1":9223372036854775808}})", "at bets.Red_-1: out of range for int64"},
      {R"({"bets":{"Red_-1":1e30}})", "at bets.Red_-1: out of range for int64"},
      {R"({"bets":{"Red_-1":2.5}})", "at bets.Red_-1: expected int64, got a fraction"},
      {R"({"bets":{"Red_-1":"100"}})", "at bets.Red_-1: expected int64"},
  };
  for (const auto& c : betCases) {
    // The record is filled beforehand, so a parser that wrote fields before finding the error
    // would be caught, for example by UserId 1 from the text that breaks off inside bets.
    RouletteBetsData bets{5, {{"Odd_-1", 3}}, 1};
    std::string error;
    EXPECT_FALSE(fromJson(c.text, bets, &error)) << c.text;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
    // With a start position of 0, rfind can match only at the beginning, so this tests that the
    // message starts with the record's name.
    EXPECT_EQ(error.rfind("RouletteBetsData: ", 0), 0u) << error;
    EXPECT_EQ(bets.UserId, 5);
    EXPECT_EQ(bets.bets.at("Odd_-1"), 3);
  }

  // The path in the message uses brackets for a list index and dots for map keys and nested
  // fields. 1e300 is a valid double but far above the largest float, about 3.4e38.
  const Case dataCases[] = {
      {R"({"Seeds":[1]})", "at Seeds: expected a list of 2 numbers"},
      {R"({"WinHistory":[1,"2"]})", "at WinHistory[1]: expected int32"},
      {R"({"CurrentBetsUsers":{"abc":{}}})", "at CurrentBetsUsers.abc: player id"},
      {R"({"CurrentBetsUsers":{"3":{"BetWin":true}}})", "at CurrentBetsUsers.3.BetWin: expected int64"},
      {R"({"TimeInterval":"5"})", "at TimeInterval: expected a number"},
      {R"({"TimeInterval":1e300})", "at TimeInterval: out of range for float"},
  };
  for (const auto& c : dataCases) {
    RouletteSendSocketData data;
    // 3 differs from the default of 1, so a record that was reset by the failed parse would show
    // as well.
    data.RoundType = 3;
    std::string error;
    EXPECT_FALSE(fromJson(c.text, data, &error)) << c.text;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(data.RoundType, 3);
  }
  // Trailing white space is not garbage.
  RouletteBetsData bets;
  EXPECT_TRUE(fromJson("{\"UserId\":4}\n  ", bets));
}
