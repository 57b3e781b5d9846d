// How amounts are written on every screen: the five number formats of the client.
//
//   "{0:n0}"        integer, "," between groups of three digits      1234567 -> 1,234,567; 5 -> 5
//   "{0:0,0}"       the same grouping, at least two digits             5 -> 05; 0 -> 00
//   "{0:n0}.{1}"    grouped amount, ".", then the second value as text 2500, "R" -> 2,500.R
//   "{0:0,0}.{1}"   as above with at least two digits                  7, "R" -> 07.R
//   "F2"            fixed point with two decimals                      1.5 -> 1.50
//
// Screens call NumberFormat::format with the pattern text they display, or the named helpers.
// Amounts stored as decimal text are parsed first (textnum::toInt64, non-numbers read as 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct NumberFormat {
  static constexpr std::string_view kN0 = "{0:n0}";
  static constexpr std::string_view kZeroGrouped = "{0:0,0}";
  static constexpr std::string_view kN0Rank = "{0:n0}.{1}";
  static constexpr std::string_view kZeroGroupedRank = "{0:0,0}.{1}";
  static constexpr std::string_view kF2 = "F2";

  // One of the five patterns above; `second` is used by the two ".{1}" patterns only.
  // Any other pattern is a programming error: std::invalid_argument naming it.
  static std::string format(std::string_view pattern, std::int64_t value, std::string_view second = {});
  static std::string format(std::string_view pattern, double value, std::string_view second = {});

  static std::string n0(std::int64_t value);
  static std::string zeroGrouped(std::int64_t value);
  static std::string n0Rank(std::int64_t value, std::string_view rank);
  static std::string zeroGroupedRank(std::int64_t value, std::string_view rank);
  static std::string f2(double value);
};
