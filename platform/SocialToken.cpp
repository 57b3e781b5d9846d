/*
 * Builds and verifies signed tokens, using one keyed hash over the text before the last dot.
 * makeSocialToken() appends that hash, and checkSocialToken() computes it again from the token's
 * own text and compares. The checks go from shape to signature to user to expiry, and the first
 * that fails gives the returned reason.
 */
#include "platform/SocialToken.hpp"

#include "platform/Crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/hmac.h>

#include <array>
#include <charconv>

namespace platform {

namespace {

std::string signature(std::string_view key, std::string_view signedPart) {
    std::array<unsigned char, 32> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), mac.data(), &length);
    return toHex(std::span<const std::uint8_t>(mac.data(), length));
}

}  // namespace

std::string makeSocialToken(std::string_view key, std::string_view userId, std::int64_t expiresAt) {
    const std::string signedPart = std::string(userId) + "." + std::to_string(expiresAt);
    return signedPart + "." + signature(key, signedPart);
}

std::string checkSocialToken(std::string_view key, std::string_view token, std::string_view userId,
                             std::int64_t now) {
    if (token.empty()) return "no social token";
    const auto lastDot = token.rfind('.');
    // A dot at index 0 is refused here because lastDot - 1 would wrap round to npos.
    if (lastDot == std::string_view::npos || lastDot == 0) return "the social token is malformed";
    // Searching from the right lets a user id contain dots: "a.b.1700.ff" splits into "a.b",
    // "1700" and "ff".
    const auto expiryDot = token.rfind('.', lastDot - 1);
    if (expiryDot == std::string_view::npos) return "the social token is malformed";
    const std::string_view signedPart = token.substr(0, lastDot);
    const std::string_view mac = token.substr(lastDot + 1);
    const std::string expected = signature(key, signedPart);
    // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
    // sides.
    if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) != 0)
        return "the social token's signature does not match";
    if (token.substr(0, expiryDot) != userId) return "the social token is for another user";
    std::int64_t expiresAt = 0;
    const std::string_view expiry = token.substr(expiryDot + 1, lastDot - expiryDot - 1);
    const auto [end, ec] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), expiresAt);
    // from_chars stops at the first non-digit, so "12x" is refused here.
    if (ec != std::errc() || end != expiry.data() + expiry.size()) return "the social token is malformed";
    // A token with expiry 100 still passes at now = 100 and fails at 101.
    if (expiresAt < now) return "the social token has expired";
    return {};
}

}  // namespace platform
