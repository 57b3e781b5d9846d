// Generated particle effects: dots that leave the object's position in random directions, fly at
// a start speed under gravity and vanish after their lifetime. play() starts emitting (a burst at
// once, then a rate per second, for duration seconds or forever when looping); stop() ends
// emission and lets the live particles finish, stop(true) also removes them; clear() removes the
// live ones only. particleCount() is the number alive. Simulated in update (scaled time) from a
// seeded generator, so runs repeat exactly. Painted as round dots in its sorting layer and order.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "rt/ui/Graphic.hpp"

namespace rt {

struct ParticleSettings {
    float duration = 1.0f;      // seconds of emission per cycle
    bool loop = false;
    float rate = 20.0f;         // particles per second while emitting
    int burst = 0;              // particles emitted at once by play()
    float lifetime = 1.0f;
    float speed = 150.0f;       // world units per second
    float size = 10.0f;
    Color color = Color::white();
    Vec2 gravity{0.0f, -200.0f};
    float spreadDegrees = 360.0f;  // around straight up
    int maxParticles = 500;
    bool playOnAwake = false;
    std::uint32_t seed = 1;
};

class ParticleSystem : public Cloneable<ParticleSystem, Graphic> {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings s) : settings_(s), rng_(s.seed) {}

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }

    void play();
    void stop(bool clearParticles = false);
    void clear() { particles_.clear(); }
    // Emission running, or particles still alive after play().
    bool isPlaying() const { return emitting_ || (playing_ && !particles_.empty()); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }
    // Advances the simulation by dt seconds (update() does this every frame).
    void simulate(float dt);

    Rect worldRect(const RectTransform*) const override;
    void appendDraws(const DrawContext& ctx, DrawList& out) const override;

protected:
    void awake() override {
        if (settings_.playOnAwake) play();
    }
    void update(float dt) override { simulate(dt); }

private:
    struct Particle {
        Vec2 offset;  // from the emitter
        Vec2 velocity;
        float age = 0.0f;
    };
    void emit(int n);

    ParticleSettings settings_;
    std::mt19937 rng_{1};
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0.0f;
    float pending_ = 0.0f;
};

}  // namespace rt
