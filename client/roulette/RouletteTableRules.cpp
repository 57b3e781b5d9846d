/*
 * Answers questions about stakes and bet keys by plain calculation, with no state between calls.
 * Keys are recognised by finding a name inside the text, and each chain of tests ends in a
 * fallback instead of an error. Straight bets take their colour from the same number classes as
 * the win history.
 */
#include "roulette/RouletteTableRules.hpp"

#include <charconv>

namespace roulette {

namespace {
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
}  // namespace

std::int64_t ladderIndexOf(std::int64_t bet) {
  for (std::size_t i = 0; i < kBetAllowed.size(); ++i)
    if (kBetAllowed[i] == bet) return std::int64_t(i);
  return -1;
}

std::int64_t nextLadderIndex(std::int64_t storedBet, std::int32_t type) {
  std::int64_t i = ladderIndexOf(storedBet);
  // An unlisted bet enters as -1, so up gives 0 and down gives -2, which wraps to 16. From 16, up
  // gives 17 and wraps to 0.
  i += type == 1 ? 1 : -1;
  const auto last = std::int64_t(kBetAllowed.size()) - 1;
  if (i > last) return 0;
  if (i < 0) return last;
  return i;
}

std::int64_t splitDivisor(RouletteBet::Split split) {
  switch (split) {
    case RouletteBet::Split::Two:
      return 2;
    case RouletteBet::Split::Three:
      return 3;
    case RouletteBet::Split::Four:
      return 4;
    default:
      return 1;
  }
}

std::string keyLabel(std::string_view key) {
  if (contains(key, "SingleNumber")) {
    // "SingleNumber_17" gives "17"; with no separator, npos + 1 wraps to 0 and the whole key is
    // returned.
    const auto sep = key.find('_');
    return std::string(key.substr(sep + 1));
  }
  struct Rule {
    std::string_view name, label;
  };
  static constexpr Rule kRules[] = {
      {"Black", "Black"},          {"Red", "Red"},           {"Dozen1_1to12", "1 to 12"},
      {"Dozen2_13to24", "13 to 24"}, {"Dozen3_25to36", "25 to 36"}, {"Low_1to18", "1 to 18"},
      {"High_19to36", "19 to 36"},  {"Odd", "Odd"},           {"Row3_1to34", "1 to 34"},
      {"Row2_2to35", "2 to 35"},    {"Row1_3to36", "3 to 36"}};
  for (const Rule& r : kRules)
    if (contains(key, r.name)) return std::string(r.label);
  return "Even";
}

int numberColourIndex(std::int32_t number) {
  if (RouletteBet::isBlackNumber(number)) return 1;
  if (RouletteBet::isRedNumber(number)) return 2;
  return 0;
}

std::int32_t straightNumberOf(std::string_view key) {
  if (!contains(key, "SingleNumber")) return -1;
  const auto sep = key.find('_');
  if (sep == std::string_view::npos) return -1;
  const std::string_view digits = key.substr(sep + 1);
  std::int32_t n = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The digits must run to the end of the key: "SingleNumber_17x" gives -1, not 17. Empty or
  // overflowing text fails through ec.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return -1;
  return n;
}

int betBackgroundIndex(std::string_view key) {
  // An unreadable number arrives as -1 and takes the zero class.
  if (contains(key, "SingleNumber")) return numberColourIndex(straightNumberOf(key));
  if (contains(key, "Black")) return 3;
  if (contains(key, "Red")) return 4;
  if (contains(key, "Dozen")) return 5;
  if (contains(key, "Low_1to18") || contains(key, "High_19to36")) return 6;
  if (contains(key, "Odd")) return 7;
  return 8;
}

int betTextIndex(std::string_view key) {
  if (contains(key, "SingleNumber")) return numberColourIndex(straightNumberOf(key));
  return 1;
}

}  // namespace roulette
