// Drives a World one frame per step(): the world's phases, then the renderer. Headless (the
// default) the clock is derived from the frame count, frame * 1e6 / hz microseconds, never
// accumulated, so runs are exactly reproducible; with Clock::Realtime it follows the steady
// clock (gaps over maxDeltaSeconds are cut short, e.g. after a breakpoint).
#pragma once

#include <cstdint>
#include <functional>

#include "rt/Renderer.hpp"
#include "rt/World.hpp"

namespace rt {

struct EngineConfig {
    enum class Clock { Headless, Realtime };
    int hz = 60;
    Clock clock = Clock::Headless;
    double maxDeltaSeconds = 0.25;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    World& world() { return world_; }
    SceneManager& scenes() { return world_.scenes(); }
    Input& input() { return world_.input(); }
    const EngineConfig& config() const { return config_; }

    // Not owned; must outlive the engine or be reset to null.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void setPointerDispatcher(World::PointerDispatcher fn) { world_.setPointerDispatcher(std::move(fn)); }
    // Called at the very start of each step, before input begins its frame (the SDL event pump).
    void setFrameBeginHook(std::function<void()> fn) { frameBegin_ = std::move(fn); }

    // One frame.
    void step();
    void runFrames(std::int64_t frames);
    // Steps until the world's unscaled time has advanced by at least the given seconds.
    void runFor(double seconds);
    // Steps until pred() holds after a frame, at most maxFrames; returns whether it held.
    bool runUntil(const std::function<bool()>& pred, std::int64_t maxFrames = 600);
    // Windowed loop: steps at hz (sleeping between frames) until quit is requested.
    void runRealtime();

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_ || world_.input().quitRequested(); }
    std::int64_t frame() const { return frame_; }

  private:
    std::int64_t nowUs();

    EngineConfig config_;
    World world_;
    Renderer* renderer_ = nullptr;
    std::function<void()> frameBegin_;
    std::int64_t frame_ = 0;
    std::int64_t realStart_ = 0;
    std::int64_t lastRaw_ = 0;
    std::int64_t virtualUs_ = 0;
    bool quit_ = false;
};

}  // namespace rt
