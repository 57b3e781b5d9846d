// The free-spin animation runner on "freeSpinsAnimation": a list of animation objects (each with
// a FreeSpinsAnimationControllerComponent) played one after another or all together, with one
// callback when every object has finished.
//
//   clear(); addReel(a); addReel(b); startAnimationInOrder(done, 0);   // a, then b, then done()
//   clear(); addReel(a); addReel(b); startAnimations(done);            // a and b, then done()
//
// An empty list (or a start index past its end) calls back at once. Objects gone from the world
// count as finished. clear() or a new start abandons a run in progress: its later completions are
// ignored and its callback is not called.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

class FreeSpinsAnimationControllerWrapperComponent
    : public rt::Cloneable<FreeSpinsAnimationControllerWrapperComponent> {
 public:
  using Action = std::function<void()>;

  FreeSpinsAnimationControllerWrapperComponent() = default;
  FreeSpinsAnimationControllerWrapperComponent(const FreeSpinsAnimationControllerWrapperComponent& o) : Cloneable(o) {}

  std::vector<rt::ObjectId> localAnimationReelList;
  Action globalAnimationsCallback;
  std::int32_t numberOfAnimationsFinished = 0;

  void clear();
  void addReel(rt::GameObject& reelAnimation);
  void startAnimationInOrder(Action callback, std::int32_t numberFinished);
  void startAnimations(Action callback);
  bool running() const { return running_; }

 private:
  void playInOrder(std::uint64_t run, std::int32_t index);
  void finish(std::uint64_t run);
  void onOneFinished(std::uint64_t run);

  std::uint64_t run_ = 0;
  bool running_ = false;
};
