// The clock of one world, advanced once per frame by the engine. Times are integer microseconds
// so that waits and tweens land on exact frames: at 60 Hz headless, frame n is at n*1e6/60 us.
#pragma once

#include <cstdint>

namespace rt {

struct FrameTime {
    std::int64_t frame = 0;          // frames stepped so far; the first step is frame 1
    std::int64_t realUs = 0;         // unscaled time at the start of this frame
    std::int64_t scaledUs = 0;       // time-scaled time at the start of this frame
    std::int64_t realDeltaUs = 0;    // unscaled time since the previous frame
    std::int64_t scaledDeltaUs = 0;  // scaled time since the previous frame
    float timeScale = 1.0f;

    double time() const { return double(scaledUs) * 1e-6; }
    double unscaledTime() const { return double(realUs) * 1e-6; }
    float deltaTime() const { return float(double(scaledDeltaUs) * 1e-6); }
    float unscaledDeltaTime() const { return float(double(realDeltaUs) * 1e-6); }
};

// Microseconds of a duration in seconds, rounded to the nearest microsecond.
constexpr std::int64_t toMicros(double seconds) {
    return seconds <= 0.0 ? 0 : std::int64_t(seconds * 1e6 + 0.5);
}

inline constexpr std::int64_t kFixedStepUs = 20000;  // fixed updates at 50 Hz
inline constexpr float kFixedDeltaTime = 0.02f;

}  // namespace rt
