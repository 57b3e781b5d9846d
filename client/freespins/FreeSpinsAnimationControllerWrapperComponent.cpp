/*
 * Runs a list of animation objects in sequence or in parallel and calls back once at the end. A
 * start takes a fresh run_ number that its completions capture, and a completion whose number is
 * out of date does nothing. Both modes count in numberOfAnimationsFinished and end in finish,
 * where running_ keeps the callback from firing twice.
 */
#include "freespins/FreeSpinsAnimationControllerWrapperComponent.hpp"

#include <utility>

#include "freespins/FreeSpinsAnimationControllerComponent.hpp"
#include "rt/World.hpp"

void FreeSpinsAnimationControllerWrapperComponent::clear() {
  ++run_;
  running_ = false;
  localAnimationReelList.clear();
  numberOfAnimationsFinished = 0;
}

void FreeSpinsAnimationControllerWrapperComponent::addReel(rt::GameObject& reelAnimation) {
  localAnimationReelList.push_back(reelAnimation.id());
}

void FreeSpinsAnimationControllerWrapperComponent::finish(std::uint64_t run) {
  if (run != run_ || !running_) return;
  running_ = false;
  // Emptied before the call, because the callback may start a new run that stores its own.
  Action callback = std::move(globalAnimationsCallback);
  globalAnimationsCallback = nullptr;
  if (callback) callback();
}

void FreeSpinsAnimationControllerWrapperComponent::startAnimationInOrder(Action callback, std::int32_t numberFinished) {
  const std::uint64_t run = ++run_;
  running_ = true;
  globalAnimationsCallback = std::move(callback);
  // The count doubles as the start index: with three objects and a value of 1, the second and
  // third play.
  numberOfAnimationsFinished = numberFinished < 0 ? 0 : numberFinished;
  playInOrder(run, numberOfAnimationsFinished);
}

void FreeSpinsAnimationControllerWrapperComponent::playInOrder(std::uint64_t run, std::int32_t index) {
  if (run != run_) return;
  if (index < 0 || static_cast<std::size_t>(index) >= localAnimationReelList.size()) {
    finish(run);
    return;
  }
  rt::GameObject* object = world().get(localAnimationReelList[static_cast<std::size_t>(index)]);
  auto* animation = object ? object->getComponent<FreeSpinsAnimationControllerComponent>() : nullptr;
  auto next = [this, run] {
    if (run != run_) return;
    ++numberOfAnimationsFinished;
    if (static_cast<std::size_t>(numberOfAnimationsFinished) >= localAnimationReelList.size())
      finish(run);
    else
      playInOrder(run, numberOfAnimationsFinished);
  };
  if (!animation) {
    // A missing object or component takes the same step as a finished one, so the sequence moves
    // on.
    next();
    return;
  }
  object->setActive(true);
  animation->playAnimation(next);
}

void FreeSpinsAnimationControllerWrapperComponent::startAnimations(Action callback) {
  const std::uint64_t run = ++run_;
  running_ = true;
  globalAnimationsCallback = std::move(callback);
  numberOfAnimationsFinished = 0;
  if (localAnimationReelList.empty()) {
    finish(run);
    return;
  }
  // Completions may come back while the loop still runs (an object with nothing to play), so it
  // walks a copy.
  const std::vector<rt::ObjectId> objects = localAnimationReelList;
  for (rt::ObjectId id : objects) {
    // A completion inside playAnimation may have cleared or restarted the runner; the rest of the
    // old copy must not play then.
    if (run != run_) return;
    rt::GameObject* object = world().get(id);
    auto* animation = object ? object->getComponent<FreeSpinsAnimationControllerComponent>() : nullptr;
    if (!animation) {
      onOneFinished(run);
      continue;
    }
    object->setActive(true);
    animation->playAnimation([this, run] { onOneFinished(run); });
  }
}

void FreeSpinsAnimationControllerWrapperComponent::onOneFinished(std::uint64_t run) {
  if (run != run_) return;
  ++numberOfAnimationsFinished;
  if (static_cast<std::size_t>(numberOfAnimationsFinished) >= localAnimationReelList.size()) {
    // Cleared before finish, so that reels the callback adds for the next run survive. The
    // sequential mode leaves its list in place.
    localAnimationReelList.clear();
    finish(run);
  }
}
