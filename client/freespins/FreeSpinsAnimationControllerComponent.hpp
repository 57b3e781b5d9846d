// One free-spin animation object (a reel-long reveal, an expanding wild): plays the animator
// states named in animationsToTrigger, one after another, and calls back when the last has ended.
//
// The animator is the rt::Animator on the same object; its state ends arrive through onStateEnd
// (OnEndAnimation). Animator events drive the rest of the clip: "MoveSymbol" plays the moveSymbol
// sound (OnMoveSymbolPlayAudio), "SymbolPop" pops every FreeSpinsAnimationComponent below the
// object. Optionally the object grows from revealFromScale to (1, 1, 1) while it plays.
//
// An object with nothing to play, without an animator or with unknown state names completes at
// once (logged where it is a scene fault), so the spin end that waits for it always comes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/Signal.hpp"

namespace rt {
class Animator;
}

class FreeSpinsAnimationControllerComponent : public rt::Cloneable<FreeSpinsAnimationControllerComponent> {
 public:
  using Action = std::function<void()>;

  FreeSpinsAnimationControllerComponent() = default;
  FreeSpinsAnimationControllerComponent(const FreeSpinsAnimationControllerComponent& o)
      : Cloneable(o), animationsToTrigger(o.animationsToTrigger), moveSymbolClip(o.moveSymbolClip),
        revealFromScale(o.revealFromScale), revealSeconds(o.revealSeconds) {}

  std::vector<std::string> animationsToTrigger;
  bool isPlayAnimation = false;
  Action localCallback;
  std::string moveSymbolClip;  // played by the object's AudioSource, the clip's own when empty
  std::optional<rt::Vec3> revealFromScale;
  double revealSeconds = 0.4;

  void playAnimation(Action callback);
  // Called when an animator state has ended (the animator's onStateEnd is connected to it).
  void OnEndAnimation(const std::string& trigger_name);
  // The same, also raising AnimationCallbacks::Animation_OnFreeSpinsAnimationEnd.
  void OnFreeSpinsAnimationEnd(const std::string& triggerAnimation);
  void OnMoveSymbolPlayAudio();
  void endAnimation();

 protected:
  void awake() override;
  void onDestroy() override { bag_.clear(); }

 private:
  rt::Animator* animator() const;
  void playNext();
  void onAnimatorEvent(const std::string& eventName);

  std::string playing_;
  bool connected_ = false;
  rt::ConnectionBag bag_;
};
