#pragma once
// MT19937, bit for bit the reference generator, with the engine's draw conventions on top:
// Next(maxValue) is INCLUSIVE (0 .. maxValue), unlike the platform source it derives from.
// One instance is the engine's PRNG for the life of the engine and is never reseeded.
#include <array>
#include <cstddef>
#include <cstdint>

#include "SlotFunc/Random.hpp"

namespace SlotFunc::helper {

class MersenneTwister : public Random {
public:
    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr uint32_t MatrixA = 0x9908B0DFu;
    static constexpr uint32_t UpperMask = 0x80000000u;
    static constexpr uint32_t LowerMask = 0x7FFFFFFFu;
    static constexpr uint32_t TemperingMaskB = 0x9D2C5680u;
    static constexpr uint32_t TemperingMaskC = 0xEFC60000u;

    // Seed taken from a fresh time-seeded platform source's Next().
    MersenneTwister();
    explicit MersenneTwister(int32_t seed);

    // Next(2147483647): 0 .. 2147483647.
    int32_t Next() override;
    // 0 .. maxValue inclusive; 0 or 1 gives 0 without a draw; negative throws std::out_of_range.
    int32_t Next(int32_t maxValue) override { return static_cast<int32_t>(nextInclusive(maxValue)); }
    // minValue .. maxValue inclusive; maxValue - minValue <= 0 throws std::out_of_range.
    int32_t Next(int32_t minValue, int32_t maxValue) override;
    // (a * 2^26 + b) * 2^-53 from two 32-bit outputs: [0, 1) with 53-bit resolution.
    double NextDouble() override;

    // The next 2 * n words of the current block for n draws of Next with bounds above 1, taken at
    // once (nullptr, taking nothing, when the block holds fewer): drawFromWords(words + 2 * i, L)
    // is then the i-th draw, the one Next(L) would have made.
    const uint32_t* takeDrawWords(size_t n) {
        if (static_cast<size_t>(_mti) + 2 * n > N) [[unlikely]] return nullptr;
        const uint32_t* words = _out.data() + _mti;
        _mti = static_cast<uint16_t>(_mti + 2 * n);
        return words;
    }
    // Gives back the last takeDrawWords(n) before anything else drew: the next draws are those
    // words again.
    void returnDrawWords(size_t n) { _mti = static_cast<uint16_t>(_mti - 2 * n); }
    // Next(maxValue) from its two words; maxValue above 1.
    static int32_t drawFromWords(const uint32_t* words, int32_t maxValue) {
        return static_cast<int32_t>(unitOf(words[0] >> 5, words[1] >> 6) * static_cast<double>(int64_t{maxValue} + 1));
    }

    uint32_t GenerateUInt32() {
        if (_mti >= N) regenerate();
        return _out[_mti++];
    }
    void init(uint32_t seed);
    // translate + scale * (53-bit double in [0, 1)).
    double compute53BitRandom(double translate, double scale);

    static constexpr uint32_t temperingShiftU(uint32_t y) { return y >> 11; }
    static constexpr uint32_t temperingShiftS(uint32_t y) { return y << 7; }
    static constexpr uint32_t temperingShiftT(uint32_t y) { return y << 15; }
    static constexpr uint32_t temperingShiftL(uint32_t y) { return y >> 18; }

private:
    int64_t nextInclusive(int64_t maxValue) {
        if (maxValue < 0) throwNegative();
        if (maxValue <= 1) return 0;
        // Both words at once when the block holds them (the usual case).
        uint64_t a, b;
        if (_mti + 1 < N) {
            a = _out[_mti] >> 5;
            b = _out[_mti + 1] >> 6;
            _mti = static_cast<uint16_t>(_mti + 2);
        } else {
            a = GenerateUInt32() >> 5;
            b = GenerateUInt32() >> 6;
        }
        // maxValue + 1 is taken in 64 bits, so Next(2147483647) stays within 0 .. 2147483647.
        return static_cast<int64_t>(unitOf(a, b) * static_cast<double>(maxValue + 1));
    }
    static double unitOf(uint64_t a, uint64_t b) {
        return static_cast<double>(a * 67108864ull + b) * (1.0 / 9007199254740992.0);
    }
    [[noreturn]] static void throwNegative();
    void regenerate();

    std::array<uint32_t, N> _mt{};
    // The tempered outputs of the current block of _mt, made all at once by regenerate().
    std::array<uint32_t, N> _out{};
    uint16_t _mti = N + 1;
    static constexpr std::array<uint32_t, 2> _mag01{0u, MatrixA};
};

}  // namespace SlotFunc::helper
