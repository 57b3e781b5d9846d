// NumberSource: where the table's winning numbers and animation seeds come from.
// CryptoNumberSource draws from OpenSSL's RAND_bytes; numbers use rejection sampling, so each of
// 0..36 is exactly equally likely. Both are thread-safe. Tests may substitute a scripted source.
#pragma once

#include <cstdint>

namespace orvanta::server::roulette {

class NumberSource {
 public:
  virtual ~NumberSource() = default;
  // A winning number, 0..36.
  virtual std::int32_t winningNumber() = 0;
  // A seed for the wheel animation (any int32 value that is not negative).
  virtual std::int32_t seed() = 0;
};

class CryptoNumberSource final : public NumberSource {
 public:
  std::int32_t winningNumber() override;
  std::int32_t seed() override;
  // Uniform in [0, bound) for 1 <= bound <= 2^32; throws std::runtime_error when the random
  // source fails.
  static std::uint32_t uniform(std::uint64_t bound);
};

}  // namespace orvanta::server::roulette
