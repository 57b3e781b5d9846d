// The sliding level panel: three objects move between their "on" and "off" x positions. The
// state is the persisted "level_toggled" (1 = collapsed); the roulette scene always starts
// collapsed.
#pragma once

#include <cstdint>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Button.hpp"

class LevelToggleComponent : public rt::Component {
 public:
  static constexpr double kSlideSeconds = 0.8;

  SceneRef<> toggleButton, LevelWrapper, CurrentPerks;
  std::int32_t buttonToggleOffPositionX = 0, LevelWrapperToggleOffPositionX = 0, buttonToggleOnPositionX = 0,
               LevelWrapperToggleOnPositionX = 0, currentPerskToggleOffPositionX = 0,
               currentPerksToggleOnPositionX = 0;

  void onToggle();

 protected:
  void start() override;
  void onDestroy() override { bag_.clear(); }

 private:
  void place(bool off);
  void pointArrow(bool off);
  rt::ConnectionBag bag_;
};
