// Messages of the roulette socket ("/ws/roulette"). Field names are the JSON keys (PascalCase).
//
// RouletteSendSocketData: the server's message, one UTF-8 JSON text per WebSocket message, pushed
// at every change of the round (CallbackType 0) and in answer to a bet (CallbackType 5).
// RouletteBetsData: the player's bets of one round, sent as one binary frame holding UTF-8 JSON.
// The server takes bets only on a socket whose upgrade request carried the REST API's "Token"
// and "Authorization" headers, and only for the account that device signed in to.
//
// Codec rules (the same as the REST records): toJson writes every field, also at its default;
// fromJson reads a fresh record from one JSON object and nothing after it: absent keys and null
// values keep the default below, unknown keys are ignored, and a present key of the wrong type,
// an out-of-range number, a player-map key that is not a decimal int32 or a `Seeds` list that
// is not two numbers fails the whole parse. On failure `out` is untouched and `error` (when
// given) names the record, the field path and the reason, e.g.
//   "RouletteBetsData: at bets.Red_-1: out of range for int64".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One player's line in the round's maps.
struct RouletteSendSocketDataUsers {
  std::int32_t UserId = 0;
  std::string UserName;
  std::int32_t Level = 0;
  std::string Rank;
  std::string RankGlobal;
  std::int64_t BetAmount = 0;  // total stake of the player in the round
  std::int64_t BetWin = 0;     // total win of the player in the round (stakes returned included)
};

// A JSON object keyed by player id in decimal text. Kept in the order of the text (and written
// in the order of the list), so a top-10 map travels ranked.
using RouletteUsersMap = std::vector<std::pair<std::int32_t, RouletteSendSocketDataUsers>>;

// The entry for `userId`, or nullptr.
const RouletteSendSocketDataUsers* findRouletteUser(const RouletteUsersMap& users, std::int32_t userId);

struct RouletteSendSocketData {
  double ElapsedTime = 0;
  float Angle = 0;
  std::int32_t ActiveUsers = 0;          // players at the table
  std::int32_t RoundType = 1;            // 1 place bets, 2 no more bets, 3 winners
  std::string RoundMessage;
  std::int32_t MessageType = 1;          // 1: the win history is not to be redrawn
  std::int32_t RouletteId = -1;
  float TimeInterval = 0;                // seconds left in the current phase
  std::int32_t RouletteNumber = -1;      // winning number 0..36, from phase 2 on
  std::string CallbackMessage;
  std::string PlaceBetStatus;            // answer to a bet (CallbackType 5)
  std::int32_t CallbackType = 0;         // 0 round broadcast, 5 bet answer, other: player count only
  std::array<std::int32_t, 2> Seeds{0, 0};
  std::vector<std::int32_t> WinHistory;  // oldest first; the last is the current round's number
  RouletteUsersMap CurrentBetsUsersTop10HighestBet;
  RouletteUsersMap CurrentBetsUsersTop10Winners;
  RouletteUsersMap CurrentBetsUsers;
};

inline constexpr std::int32_t kRouletteCallbackBroadcast = 0;
inline constexpr std::int32_t kRouletteCallbackPlaceBet = 5;

// Written with the keys in this order: UserId, bets, ReceiveType.
struct RouletteBetsData {
  std::int32_t UserId = 0;
  std::map<std::string, std::int64_t> bets;  // bet key (RouletteBet.hpp) -> coins on it
  std::int32_t ReceiveType = 1;
};

std::string toJson(const RouletteSendSocketDataUsers& record);
std::string toJson(const RouletteSendSocketData& record);
std::string toJson(const RouletteBetsData& record);
bool fromJson(std::string_view text, RouletteSendSocketDataUsers& out, std::string* error = nullptr);
bool fromJson(std::string_view text, RouletteSendSocketData& out, std::string* error = nullptr);
bool fromJson(std::string_view text, RouletteBetsData& out, std::string* error = nullptr);
