#include "SlotFunc/MersenneTwister.hpp"

#include <cmath>
#include <cstring>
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

namespace {

// Four words at a time (the vector width of every x86-64 and AArch64 machine); GCC and Clang lower
// the vector type to plain code elsewhere.
using Words = uint32_t __attribute__((vector_size(16)));

inline Words load(const uint32_t* p) {
    Words w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline void store(uint32_t* p, Words w) { std::memcpy(p, &w, sizeof w); }

// One step of the recurrence on four consecutive words: mt[k] from mt[k], mt[k + 1] and the word
// `far` (mt[k + M], or mt[k + M - N] once past the wrap).
inline Words twist(Words here, Words next, Words far) {
    const Words y = (here & MersenneTwister::UpperMask) | (next & MersenneTwister::LowerMask);
    const Words odd = -(y & 1u);  // all ones where y is odd
    return far ^ (y >> 1) ^ (odd & MersenneTwister::MatrixA);
}

inline Words temper(Words w) {
    w ^= w >> 11;
    w ^= (w << 7) & MersenneTwister::TemperingMaskB;
    w ^= (w << 15) & MersenneTwister::TemperingMaskC;
    w ^= w >> 18;
    return w;
}

}  // namespace

void MersenneTwister::regenerate() {
    // The reference recurrence word by word: mt[k] = mt[k + M] ^ (y >> 1) ^ mag01[y & 1] with
    // y = upper bit of mt[k] | lower bits of mt[k + 1]. Words k + 1 are read before they are
    // rewritten and words k + M - N (k >= N - M) are at least N - M = 227 words back, so four
    // words can be stepped together without changing a bit. Each new word is tempered into the
    // output block as it is made.
    uint32_t* mt = _mt.data();
    uint32_t* out = _out.data();
    const auto temperOne = [](uint32_t y) {
        y ^= y >> 11;
        y ^= (y << 7) & TemperingMaskB;
        y ^= (y << 15) & TemperingMaskC;
        return y ^ (y >> 18);
    };
    int k = 0;
    for (; k + 4 <= N - M; k += 4) {
        const Words w = twist(load(mt + k), load(mt + k + 1), load(mt + k + M));
        store(mt + k, w);
        store(out + k, temper(w));
    }
    for (; k < N - M; ++k) {
        const uint32_t y = (mt[k] & UpperMask) | (mt[k + 1] & LowerMask);
        mt[k] = mt[k + M] ^ (y >> 1) ^ _mag01[y & 1u];
        out[k] = temperOne(mt[k]);
    }
    for (; k + 4 <= N - 1; k += 4) {
        const Words w = twist(load(mt + k), load(mt + k + 1), load(mt + k + (M - N)));
        store(mt + k, w);
        store(out + k, temper(w));
    }
    for (; k < N - 1; ++k) {
        const uint32_t y = (mt[k] & UpperMask) | (mt[k + 1] & LowerMask);
        mt[k] = mt[k + (M - N)] ^ (y >> 1) ^ _mag01[y & 1u];
        out[k] = temperOne(mt[k]);
    }
    const uint32_t y = (mt[N - 1] & UpperMask) | (mt[0] & LowerMask);
    mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ _mag01[y & 1u];
    out[N - 1] = temperOne(mt[N - 1]);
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
