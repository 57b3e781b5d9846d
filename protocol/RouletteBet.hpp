// Bet keys of the roulette table and the colours of its numbers (European wheel, 0..36).
//
// A bet key is the bet type's name, "_" and the spot's number in decimal: "SingleNumber_17" is a
// straight bet on 17, "Red_-1" a red bet whose spot carries no number. Outside bets may carry any
// number (it only names the spot); a straight bet carries 0..36.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace RouletteBet {

enum class Type : std::int32_t {
  SingleNumber = 0,
  Row1_3to36 = 1,
  Row2_2to35 = 2,
  Row3_1to34 = 3,
  Dozen1_1to12 = 4,
  Dozen2_13to24 = 5,
  Dozen3_25to36 = 6,
  Low_1to18 = 7,
  High_19to36 = 8,
  Even = 9,
  Odd = 10,
  Red = 11,
  Black = 12,
};
inline constexpr std::int32_t kTypeCount = 13;

// How many single-number spots a tap on a spot between numbers covers.
enum class Split : std::int32_t { No = 0, Two = 1, Three = 2, Four = 3 };

inline constexpr std::int32_t kHighestNumber = 36;

// "SingleNumber", "Row1_3to36", ...; empty for a value outside the enumeration.
std::string_view typeName(Type type);

// The key of a bet: typeName(type) + "_" + number.
std::string betKey(Type type, std::int32_t number);

struct Key {
  Type type = Type::SingleNumber;
  std::int32_t number = -1;
  bool operator==(const Key&) const = default;
};

// Reads a key exactly as betKey writes it: a type name, "_", and a decimal int32 without "+" or
// leading zeros; a straight bet's number must be 0..36. Anything else is std::nullopt.
std::optional<Key> parseBetKey(std::string_view key);

// 0 is green; 2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35 are black; every
// other number of 1..36 is red. False for numbers outside 0..36.
bool isBlackNumber(std::int32_t number);
bool isRedNumber(std::int32_t number);

}  // namespace RouletteBet
