/*
 * Wraps OpenSSL's digest, Base64 and random functions in value-returning helpers. Failures of the
 * digest or the generator are thrown, while undecodable Base64 is an expected outcome and gives an
 * empty optional. Random bytes pass through the same hex routine that serves digests.
 */
#include "platform/Crypto.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace platform {
namespace {

// Fetched once: fetching the implementation is the expensive part of a digest.
const EVP_MD* sha256Md() {
  // The static is initialised once even when first calls race, and a null result is kept too, so
  // every later call would throw as well.
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (md == nullptr) throw std::runtime_error("SHA-256 is not available");
  return md;
}

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::array<std::uint8_t, 32> sha256(std::string_view data) {
  std::array<std::uint8_t, 32> out{};
  // The unique_ptr frees the context on the throwing paths too, including a throw from sha256Md().
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int len = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), sha256Md(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return out;
}

std::string toHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first, so 0xAF becomes "af".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
  }
  return out;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 = 2 groups,
  // so 8. EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string base64Encode(std::string_view text) {
  return base64Encode(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::vector<std::uint8_t>{};
  // EVP_DecodeBlock skips leading whitespace and silently accepts some malformed input, so the
  // text is checked here first: only alphabet characters, then at most two '=' at the very end.
  std::size_t padding = 0;
  // The length is at least 4 here, so size() - 2 is in range. "TQ==" gives 2 and "TWE=" gives 1;
  // an '=' anywhere earlier fails the alphabet check below.
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (!isBase64Char(text[i])) return std::nullopt;
  }
  // Sized for full groups, as the decoder writes three bytes per four characters: "TQ==" decodes
  // to 3 bytes, and dropping 2 for padding leaves the single byte 'M'.
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) < padding) return std::nullopt;
  // EVP_DecodeBlock counts the padding as decoded zero bytes.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

std::string randomHex(std::size_t bytes) {
  std::vector<std::uint8_t> buf(bytes);
  // A request for zero bytes skips the generator and returns an empty string.
  if (bytes > 0 && RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("random generator failed");
  }
  return toHex(buf);
}

}  // namespace platform
