/*
 * Turns one 64-bit state word into bounded integers and fractions. A draw that its bounds do not
 * settle calls next64, which advances the state and scrambles a copy; the callers then keep only
 * its high bits. Equal seeds followed by equal calls give equal sequences.
 */
#include "SlotFunc/Random.hpp"

#include <atomic>
#include <chrono>

namespace SlotFunc::helper {

namespace {
// Two engines created in the same clock tick must still differ.
std::atomic<uint64_t> instanceCounter{0};
}  // namespace

TimeSeededRandom::TimeSeededRandom()
    : state_(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
             (instanceCounter.fetch_add(1) * 0x9E3779B97F4A7C15ull)) {}

TimeSeededRandom::TimeSeededRandom(uint64_t seed) : state_(seed) {}

uint64_t TimeSeededRandom::next64() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int32_t TimeSeededRandom::Next() { return Next(2147483647); }

int32_t TimeSeededRandom::Next(int32_t maxValue) {
    // Returns before next64, so the sequence does not advance.
    if (maxValue <= 0) return 0;
    // Multiply-shift keeps the draw uniform enough for bounds far below 2^32.
    return static_cast<int32_t>(((next64() >> 32) * static_cast<uint64_t>(maxValue)) >> 32);
}

int32_t TimeSeededRandom::Next(int32_t minValue, int32_t maxValue) {
    if (maxValue <= minValue) return minValue;
    // Widening first avoids 32-bit overflow: bounds -2147483648 and 2147483647 give a range of
    // 4294967295, and the product below still fits 64 bits.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue);
    return static_cast<int32_t>(minValue + static_cast<int64_t>(((next64() >> 32) * range) >> 32));
}

double TimeSeededRandom::NextDouble() { return static_cast<double>(next64() >> 11) * 0x1.0p-53; }

RandomFactory timeSeededRandomFactory() {
    return [] { return std::make_unique<TimeSeededRandom>(); };
}

}  // namespace SlotFunc::helper
