// RouletteRules: what a European table pays and which bet maps it accepts. Pure functions.
//
// Payouts (coins returned per coin staked, the stake included): a straight bet 36 (35:1), a
// dozen or a column (Row1_3to36: 3, 6, ... 36; Row2_2to35: 2, 5, ... 35; Row3_1to34: 1, 4, ...
// 34) 3 (2:1), low/high, even/odd, red/black 2 (1:1); 0 loses every outside bet.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/RouletteBet.hpp"

namespace orvanta::server::roulette {

// Coins returned per coin staked on `key` when `number` wins (0 for a losing bet).
std::int64_t returnFactor(const RouletteBet::Key& key, std::int32_t number);

// What `stake` coins on `key` bring back when `number` wins (never overflows: stakes are
// bounded by kMaxStake).
std::int64_t returnOf(const RouletteBet::Key& key, std::int64_t stake, std::int32_t number);

// The largest stake on one key, so that a straight win (36 x) cannot overflow, and the largest
// number of keys in one map.
inline constexpr std::int64_t kMaxStake = INT64_MAX / 64;
inline constexpr std::size_t kMaxBetKeys = 256;

struct BetCheck {
  std::int64_t total = 0;  // the sum of the stakes (set when ok)
  std::string refusal;     // empty when the map is acceptable
  bool ok() const { return refusal.empty(); }
};

// Every key must be a known bet key, every stake positive and at most kMaxStake, the map not
// empty and not above kMaxBetKeys keys. The refusal names the first fault.
BetCheck checkBets(const std::map<std::string, std::int64_t>& bets);

// What a whole map returns when `number` wins. The keys must have passed checkBets.
std::int64_t returnOfMap(const std::map<std::string, std::int64_t>& bets, std::int32_t number);

}  // namespace orvanta::server::roulette
