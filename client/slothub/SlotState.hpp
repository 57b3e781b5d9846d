// Spin state of the spin button: a press on Idle starts a spin, a press while Spinning asks the
// reels to stop at once, a press on Stop returns to Spinning.
#pragma once

struct SlotState {
  enum class State { Idle = 0, Spinning = 1, Stop = 2 };

  // The state a press leads to.
  static constexpr State next(State s) {
    switch (s) {
      case State::Idle: return State::Spinning;
      case State::Spinning: return State::Stop;
      case State::Stop: return State::Spinning;
    }
    return State::Idle;
  }
};
