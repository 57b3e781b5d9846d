// Invariant parsing of the decimal integer texts that travel in records and in the stored
// player state (balances, experience, slot attributes, the bet).
//
// Accepted: optional surrounding ASCII blanks, an optional '+' or '-', then decimal digits only,
// within the range of the target type. Anything else (empty text included) is no number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace textnum {

std::optional<std::int64_t> parseInt64(std::string_view text);
std::optional<std::int32_t> parseInt32(std::string_view text);

// The common reading of the client: text that does not parse as a number reads as `fallback`.
inline std::int64_t toInt64(std::string_view text, std::int64_t fallback = 0) {
  return parseInt64(text).value_or(fallback);
}
inline std::int32_t toInt32(std::string_view text, std::int32_t fallback = 0) {
  return parseInt32(text).value_or(fallback);
}

}  // namespace textnum
