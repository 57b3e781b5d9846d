/*
 * Derives the authorisation header expected for a device by hashing its id with the shared key
 * material, and checks a received header by rebuilding and comparing it.
 */
#include "server/AuthKey.hpp"

#include "orvanta/BuildSettings.hpp"
#include "platform/Crypto.hpp"

namespace orvanta::server {

KeyMaterial KeyMaterial::fromBuildSettings() {
    // Follows the struct's field order, which differs from the hashing order.
    return KeyMaterial{build::kAuthPrefix, build::kAuthSuffix, build::kAuthSalt};
}

std::string authorisationKey(const KeyMaterial& keys, std::string_view deviceId) {
    std::string text = keys.salt;
    text += keys.prefix;
    text += deviceId;
    text += keys.suffix;
    return platform::base64Encode(platform::sha256(text));
}

std::string authorisationHeader(const KeyMaterial& keys, std::string_view deviceId) {
    return std::string(kAuthScheme) + authorisationKey(keys, deviceId);
}

bool isAuthorised(const KeyMaterial& keys, std::string_view deviceId, std::string_view header) {
    if (deviceId.empty()) return false;
    const std::string expected = authorisationHeader(keys, deviceId);
    // The expected length is 6 + 44 = 50 whatever the device, so returning early here reveals
    // nothing about the key.
    if (header.size() != expected.size()) return false;
    // Differences are gathered without an early exit, so timing does not show where the first
    // mismatch lies.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(header[i] ^ expected[i]);
    return diff == 0;
}

std::string newSignInToken() { return platform::randomHex(32); }

std::string tokenDigest(std::string_view token) { return platform::toHex(platform::sha256(token)); }

}  // namespace orvanta::server
