/*
 * Runs a state machine over named, timed states. Each update() tries the immediate transitions,
 * advances the time, emits the events passed and, at the end of a state, follows an end
 * transition, loops, goes to the next state or stops. Listeners run in the middle of update() and
 * may change the state, so it is checked again after each emit.
 */
#include "rt/ui/Animator.hpp"

#include <algorithm>

#include "rt/GameObject.hpp"
#include "rt/Log.hpp"

namespace rt {

AnimatorState& Animator::addState(std::string name, float duration, bool loop, std::string next) {
    for (auto& s : states_) {
        if (s.name == name) {
            s.duration = duration;
            s.loop = loop;
            s.next = std::move(next);
            return s;
        }
    }
    // The first state added becomes the default; the name must be copied before it is moved below.
    if (defaultState_.empty()) defaultState_ = name;
    AnimatorState& s = states_.emplace_back();
    s.name = std::move(name);
    s.duration = duration;
    s.loop = loop;
    s.next = std::move(next);
    return s;
}

void Animator::addTransition(std::string from, std::string to, std::string parameter, int value, bool atEnd) {
    transitions_.push_back({std::move(from), std::move(to), std::move(parameter), value, atEnd});
}

const AnimatorState* Animator::findState(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::enter(const AnimatorState& s, float normalizedTime) {
    current_ = s.name;
    time_ = double(clamp01(normalizedTime)) * double(s.duration);
    finished_ = false;
}

void Animator::play(std::string_view state, float normalizedTime) {
    const AnimatorState* s = findState(state);
    if (!s) {
        logWarning("animator on \"" + (attached() ? gameObject().name() : std::string()) + "\" has no state \"" +
                   std::string(state) + "\"");
        return;
    }
    enter(*s, normalizedTime);
    // Makes onEnable() keep the state chosen here instead of restarting the default one.
    playedSinceDisable_ = true;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = findState(current_);
    if (!s || s->duration <= 0) return s ? 1.0f : 0.0f;
    return float(time_ / double(s->duration));
}

void Animator::setInteger(std::string_view name, int value) {
    auto it = ints_.find(name);
    if (it == ints_.end()) ints_.emplace(std::string(name), value);
    else it->second = value;
}

int Animator::getInteger(std::string_view name) const {
    auto it = ints_.find(name);
    // An unset parameter reads as 0, so a transition waiting for 0 matches before any
    // setInteger().
    return it == ints_.end() ? 0 : it->second;
}

void Animator::onEnable() {
    if (playedSinceDisable_) return;
    if (const AnimatorState* s = findState(defaultState_)) enter(*s, 0.0f);
}

bool Animator::tryTransitions(bool atEnd) {
    for (const auto& t : transitions_) {
        // Transitions are tried in the order added. One leading to the current state is skipped,
        // so it cannot restart that state every frame; an empty from matches any state.
        if (t.atEnd != atEnd || t.to == current_) continue;
        if (!t.from.empty() && t.from != current_) continue;
        if (getInteger(t.parameter) != t.value) continue;
        if (const AnimatorState* s = findState(t.to)) {
            enter(*s, 0.0f);
            return true;
        }
    }
    return false;
}

void Animator::update(float dt) {
    if (current_.empty()) {
        if (const AnimatorState* s = findState(defaultState_)) enter(*s, 0.0f);
        else return;
    }
    // Comes before the finished check so that a parameter can still lead out of a state that has
    // ended.
    tryTransitions(false);
    if (finished_) return;
    const AnimatorState* s = findState(current_);
    if (!s) return;
    const std::string state = s->name;  // listeners may switch states or add new ones
    // Frame deltas are rounded; a mark within a microsecond counts as reached.
    constexpr double kEps = 1e-6;
    const double before = time_;
    time_ += double(dt) * double(speed_);
    const double dur = std::max(double(s->duration), 0.0);
    const double endT = std::min(time_, dur);
    // Iterates over a copy, as a listener may change the events.
    for (const auto& e : std::vector<AnimatorState::Event>(s->events)) {
        const double at = double(e.time) * dur;
        // The start is excluded and the end included, so a mark fires once: at 1.0 s it fires on
        // the step 0.98 to 1.01, not on the next. A mark at 0 needs its own case.
        const bool passed = (at > before + kEps || (before == 0.0 && at == 0.0)) && at <= endT + kEps;
        if (passed) {
            onEvent.emit(state, e.name);
            if (current_ != state || !isActiveAndEnabled()) return;
        }
    }
    if (time_ + kEps < dur) return;
    // Copied before the emit, after which s may no longer be valid.
    const bool loop = s->loop;
    const std::string next = s->next;
    onStateEnd.emit(state);
    if (current_ != state || !isActiveAndEnabled()) return;  // a listener moved on
    if (tryTransitions(true)) return;
    if (loop && dur > 0) {
        while (time_ + kEps >= dur) time_ -= dur;
        // The tolerance can leave time_ just below zero: 0.9999995 of a 1 s loop becomes
        // -0.0000005.
        if (time_ < 0) time_ = 0;
    } else if (!next.empty() && findState(next)) {
        enter(*findState(next), 0.0f);
    } else {
        time_ = dur;
        finished_ = true;
    }
}

}  // namespace rt
