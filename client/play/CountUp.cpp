#include "play/CountUp.hpp"

#include <cmath>

std::int64_t CountUp::between(std::int64_t a, std::int64_t b, float f) {
  if (!(f > 0.0f)) return a;  // 0, negative and NaN
  if (f >= 1.0f) return b;
  // f = mantissa x 2^(exponent - 24) with a 24-bit mantissa: the product with the distance is
  // exact in 128 bits (64 + 24 bits), and the shift truncates it.
  int exponent = 0;
  const float m = std::frexp(f, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 24));
  const int shift = 24 - exponent;  // above 24: f is below 1
  const auto ua = static_cast<std::uint64_t>(a);
  const auto ub = static_cast<std::uint64_t>(b);
  const std::uint64_t distance = b >= a ? ub - ua : ua - ub;
  const unsigned __int128 product = static_cast<unsigned __int128>(distance) * mantissa;
  const auto step = shift >= 128 ? std::uint64_t{0} : static_cast<std::uint64_t>(product >> shift);
  return static_cast<std::int64_t>(b >= a ? ua + step : ua - step);
}
