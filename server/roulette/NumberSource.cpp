/*
 * Draws 32-bit words from OpenSSL and reduces them without bias to winning numbers and animation
 * seeds.
 */
#include "server/roulette/NumberSource.hpp"

#include <openssl/rand.h>

#include <stdexcept>

namespace orvanta::server::roulette {

namespace {
std::uint32_t randomWord() {
  unsigned char bytes[4];
  // Any result but 1 means the bytes were not filled, so no number is made from them.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the random source failed");
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
}  // namespace

std::uint32_t CryptoNumberSource::uniform(std::uint64_t bound) {
  // A bound of 0 would divide by zero, and one above 2^32 would make the limit 0, so the loop
  // would never end.
  if (bound == 0 || bound > (std::uint64_t{1} << 32)) throw std::invalid_argument("bound out of range");
  // Accept only words below the largest multiple of `bound`: every residue is then equally often.
  const std::uint64_t limit = ((std::uint64_t{1} << 32) / bound) * bound;
  for (;;) {
    const std::uint64_t word = randomWord();
    // For 37 the limit is 4294967289, so the top seven words are drawn again.
    if (word < limit) return static_cast<std::uint32_t>(word % bound);
  }
}

std::int32_t CryptoNumberSource::winningNumber() { return static_cast<std::int32_t>(uniform(37)); }

// A bound of 2^31 keeps the result within the non-negative int32 range.
std::int32_t CryptoNumberSource::seed() { return static_cast<std::int32_t>(uniform(std::uint64_t{1} << 31)); }

}  // namespace orvanta::server::roulette
