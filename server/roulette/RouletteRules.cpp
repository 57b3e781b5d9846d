/*
 * Decides which bet maps are acceptable and what they return for a winning number. checkBets()
 * runs first; its limit on each stake is what lets returnOf() multiply without an overflow check.
 */
#include "server/roulette/RouletteRules.hpp"

namespace orvanta::server::roulette {

using RouletteBet::Type;

// A number outside the wheel returns 0 for every key. For 17, Row2_2to35 gives 3 because 17 % 3 is
// 2, and Low_1to18 and Odd give 2 each.
std::int64_t returnFactor(const RouletteBet::Key& key, std::int32_t n) {
  if (n < 0 || n > RouletteBet::kHighestNumber) return 0;
  if (key.type == Type::SingleNumber) return key.number == n ? 36 : 0;
  // Must precede the switch: 0 would otherwise pass the tests for Row1_3to36, Dozen1_1to12,
  // Low_1to18 and Even.
  if (n == 0) return 0;
  switch (key.type) {
    case Type::Row1_3to36: return n % 3 == 0 ? 3 : 0;
    case Type::Row2_2to35: return n % 3 == 2 ? 3 : 0;
    case Type::Row3_1to34: return n % 3 == 1 ? 3 : 0;
    case Type::Dozen1_1to12: return n <= 12 ? 3 : 0;
    case Type::Dozen2_13to24: return n >= 13 && n <= 24 ? 3 : 0;
    case Type::Dozen3_25to36: return n >= 25 ? 3 : 0;
    case Type::Low_1to18: return n <= 18 ? 2 : 0;
    case Type::High_19to36: return n >= 19 ? 2 : 0;
    case Type::Even: return n % 2 == 0 ? 2 : 0;
    case Type::Odd: return n % 2 == 1 ? 2 : 0;
    case Type::Red: return RouletteBet::isRedNumber(n) ? 2 : 0;
    case Type::Black: return RouletteBet::isBlackNumber(n) ? 2 : 0;
    case Type::SingleNumber: break;
  }
  return 0;
}

std::int64_t returnOf(const RouletteBet::Key& key, std::int64_t stake, std::int32_t number) {
  return stake * returnFactor(key, number);
}

// Stops at the first fault in the map's key order. A refused map keeps a total of 0, so read ok()
// before total.
BetCheck checkBets(const std::map<std::string, std::int64_t>& bets) {
  BetCheck check;
  if (bets.empty()) {
    check.refusal = "there are no chips in the bet";
    return check;
  }
  if (bets.size() > kMaxBetKeys) {
    check.refusal = "too many bets (" + std::to_string(bets.size()) + ", at most " +
                    std::to_string(kMaxBetKeys) + ")";
    return check;
  }
  std::int64_t total = 0;
  for (const auto& [key, stake] : bets) {
    if (!RouletteBet::parseBetKey(key)) {
      check.refusal = "unknown bet " + key;
      return check;
    }
    if (stake <= 0) {
      check.refusal = "the stake on " + key + " must be positive";
      return check;
    }
    if (stake > kMaxStake) {
      check.refusal = "the stake on " + key + " is too large";
      return check;
    }
    // The limit per stake does not bound the sum: it is a 64th of the largest amount, and up to
    // 256 keys are allowed.
    if (__builtin_add_overflow(total, stake, &total)) {
      check.refusal = "the stakes add up beyond the largest amount";
      return check;
    }
  }
  check.total = total;
  return check;
}

// With 10 on Row2_2to35 and 5 on Low_1to18, number 17 returns 10 x 3 + 5 x 2 = 40.
std::int64_t returnOfMap(const std::map<std::string, std::int64_t>& bets, std::int32_t number) {
  std::int64_t sum = 0;
  for (const auto& [key, stake] : bets) {
    auto parsed = RouletteBet::parseBetKey(key);
    // An unknown key adds nothing here; refusing it is the task of checkBets().
    if (!parsed) continue;
    std::int64_t r = returnOf(*parsed, stake, number);
    // A sum too large for the type is reported as the largest amount instead of wrapping around.
    if (__builtin_add_overflow(sum, r, &sum)) return INT64_MAX;
  }
  return sum;
}

}  // namespace orvanta::server::roulette
