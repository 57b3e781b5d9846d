#pragma once
// Access tokens of the local social network: "<user id>.<expiry>.<signature>", the expiry in
// seconds since 1970 (UTC) and the signature the lower-case hex HMAC-SHA256 of "<user id>.<expiry>"
// under a key shared with the game server (the build setting ORVANTA_SOCIAL_TOKEN_KEY, the
// server's --social-key). The server accepts a social sign-in only with a token that proves the
// user id it names.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string makeSocialToken(std::string_view key, std::string_view userId, std::int64_t expiresAt);

// Empty when `token` is a valid, unexpired token of `userId` at time `now`; else the reason.
std::string checkSocialToken(std::string_view key, std::string_view token, std::string_view userId,
                             std::int64_t now);

}  // namespace platform
