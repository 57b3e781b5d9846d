// AuthKey: the device authorisation the client sends with every request. The "Token" header is
// the device's identifier; "Authorization" is the scheme word "ORVkey" directly followed by
// Base64(SHA-256(salt + prefix + device id + suffix)), with the key material of the build settings
// (the same values the client is built with).
#pragma once

#include <string>
#include <string_view>

namespace orvanta::server {

struct KeyMaterial {
    std::string prefix;
    std::string suffix;
    std::string salt;
    static KeyMaterial fromBuildSettings();
};

inline constexpr std::string_view kAuthScheme = "ORVkey";

// Base64 of the SHA-256 digest of salt + prefix + deviceId + suffix (44 characters).
std::string authorisationKey(const KeyMaterial& keys, std::string_view deviceId);
// The full "Authorization" header value for a device.
std::string authorisationHeader(const KeyMaterial& keys, std::string_view deviceId);
// True when the header is the one the device must send (compared in constant time). An empty
// device id is never authorised.
bool isAuthorised(const KeyMaterial& keys, std::string_view deviceId, std::string_view header);

// A fresh sign-in token: 32 random bytes as hexadecimal text.
std::string newSignInToken();
// What the server keeps of a token: the hexadecimal SHA-256 of it.
std::string tokenDigest(std::string_view token);

}  // namespace orvanta::server
