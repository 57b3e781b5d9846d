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

// kWidth words at a time. GCC and Clang lower a vector type wider than the machine's to plain code
// or narrower vectors, so every build has the 4-word form; x86-64 builds add the 8-word one for
// machines with AVX2 (regenerate picks it at run time). The vector types are named outside the
// template: GCC drops a vector_size attribute that depends on a template parameter.
using Words4 = uint32_t __attribute__((vector_size(16)));
using Words8 = uint32_t __attribute__((vector_size(32)));

// The recurrence and the tempering on one vector of words, inlined into the regenerate of its
// width (no function takes or returns a vector, so AVX2 and plain code never pass one).
template <typename Words>
struct Block {
    static constexpr int kWidth = sizeof(Words) / sizeof(uint32_t);

    // mt[k .. k + kWidth) from mt[k ..], mt[k + 1 ..] and mt[far ..] (far = k + M, or k + M - N
    // once past the wrap), each new word tempered into out as it is made.
    [[gnu::always_inline]] static inline void step(uint32_t* mt, uint32_t* out, int k, int far) {
        Words here, next, w;
        std::memcpy(&here, mt + k, sizeof here);
        std::memcpy(&next, mt + k + 1, sizeof next);
        std::memcpy(&w, mt + far, sizeof w);
        const Words y = (here & MersenneTwister::UpperMask) | (next & MersenneTwister::LowerMask);
        const Words odd = -(y & 1u);  // all ones where y is odd
        w ^= (y >> 1) ^ (odd & MersenneTwister::MatrixA);
        std::memcpy(mt + k, &w, sizeof w);
        w ^= w >> 11;
        w ^= (w << 7) & MersenneTwister::TemperingMaskB;
        w ^= (w << 15) & MersenneTwister::TemperingMaskC;
        w ^= w >> 18;
        std::memcpy(out + k, &w, sizeof w);
    }

    [[gnu::always_inline]] static inline void stepOne(uint32_t* mt, uint32_t* out, const uint32_t* mag01, int k,
                                                      int next, int far) {
        const uint32_t y = (mt[k] & MersenneTwister::UpperMask) | (mt[next] & MersenneTwister::LowerMask);
        uint32_t w = mt[far] ^ (y >> 1) ^ mag01[y & 1u];
        mt[k] = w;
        w ^= w >> 11;
        w ^= (w << 7) & MersenneTwister::TemperingMaskB;
        w ^= (w << 15) & MersenneTwister::TemperingMaskC;
        out[k] = w ^ (w >> 18);
    }

    // The reference recurrence word by word: mt[k] = mt[k + M] ^ (y >> 1) ^ mag01[y & 1] with
    // y = upper bit of mt[k] | lower bits of mt[k + 1]. Words k + 1 are read before they are
    // rewritten and words k + M - N (k >= N - M) are at least N - M = 227 words back, so kWidth
    // (at most 227) words can be stepped together without changing a bit.
    [[gnu::always_inline]] static inline void regenerate(uint32_t* mt, uint32_t* out, const uint32_t* mag01) {
        constexpr int N = MersenneTwister::N, M = MersenneTwister::M;
        int k = 0;
        for (; k + kWidth <= N - M; k += kWidth) step(mt, out, k, k + M);
        for (; k < N - M; ++k) stepOne(mt, out, mag01, k, k + 1, k + M);
        for (; k + kWidth <= N - 1; k += kWidth) step(mt, out, k, k + (M - N));
        for (; k < N - 1; ++k) stepOne(mt, out, mag01, k, k + 1, k + (M - N));
        stepOne(mt, out, mag01, N - 1, 0, M - 1);
    }
};

void regenerateBy4(uint32_t* mt, uint32_t* out, const uint32_t* mag01) { Block<Words4>::regenerate(mt, out, mag01); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void regenerateBy8(uint32_t* mt, uint32_t* out, const uint32_t* mag01) {
    Block<Words8>::regenerate(mt, out, mag01);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void MersenneTwister::regenerate() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (hasAvx2()) {
        regenerateBy8(_mt.data(), _out.data(), _mag01.data());
        _mti = 0;
        return;
    }
#endif
    regenerateBy4(_mt.data(), _out.data(), _mag01.data());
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
