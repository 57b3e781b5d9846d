#include "format/NumberFormat.hpp"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace {

std::string grouped(std::int64_t value, std::size_t minDigits) {
  // Magnitude as unsigned so that the lowest int64 keeps its digits.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Integral part of a double, rounded half away from zero as an integer format would.
std::int64_t roundToInt(double value) {
  if (!std::isfinite(value)) return 0;
  double r = std::round(value);
  if (r >= 9.2233720368547758e18) return INT64_MAX;
  if (r <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(r);
}

[[noreturn]] void unknownPattern(std::string_view pattern) {
  throw std::invalid_argument("unknown number format \"" + std::string(pattern) + "\"");
}

}  // namespace

std::string NumberFormat::n0(std::int64_t value) { return grouped(value, 1); }
std::string NumberFormat::zeroGrouped(std::int64_t value) { return grouped(value, 2); }

std::string NumberFormat::n0Rank(std::int64_t value, std::string_view rank) {
  return n0(value) + "." + std::string(rank);
}

std::string NumberFormat::zeroGroupedRank(std::int64_t value, std::string_view rank) {
  return zeroGrouped(value) + "." + std::string(rank);
}

// Two decimals, ties rounded away from zero like the integer formats. A double times 100 is exact
// in x86 long double (53 + 7 bits fit its 64-bit mantissa), so the tie test sees the true value.
std::string NumberFormat::f2(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return fmt::format("{:.2f}", value);
  const long double cents = std::roundl(static_cast<long double>(value) * 100.0L);
  const auto whole = static_cast<std::int64_t>(cents);
  const std::uint64_t magnitude = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  const bool negative = whole < 0 || (whole == 0 && std::signbit(value) && value != 0.0);
  return fmt::format("{}{}.{:02}", negative ? "-" : "", magnitude / 100, magnitude % 100);
}

std::string NumberFormat::format(std::string_view pattern, std::int64_t value, std::string_view second) {
  if (pattern == kN0) return n0(value);
  if (pattern == kZeroGrouped) return zeroGrouped(value);
  if (pattern == kN0Rank) return n0Rank(value, second);
  if (pattern == kZeroGroupedRank) return zeroGroupedRank(value, second);
  if (pattern == kF2) return f2(static_cast<double>(value));
  unknownPattern(pattern);
}

std::string NumberFormat::format(std::string_view pattern, double value, std::string_view second) {
  if (pattern == kF2) return f2(value);
  if (pattern == kN0 || pattern == kZeroGrouped || pattern == kN0Rank || pattern == kZeroGroupedRank)
    return format(pattern, roundToInt(value), second);
  unknownPattern(pattern);
}
