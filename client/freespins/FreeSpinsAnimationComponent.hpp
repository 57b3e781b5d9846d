// A free-spin symbol that pops: showAnimation raises Slot_OnFreeSpinsSymbolPop (its sound), grows
// the object from (1.2, 1.2, 0) to (1, 1, 20) over 0.6 s with an out-bounce and shows it. While
// the wrapper's displayAll is clear (from the next spin request on) a visible pop hides itself:
// scale 0, inactive. The wrapper is the FreeSpinsAnimationWrapperComponent of
// "freeSpinsAnimation" (else the first one in the scene), found when the pop wakes, or the one on
// the object given as freeSpinsAnimationWrapper.
#pragma once

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

class FreeSpinsAnimationWrapperComponent;

class FreeSpinsAnimationComponent : public rt::Cloneable<FreeSpinsAnimationComponent> {
 public:
  FreeSpinsAnimationComponent() = default;
  FreeSpinsAnimationComponent(const FreeSpinsAnimationComponent& o)
      : Cloneable(o), freeSpinsAnimationWrapper(o.freeSpinsAnimationWrapper) {}

  rt::ObjectId freeSpinsAnimationWrapper;  // the object carrying the wrapper component
  bool isVisible = false;

  void showAnimation();
  void hideAnimation();
  FreeSpinsAnimationWrapperComponent* wrapperComponent() const;

 protected:
  void awake() override;
  void update(float dt) override;
};
