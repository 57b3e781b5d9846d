// The amount a count-up shows part of the way: from `a` toward `b` by the fraction `f` of the
// distance, worked out in integers so that no coin is lost at any size of amount (a 32-bit float
// of the distance would round it to 24 bits, off by millions of coins above 2^31). The result is
// a + (b - a) x f truncated toward a, for any two 64-bit amounts; f is clamped to 0..1, and 1
// gives b exactly. Used by the level screen's balance count-up and the big-win dialogs.
#pragma once

#include <cstdint>

struct CountUp {
  static std::int64_t between(std::int64_t a, std::int64_t b, float f);
};
