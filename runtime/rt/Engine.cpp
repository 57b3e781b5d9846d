/*
 * Advances a world frame by frame and offers several loops around that single step. Each step runs
 * the hook, counts the frame, gives the world the new time and then renders. The loops differ only
 * in when they stop and whether they sleep.
 */
#include "rt/Engine.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace rt {

namespace {
std::int64_t steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
    if (config_.hz <= 0)
        config_.hz = 60;
    realStart_ = lastRaw_ = steadyUs();
}

Engine::~Engine() = default;

// In realtime mode a call consumes the time since the last one, so call it once per frame.
// Backward gaps count as zero.
std::int64_t Engine::nowUs() {
    if (config_.clock == EngineConfig::Clock::Headless)
        return frame_ * 1000000 / config_.hz;
    const std::int64_t raw = steadyUs();
    const std::int64_t maxDelta = std::max<std::int64_t>(1, toMicros(config_.maxDeltaSeconds));
    virtualUs_ += std::clamp<std::int64_t>(raw - lastRaw_, 0, maxDelta);
    lastRaw_ = raw;
    return virtualUs_;
}

void Engine::step() {
    if (frameBegin_)
        frameBegin_();
    // Counted before the clock is read, so headless frame 1 at 60 Hz is at 16666 us.
    ++frame_;
    world_.frame(nowUs());
    if (renderer_)
        renderer_->render(world_);
}

void Engine::runFrames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i)
        step();
}

void Engine::runFor(double seconds) {
    const double end = world_.unscaledTime() + seconds;
    // guard against a stuck realtime clock
    for (std::int64_t i = 0; world_.unscaledTime() + 1e-9 < end && i < std::int64_t(1) << 40; ++i)
        step();
}

bool Engine::runUntil(const std::function<bool()>& pred, std::int64_t maxFrames) {
    // Already true means no frame is run.
    if (pred())
        return true;
    for (std::int64_t i = 0; i < maxFrames; ++i) {
        step();
        if (pred())
            return true;
    }
    return false;
}

void Engine::runRealtime() {
    const auto period = std::chrono::microseconds(1000000 / config_.hz);
    auto next = std::chrono::steady_clock::now();
    while (!quitRequested()) {
        step();
        next += period;
        const auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
}

}  // namespace rt
