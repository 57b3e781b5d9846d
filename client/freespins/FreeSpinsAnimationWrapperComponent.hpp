// The "show the free-spin symbol pops" flag of the slot scene. The reel builder clears displayAll
// when a spin starts and FreeSpinsSeries::checkFreeSpinsOnCatchAnimation sets it when a free spin
// ends; every FreeSpinsAnimationComponent hides itself while it is clear. Sits on
// "freeSpinsAnimation" (where the pops find it when they wake).
#pragma once

#include "rt/Component.hpp"

class FreeSpinsAnimationWrapperComponent : public rt::Cloneable<FreeSpinsAnimationWrapperComponent> {
 public:
  bool displayAll = false;
};
