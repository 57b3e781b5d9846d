/*
 * Turns decimal text into integers without locale or exceptions: blanks and one plus sign are
 * trimmed, then std::from_chars must use up all the rest. The 32-bit parser narrows the 64-bit
 * result after a range check.
 */
#include "net/records/TextNumbers.hpp"

#include <charconv>
#include <limits>

namespace textnum {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::optional<std::int64_t> parseInt64(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-5"
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // "12a" stops at the a, and an overflow sets ec; both are refused.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  auto wide = parseInt64(text);
  // 2147483648 fits the wide type but is refused here.
  if (!wide || *wide < std::numeric_limits<std::int32_t>::min() ||
      *wide > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*wide);
}

}  // namespace textnum
