// The count-up shared by the big-win dialogs: the amount on moneyObject runs from one value to
// another over moneyCountDuration seconds, one step per frame, and ends exactly on the larger
// value. The amounts on the way are exact whole coins (lerp_long, CountUp::between) at any size.
// The count-up's ticking sound loops while it runs and stops with it (or when the object is
// disabled or destroyed).
#pragma once

#include <cstdint>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Routine.hpp"
#include "rt/ui/Text.hpp"

class WinCountUp : public rt::Component {
 public:
  ~WinCountUp() override { stopSound(); }
  std::int64_t spinWin = 0;
  SceneRef<> dialogBackground;
  SceneRef<rt::Text> moneyObject;
  float moneyCountDuration = 4.5f;

  // a + (b - a) * f in integers, truncated toward a (CountUp::between).
  static std::int64_t lerp_long(std::int64_t a, std::int64_t b, float f);
  // "{0:0,0}.{1}" with the persisted Rank text.
  void setMoney(std::int64_t money);
  // Replaces a running count-up by one from score to target (either order).
  void startCountUp(std::int64_t score, std::int64_t target);
  void stopCountUp();
  bool counting() const { return isRoutineRunning(countRoutine_); }

 protected:
  rt::Routine CountTo(std::int64_t score, std::int64_t target);
  void onDisable() override { stopSound(); }

 private:
  void stopSound();
  rt::RoutineHandle countRoutine_;
  int countVoice_ = 0;
};
