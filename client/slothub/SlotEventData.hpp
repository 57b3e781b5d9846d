// Two process-wide spin flags shared by the reels and the spin controls. Both start true.
//   isAnimationComplete   false while a special animation (expanding symbol, wild expansion)
//                         is still pending; no spin press is taken then.
//   spinMainFuncComplete  false from the moment the reel symbols receive a new outcome until the
//                         last reel has stopped; only a stop press is taken then.
#pragma once

struct SlotEventData {
  static inline bool isAnimationComplete = true;
  static inline bool spinMainFuncComplete = true;

  // Back to the start values (the reel controller's set-up and tests).
  static void reset() {
    isAnimationComplete = true;
    spinMainFuncComplete = true;
  }
};
