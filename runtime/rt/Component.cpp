/*
 * Forwards a component's requests to the world of its owning object: routines, timers, enabling
 * and destruction. Most calls tolerate a component without an owner and then do nothing or return
 * an empty result.
 */
#include "rt/Component.hpp"

#include "rt/Log.hpp"
#include "rt/World.hpp"

namespace rt {

Component::~Component() {
    if (owner_)
        owner_->world().routines().stopAllOf(this);
}

// Needs an attached component: unlike its neighbours, it does not check the owner.
World& Component::world() const {
    return owner_->world();
}

ObjectId Component::objectId() const {
    return owner_ ? owner_->id() : ObjectId{};
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (owner_)
        owner_->world().refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    // Reads the delivered state, not the enabled flag, which may be true while the object is
    // inactive.
    return live_ && !destroyed_;
}

void Component::destroy() {
    if (owner_)
        owner_->world().markDestroyed(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    // The owner test comes first because the later ones dereference it.
    if (!owner_ || destroyed_ || owner_->isDestroyed() || !owner_->activeInHierarchy()) {
        logWarning("routine not started: object \"" + (owner_ ? owner_->name() : std::string()) +
                   "\" is inactive or destroyed");
        return {};
    }
    return owner_->world().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle& handle) {
    if (owner_)
        owner_->world().routines().stop(handle);
    // Cleared even without an owner, so the caller keeps no stale handle.
    handle = {};
}

void Component::stopAllRoutines() {
    if (owner_)
        owner_->world().routines().stopAllOf(this);
}

bool Component::isRoutineRunning(RoutineHandle handle) const {
    return owner_ && owner_->world().routines().isRunning(handle);
}

TweenHandle Component::after(double seconds, std::function<void()> fn) {
    if (!owner_)
        return {};
    return owner_->world().tweens().delayedCall(seconds, std::move(fn)).setTarget(*owner_);
}

}  // namespace rt
