/*
 * Plays a queue of animator states and reports once when it is used up. playAnimation stores the
 * callback and starts the front state; the animator's state-end signal leads to OnEndAnimation,
 * which removes the name and either starts the next state or calls endAnimation. The queue is
 * consumed as it plays, so animationsToTrigger has to be filled again before a replay.
 */
#include "freespins/FreeSpinsAnimationControllerComponent.hpp"

#include <algorithm>
#include <utility>

#include "freespins/AnimationCallbacks.hpp"
#include "freespins/FreeSpinsAnimationComponent.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/AudioSource.hpp"
#include "state/UserPrefs.hpp"

rt::Animator* FreeSpinsAnimationControllerComponent::animator() const { return getComponent<rt::Animator>(); }

void FreeSpinsAnimationControllerComponent::awake() {
  // playAnimation also calls this by hand; a second connection would handle a state end twice.
  if (connected_) return;
  if (rt::Animator* a = animator()) {
    connected_ = true;
    bag_ += a->onStateEnd.connect([this](const std::string& state) { OnEndAnimation(state); });
    bag_ += a->onEvent.connect([this](const std::string&, const std::string& e) { onAnimatorEvent(e); });
  }
}

void FreeSpinsAnimationControllerComponent::playAnimation(Action callback) {
  if (animationsToTrigger.empty()) {
    // Nothing to play still counts as played: the runner and the spin end wait for it.
    if (callback) callback();
    return;
  }
  localCallback = std::move(callback);
  gameObject().setActive(true);
  awake();  // an object that has never been active is connected now
  isPlayAnimation = true;
  // The scale tween is not waited for: the end depends on the animator states alone, even if
  // revealSeconds is longer.
  if (revealFromScale) {
    gameObject().setLocalScale(*revealFromScale);
    world().tweens().scale(gameObject(), rt::Vec3::one(), revealSeconds).setEase(rt::Ease::OutBack);
  }
  if (!animator()) {
    rt::logError("free spins: animation object '" + gameObject().name() + "' has no animator");
    endAnimation();
    return;
  }
  playNext();
}

void FreeSpinsAnimationControllerComponent::playNext() {
  rt::Animator* a = animator();
  // The front name stays queued while it plays and leaves in OnEndAnimation; unknown names are
  // dropped here, and running out of them ends the run.
  while (a && !animationsToTrigger.empty()) {
    const std::string next = animationsToTrigger.front();
    if (a->hasState(next)) {
      playing_ = next;
      a->setEnabled(true);
      a->play(next);
      return;
    }
    rt::logError("free spins: animation object '" + gameObject().name() + "' has no state '" + next + "'");
    animationsToTrigger.erase(animationsToTrigger.begin());
  }
  if (isPlayAnimation) endAnimation();
}

// With {"Open", "Spin"}, the end of Open leaves {"Spin"} and, as playing_ is Open, starts Spin,
// whose end empties the queue. The end of a state other than playing_ may shorten the queue but
// starts nothing, so the running state is not cut off by a next one.
void FreeSpinsAnimationControllerComponent::OnEndAnimation(const std::string& trigger_name) {
  auto it = std::find(animationsToTrigger.begin(), animationsToTrigger.end(), trigger_name);
  if (it != animationsToTrigger.end()) animationsToTrigger.erase(it);
  if (!isPlayAnimation) return;
  if (animationsToTrigger.empty()) {
    endAnimation();
  } else if (trigger_name == playing_) {
    playNext();
  }
}

void FreeSpinsAnimationControllerComponent::OnFreeSpinsAnimationEnd(const std::string& triggerAnimation) {
  AnimationCallbacks::SetOnFreeSpinsAnimationEnd(triggerAnimation);
  OnEndAnimation(triggerAnimation);
}

void FreeSpinsAnimationControllerComponent::OnMoveSymbolPlayAudio() {
  if (UserPrefs::AudioSettings.get() != 1) return;
  if (auto* source = getComponent<rt::AudioSource>()) {
    if (!moveSymbolClip.empty()) source->setClip(moveSymbolClip);
    source->play();
  }
}

void FreeSpinsAnimationControllerComponent::endAnimation() {
  if (rt::Animator* a = animator()) a->setEnabled(false);
  animationsToTrigger.clear();
  playing_.clear();
  isPlayAnimation = false;
  // Moved out before the call, so a callback that starts playAnimation again can store its own
  // without it being cleared here.
  Action callback = std::move(localCallback);
  localCallback = nullptr;
  if (callback) callback();
}

void FreeSpinsAnimationControllerComponent::onAnimatorEvent(const std::string& eventName) {
  if (eventName == "MoveSymbol") {
    OnMoveSymbolPlayAudio();
  } else if (eventName == "SymbolPop") {
    for (auto* pop : gameObject().getComponentsInChildren<FreeSpinsAnimationComponent>(true)) pop->showAnimation();
  }
}
