// A one-event hub that scene animations may raise when a free-spin animation ends; nothing in the
// client listens to it today.
#pragma once

#include <string>

#include "rt/Signal.hpp"

class AnimationCallbacks {
 public:
  static inline rt::Signal<const std::string&> Animation_OnFreeSpinsAnimationEnd;
  static void SetOnFreeSpinsAnimationEnd(const std::string& animation_type) {
    Animation_OnFreeSpinsAnimationEnd.emit(animation_type);
  }
};
