/*
 * Live particles are stored as offsets from the emitter, so those in flight move along when the
 * object moves. Starting playback resets the emission clock and fires the burst; each simulation
 * step then ages and moves the particles, drops expired ones and emits new ones. Drawing adds one
 * item per particle.
 */
#include "rt/ui/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "rt/GameObject.hpp"

namespace rt {

void ParticleSystem::play() {
    playing_ = true;
    emitting_ = true;
    elapsed_ = 0.0f;
    pending_ = 0.0f;
    emit(settings_.burst);
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) {
        particles_.clear();
        playing_ = false;
    }
}

void ParticleSystem::emit(int n) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < n && int(particles_.size()) < settings_.maxParticles; ++i) {
        // 90 degrees is straight up; a spread of 60 gives angles from 60 to 120.
        const float a = (90.0f + (unit(rng_) - 0.5f) * settings_.spreadDegrees) * kDegToRad;
        // Start speeds vary between 60 and 100 percent of the setting, so 150 gives 90 to 150.
        const float v = settings_.speed * (0.6f + 0.4f * unit(rng_));
        particles_.push_back({{0.0f, 0.0f}, {std::cos(a) * v, std::sin(a) * v}, 0.0f});
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += settings_.gravity * dt;
        p.offset += p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees room under maxParticles.
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= settings_.lifetime; });
    if (emitting_) {
        elapsed_ += dt;
        // The fraction carries over between steps: rate 20 with dt 0.02 adds 0.4, so the third
        // step reaches 1.2, emits one and keeps 0.2.
        pending_ += settings_.rate * dt;
        const int n = int(pending_);
        pending_ -= float(n);
        emit(n);
        if (!settings_.loop && elapsed_ >= settings_.duration) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Rect ParticleSystem::worldRect(const RectTransform*) const {
    return Rect::fromCenter(gameObject().position().xy(), {settings_.size, settings_.size});
}

void ParticleSystem::appendDraws(const DrawContext& ctx, DrawList& out) const {
    if (particles_.empty()) return;
    const GameObject& o = gameObject();
    const Vec2 origin = o.position().xy();
    const Vec3 s = o.lossyScale();
    // A mirrored object has a negative scale; the size must stay positive, while the offsets below
    // keep the sign.
    const float size = settings_.size * std::fabs(s.y);
    for (const Particle& p : particles_) {
        const float fade = 1.0f - p.age / settings_.lifetime;
        const Vec2 at = origin + Vec2{p.offset.x * s.x, p.offset.y * s.y};
        Color c = settings_.color;
        c.a *= fade;
        DrawItem& it = beginItem(out, ctx, DrawKind::Particle, Rect::fromCenter(at, {size, size}), c);
        it.rotation = 0.0f;
        finishRect(out);
    }
}

}  // namespace rt
