#pragma once
// SHA-256 and standard Base64 (RFC 4648 alphabet with '=' padding, no line breaks).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::array<std::uint8_t, 32> sha256(std::string_view data);
// Lower-case hexadecimal text of any bytes (64 characters for a digest).
std::string toHex(std::span<const std::uint8_t> bytes);

std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view text);
// Empty optional for text that is not padded Base64 (wrong length, foreign characters,
// misplaced padding). Surrounding whitespace is not accepted either.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

// Random bytes from the operating system's generator, as lower-case hex (2 * bytes characters).
std::string randomHex(std::size_t bytes);

}  // namespace platform
