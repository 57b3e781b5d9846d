/*
 * Builds and reads the text keys of roulette bets and tells a number's colour. betKey and
 * parseBetKey share the name table, so a key written for a listed type reads back as the same
 * pair, provided a straight bet's number is on the wheel. The colour tests share one lookup table
 * built at compile time.
 */
#include "protocol/RouletteBet.hpp"

#include <array>
#include <charconv>

namespace RouletteBet {

namespace {
// Indexed by the numeric value of Type, so the order here must follow the enumeration.
constexpr std::array<std::string_view, kTypeCount> kNames = {
    "SingleNumber", "Row1_3to36",  "Row2_2to35", "Row3_1to34", "Dozen1_1to12",
    "Dozen2_13to24", "Dozen3_25to36", "Low_1to18", "High_19to36", "Even",
    "Odd",          "Red",         "Black"};

constexpr std::array<bool, kHighestNumber + 1> kBlack = [] {
  std::array<bool, kHighestNumber + 1> black{};
  for (int n : {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35}) black[n] = true;
  return black;
}();

// A decimal int32 in canonical form: optional "-", no "+", no leading zeros, not "-0".
std::optional<std::int32_t> parseCanonicalInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  if (text.front() == '-' && digits == "0") return std::nullopt;
  std::int32_t value = 0;
  // from_chars takes no "+" or white space; the end check refuses trailing characters, as in
  // "17x".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

std::string_view typeName(Type type) {
  auto index = static_cast<std::int32_t>(type);
  if (index < 0 || index >= kTypeCount) return {};
  return kNames[static_cast<std::size_t>(index)];
}

// A type outside the enumeration has an empty name, giving a key such as "_5", which parseBetKey
// refuses.
std::string betKey(Type type, std::int32_t number) {
  std::string key(typeName(type));
  key += '_';
  key += std::to_string(number);
  return key;
}

std::optional<Key> parseBetKey(std::string_view key) {
  // Type names themselves contain "_" (Row1_3to36), so match the name, then the separator.
  for (std::int32_t i = 0; i < kTypeCount; ++i) {
    std::string_view name = kNames[static_cast<std::size_t>(i)];
    if (key.size() <= name.size() + 1 || key.substr(0, name.size()) != name || key[name.size()] != '_')
      continue;
    auto number = parseCanonicalInt(key.substr(name.size() + 1));
    // No name followed by "_" begins another name, so once one has matched, a bad number settles
    // the result.
    if (!number) return std::nullopt;
    auto type = static_cast<Type>(i);
    if (type == Type::SingleNumber && (*number < 0 || *number > kHighestNumber)) return std::nullopt;
    return Key{type, *number};
  }
  return std::nullopt;
}

bool isBlackNumber(std::int32_t number) {
  return number >= 0 && number <= kHighestNumber && kBlack[static_cast<std::size_t>(number)];
}

bool isRedNumber(std::int32_t number) {
  // Starts at 1 because 0 is not in the black table and would otherwise count as red.
  return number >= 1 && number <= kHighestNumber && !kBlack[static_cast<std::size_t>(number)];
}

}  // namespace RouletteBet
