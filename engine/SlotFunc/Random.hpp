#pragma once
// The general pseudo-random source the engine is written against. Bounds are exclusive
// (Next(100) yields 0..99). MersenneTwister derives from it and replaces the four operations with
// its own inclusive ones. The engine owns every instance it uses; tests hand in seeded or scripted
// sources through CasinoFunc's setters so every branch can be reached deterministically.
#include <cstdint>
#include <functional>
#include <memory>

namespace SlotFunc::helper {

class Random {
public:
    virtual ~Random() = default;
    // A non-negative 31-bit value (0 .. 2147483646 for the platform source).
    virtual int32_t Next() = 0;
    // 0 .. maxValue - 1; a bound of 0 or below gives 0 (no draw).
    virtual int32_t Next(int32_t maxValue) = 0;
    // minValue .. maxValue - 1; when maxValue <= minValue the result is minValue (no draw).
    virtual int32_t Next(int32_t minValue, int32_t maxValue) = 0;
    // [0, 1).
    virtual double NextDouble() = 0;
};

// The default platform source: a small, fast 64-bit generator (SplitMix64 stepping) seeded from the
// clock unless a seed is given.
class TimeSeededRandom final : public Random {
public:
    TimeSeededRandom();
    explicit TimeSeededRandom(uint64_t seed);
    int32_t Next() override;
    int32_t Next(int32_t maxValue) override;
    int32_t Next(int32_t minValue, int32_t maxValue) override;
    double NextDouble() override;

private:
    uint64_t next64();
    uint64_t state_;
};

// Makes a fresh platform source each time the engine needs one (the expanding-symbol choice and the
// bought-spin preparation take a new one per call).
using RandomFactory = std::function<std::unique_ptr<Random>()>;

// The time-seeded default factory.
RandomFactory timeSeededRandomFactory();

}  // namespace SlotFunc::helper
