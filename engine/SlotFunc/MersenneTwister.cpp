#include "SlotFunc/MersenneTwister.hpp"

#include <cmath>
#include <stdexcept>

namespace SlotFunc::helper {

MersenneTwister::MersenneTwister() : MersenneTwister(TimeSeededRandom().Next()) {}

MersenneTwister::MersenneTwister(int32_t seed) { init(static_cast<uint32_t>(seed)); }

void MersenneTwister::init(uint32_t seed) {
    _mt[0] = seed;
    for (int i = 1; i < N; ++i) {
        _mt[i] = 1812433253u * (_mt[i - 1] ^ (_mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    _mti = N;
}

void MersenneTwister::regenerate() {
    int k = 0;
    uint32_t y;
    for (; k < N - M; ++k) {
        y = (_mt[k] & UpperMask) | (_mt[k + 1] & LowerMask);
        _mt[k] = _mt[k + M] ^ (y >> 1) ^ _mag01[y & 1u];
    }
    for (; k < N - 1; ++k) {
        y = (_mt[k] & UpperMask) | (_mt[k + 1] & LowerMask);
        _mt[k] = _mt[k + (M - N)] ^ (y >> 1) ^ _mag01[y & 1u];
    }
    y = (_mt[N - 1] & UpperMask) | (_mt[0] & LowerMask);
    _mt[N - 1] = _mt[M - 1] ^ (y >> 1) ^ _mag01[y & 1u];
    _mti = 0;
}

double MersenneTwister::compute53BitRandom(double translate, double scale) {
    const uint64_t a = GenerateUInt32() >> 5;
    const uint64_t b = GenerateUInt32() >> 6;
    return (static_cast<double>(a * 67108864ull + b) + translate) * scale;
}

double MersenneTwister::NextDouble() { return compute53BitRandom(0.0, 1.0 / 9007199254740992.0); }

void MersenneTwister::throwNegative() {
    throw std::out_of_range("MersenneTwister::Next: maxValue must not be negative");
}

int32_t MersenneTwister::Next() { return static_cast<int32_t>(nextInclusive(2147483647)); }


int32_t MersenneTwister::Next(int32_t minValue, int32_t maxValue) {
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= 0) throw std::out_of_range("MersenneTwister::Next: maxValue must exceed minValue");
    return static_cast<int32_t>(minValue + nextInclusive(range));
}

}  // namespace SlotFunc::helper
