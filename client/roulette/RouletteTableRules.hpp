// The player's side of the table as plain rules, shared by the controller, the table spots and
// the panels: the chip ladder and its walking, the share of a chip on each spot a split covers,
// the label and colour class of a bet key in the panels, and the colour class of a number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/RouletteBet.hpp"

namespace roulette {

// The chip values, smallest first.
inline constexpr std::array<std::int64_t, 17> kBetAllowed = {
    10, 20, 50, 100, 250, 500, 1000, 5000, 10000, 25000, 50000, 100000, 250000, 500000, 1000000, 5000000, 10000000};

// Position of `bet` on the ladder, -1 when it is not one of its values.
std::int64_t ladderIndexOf(std::int64_t bet);

// The next ladder position from the stored bet: type 1 steps up, anything else steps down; past
// the top gives 0, below the bottom gives 16 (so a bet that is not on the ladder steps to 10 up
// and to 10,000,000 down).
std::int64_t nextLadderIndex(std::int64_t storedBet, std::int32_t type);

// How many spots share one chip placed on a spot of this split (1 for No).
std::int64_t splitDivisor(RouletteBet::Split split);

// The panel label of a bet key: the number of a straight bet, else the name of the outside bet;
// the first matching name wins, in the order the panels have always used.
std::string keyLabel(std::string_view key);

// Colour class of a number: 0 zero (and anything outside 1..36), 1 black, 2 red.
int numberColourIndex(std::int32_t number);

// Background class of a row of the player's bets panel: 0/1/2 a straight bet on zero, black or
// red; 3 black, 4 red, 5 a dozen, 6 low or high, 7 odd, 8 anything else (rows and even).
int betBackgroundIndex(std::string_view key);
// Text colour class of the same row: the number's class for a straight bet, 1 otherwise.
int betTextIndex(std::string_view key);

// The number after the first "_" of a straight-bet key; -1 when the key is not one or the text
// there is not a number.
std::int32_t straightNumberOf(std::string_view key);

}  // namespace roulette
