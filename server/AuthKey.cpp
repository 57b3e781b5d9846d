#include "server/AuthKey.hpp"

#include "orvanta/BuildSettings.hpp"
#include <openssl/evp.h>

namespace orvanta::server {

KeyMaterial KeyMaterial::fromBuildSettings() {
    return KeyMaterial{build::kAuthPrefix, build::kAuthSuffix, build::kAuthSalt};
}

namespace {

std::string base64Sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest,
                                  static_cast<int>(length));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

std::string authorisationKey(const KeyMaterial& keys, std::string_view deviceId) {
    std::string text = keys.salt;
    text += keys.prefix;
    text += deviceId;
    text += keys.suffix;
    return base64Sha256(text);
}

std::string authorisationHeader(const KeyMaterial& keys, std::string_view deviceId) {
    return std::string(kAuthScheme) + authorisationKey(keys, deviceId);
}

bool isAuthorised(const KeyMaterial& keys, std::string_view deviceId, std::string_view header) {
    if (deviceId.empty()) return false;
    const std::string expected = authorisationHeader(keys, deviceId);
    if (header.size() != expected.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(header[i] ^ expected[i]);
    return diff == 0;
}

}  // namespace orvanta::server
