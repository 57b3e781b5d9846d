// RouletteWheelSpinAnimationComponent: the European wheel of the roulette screen. The wheel turns
// at `speed` degrees per second all the time; a no-more-bets message (RoundType 2) launches the
// ball, which runs `ballWrapperTimesToRotate` turns in `ballWrapperTime` seconds while its
// distance from the centre follows `ballCurve`, and lands in the pocket of the round's number;
// from then on it is carried round with the wheel. The phase text follows every message.
//
// All motion happens in fixedUpdate, so the path and the landing do not depend on the display's
// frame rate. Only round broadcasts (CallbackType 0) are followed. Angles are degrees about the screen axis, counter-clockwise. The pocket of number n
// is drawn at -angle[n] in the wheel's own frame (the wheel order runs clockwise), which is where
// a pivot rotation of (wheel angle - angle[n]) puts the ball.
//
// The run's length and curve come from the seeds the server sends with the message, so every
// client at the table sees the same kind of run (a message's seeds are applied once, by SetSeeds).
//
// Sound: the ball's roll loops from the launch until the ball has come kLeaveTrack inside its
// starting distance (it leaves the track); then its fall plays (a slowing rattle, the deflectors,
// the pocket), or at the end of the run if it never leaves.
//
// Scene links: `roulette` (the wheel), `ballPoint` (the pivot at the wheel's centre, a sibling of
// the wheel), `ball` (a child of the pivot), `currentEventText`, `ballCurves` (at least one).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "SlotFunc/Random.hpp"
#include "play/SceneRef.hpp"
#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Text.hpp"

struct RouletteSendSocketData;

class RouletteWheelSpinAnimationComponent : public rt::Component {
 public:
  // The wheel's numbers in order, starting at zero.
  static constexpr std::array<std::int32_t, 37> kWheelOrder = {0,  32, 15, 19, 4,  21, 2,  25, 17, 34, 6,  27, 13,
                                                               36, 11, 30, 8,  23, 10, 5,  24, 16, 33, 1,  20, 14,
                                                               31, 9,  22, 18, 29, 7,  28, 12, 35, 3,  26};

  std::int32_t speed = 70;
  std::int32_t number = 0;
  float ballStartY = 164.7445f;
  float ballEndY = 98.8f;  // the curve's end is where the ball rests
  float ballWrapperTime = 4.0f;
  std::int32_t ballWrapperTimesToRotate = 10;
  float oneFullRotation = 360.0f;
  float ballWrapperTimeLocal = 0.0f;
  float ballY = 0.0f;
  float timeLocal = 0.0f;
  SceneRef<> roulette;
  SceneRef<> ballPoint;
  SceneRef<> ball;
  float rotate = 9.729f;
  std::array<float, 37> angle{};
  std::unique_ptr<SlotFunc::helper::Random> random = std::make_unique<SlotFunc::helper::TimeSeededRandom>();
  bool rotateAlong = false;
  bool spinNow = false;
  float localTime = 0.0f;
  float localMaxAngle = 0.0f;
  SceneRef<rt::Text> currentEventText;
  std::vector<rt::AnimationCurve> ballCurves;
  rt::AnimationCurve ballCurve;
  float percTimeUpperRing = 70, percTimeMediumRing = 20, percTimeInnerRing = 10;

  // Pocket angles from the wheel order (also done at start).
  void computeAngles();
  void OnRouletteSendSocketData(const RouletteSendSocketData& data);
  void SetSeeds(const std::array<std::int32_t, 2>& seeds);
  void NewSpin(std::int32_t chosenNumber);
  void BallWrapperRotation(float startRotationValue);

  // The wheel's angle, kept in [0, 360).
  float wheelAngle() const;
  // Fixed steps the current run lasts.
  std::int32_t runSteps() const { return runSteps_; }

 protected:
  void awake() override;
  void start() override;
  void fixedUpdate(float dt) override;
  void onDestroy() override {
    bag_.clear();
    stopRollSound();
  }
  void onDisable() override { stopRollSound(); }

 private:
  void stopRollSound();
  // The ball's rolling sound until it leaves the track, then its fall into the pocket.
  void dropSound();
  int rollVoice_ = 0;
  bool dropSounded_ = false;
  std::int32_t runSteps_ = 0;
  std::int32_t stepsDone_ = 0;
  rt::ConnectionBag bag_;
};
