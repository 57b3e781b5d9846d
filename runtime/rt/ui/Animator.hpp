// A small state machine of timed states. Each state has a duration, loops or not, and may name
// the state that follows it; events can sit at normalised times within a state. Transitions to
// another state fire when an integer parameter equals a value (checked every update, also on
// the current state's end when atEnd is set). The animator advances only while it is enabled
// (disabling it freezes the state and its time); when it is enabled it starts over in its default
// state (the first added) unless play() chose one since it was disabled.
//
//   auto& a = obj.addComponent<rt::Animator>();
//   a.addState("idle", 1.0, /*loop*/ true);
//   a.addState("win", 2.0).addEvent(0.5, "peak");
//   a.addTransition("idle", "win", "WinType", 1);
//   auto c = a.onStateEnd.connect([](const std::string& state) { ... });
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Signal.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

struct AnimatorState {
    struct Event {
        float time = 0.0f;  // normalised 0..1
        std::string name;
    };
    std::string name;
    float duration = 1.0f;
    bool loop = false;
    std::string next;  // played when a non-looping state ends; empty: stay on the last frame
    std::vector<Event> events;

    AnimatorState& addEvent(float normalizedTime, std::string eventName) {
        events.push_back({normalizedTime, std::move(eventName)});
        return *this;
    }
};

class Animator : public Cloneable<Animator, Component> {
public:
    Animator() = default;
    Animator(const Animator& o)
        : Cloneable<Animator, Component>(o), states_(o.states_), transitions_(o.transitions_), ints_(o.ints_),
          defaultState_(o.defaultState_), speed_(o.speed_) {}

    // (state name) when a state reaches its end; a looping state at the end of every loop.
    Signal<const std::string&> onStateEnd;
    // (state name, event name) when the state's time passes an event.
    Signal<const std::string&, const std::string&> onEvent;

    AnimatorState& addState(std::string name, float duration, bool loop = false, std::string next = {});
    bool hasState(std::string_view name) const { return findState(name) != nullptr; }
    void setDefaultState(std::string name) { defaultState_ = std::move(name); }
    // from "" = from any state.
    void addTransition(std::string from, std::string to, std::string parameter, int value, bool atEnd = false);

    // Starts a state at a normalised time; unknown names are logged and ignored.
    void play(std::string_view state, float normalizedTime = 0.0f);
    const std::string& currentState() const { return current_; }
    bool isInState(std::string_view state) const { return current_ == state; }
    float normalizedTime() const;
    // A non-looping state without a follower has reached its end.
    bool finished() const { return finished_; }

    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

protected:
    void onEnable() override;
    void onDisable() override { playedSinceDisable_ = false; }
    void update(float dt) override;

private:
    struct Transition {
        std::string from, to, parameter;
        int value = 0;
        bool atEnd = false;
    };
    const AnimatorState* findState(std::string_view name) const;
    bool tryTransitions(bool atEnd);
    void enter(const AnimatorState& s, float normalizedTime);

    std::vector<AnimatorState> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, int, std::less<>> ints_;
    std::string defaultState_;
    float speed_ = 1.0f;
    std::string current_;
    double time_ = 0.0;  // seconds into the current state (double: frame deltas add up exactly enough)
    bool finished_ = false;
    bool playedSinceDisable_ = false;
};

}  // namespace rt
