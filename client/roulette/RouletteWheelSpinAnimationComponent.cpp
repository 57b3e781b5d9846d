#include "roulette/RouletteWheelSpinAnimationComponent.hpp"

#include <algorithm>
#include <cmath>

#include "protocol/RouletteRecords.hpp"
#include "roulette/RouletteCallbacks.hpp"
#include "rt/FrameTime.hpp"
#include "rt/GameObject.hpp"
#include "sound/Sounds.hpp"

namespace {
// How far inside its starting distance the ball is when it has left the track (scene units).
constexpr float kLeaveTrack = 10.0f;

float normalised(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

void RouletteWheelSpinAnimationComponent::computeAngles() {
  for (std::size_t position = 0; position < kWheelOrder.size(); ++position)
    angle[std::size_t(kWheelOrder[position])] = rotate * float(position);
}

void RouletteWheelSpinAnimationComponent::awake() { computeAngles(); }

void RouletteWheelSpinAnimationComponent::start() {
  computeAngles();
  bag_ += RouletteCallbacks::Roulette_OnRouletteSendSocketData.connect(
      [this](const RouletteSendSocketData& data) { OnRouletteSendSocketData(data); });
}

void RouletteWheelSpinAnimationComponent::OnRouletteSendSocketData(const RouletteSendSocketData& data) {
  // Only round broadcasts move the round on: a bet's answer or a change of the number of players
  // carries the phase under way, and must not throw a running ball back to the rim.
  if (data.CallbackType != kRouletteCallbackBroadcast) return;
  rt::Text* text = currentEventText.get();
  switch (data.RoundType) {
    case 1:
      if (text != nullptr) text->setText("Place Bets");
      break;
    case 2:
      SetSeeds(data.Seeds);
      if (text != nullptr) text->setText("No More Bets");
      NewSpin(data.RouletteNumber);
      break;
    case 3:
      if (text != nullptr) text->setText("Winners");
      break;
    default:
      break;
  }
}

void RouletteWheelSpinAnimationComponent::SetSeeds(const std::array<std::int32_t, 2>& seeds) {
  ballWrapperTimesToRotate = random->Next(6, 12);
  if (!ballCurves.empty()) {
    const bool first = seeds[0] >= 0 && seeds[0] <= 50;
    ballCurve = ballCurves[first || ballCurves.size() < 2 ? 0 : 1];
  }
  const std::int32_t s1 = seeds[1];
  ballWrapperTime = s1 >= 0 && s1 <= 40 ? 7.0f : s1 >= 41 && s1 <= 80 ? 8.0f : 6.0f;
}

void RouletteWheelSpinAnimationComponent::NewSpin(std::int32_t chosenNumber) {
  // A number outside the wheel would index past the pocket table: the ball rests on zero then.
  number = chosenNumber >= 0 && chosenNumber <= 36 ? chosenNumber : 0;
  ballWrapperTimeLocal = 0;
  if (rt::GameObject* b = ball.object()) ballY = b->position().y;
  rotateAlong = false;
  const std::int32_t r = random->Next(0, 36);
  if (rt::GameObject* b = ball.object()) b->setLocalPosition({0, ballStartY, 0});
  if (rt::GameObject* pivot = ballPoint.object()) pivot->setLocalAngle(angle[std::size_t(r)]);
  BallWrapperRotation(0);
}

float RouletteWheelSpinAnimationComponent::wheelAngle() const {
  rt::GameObject* wheel = roulette.object();
  return wheel != nullptr ? normalised(wheel->localAngle()) : 0.0f;
}

void RouletteWheelSpinAnimationComponent::BallWrapperRotation(float /*startRotationValue*/) {
  const float step = rt::kFixedDeltaTime;
  runSteps_ = std::max(1, std::int32_t(std::lround(ballWrapperTime / step)));
  stepsDone_ = 0;
  // How far the wheel turns during the run, modulo a turn.
  const float a = std::fmod(ballWrapperTime * step * 50.0f * float(speed), 360.0f);
  localMaxAngle = oneFullRotation * float(ballWrapperTimesToRotate) - (oneFullRotation - a) -
                  angle[std::size_t(number)] + wheelAngle();
  localTime = 0;
  spinNow = true;
  if (rt::GameObject* b = ball.object()) b->setLocalPosition({0, ballStartY, 0});
  stopRollSound();
  rollVoice_ = sounds::loop(sounds::kBallRoll, 0.6f);
  dropSounded_ = false;
}

void RouletteWheelSpinAnimationComponent::dropSound() {
  if (dropSounded_) return;
  dropSounded_ = true;
  stopRollSound();
  sounds::play(sounds::kBallDrop);
}

void RouletteWheelSpinAnimationComponent::stopRollSound() {
  sounds::stop(rollVoice_);
  rollVoice_ = 0;
}

void RouletteWheelSpinAnimationComponent::fixedUpdate(float dt) {
  rt::GameObject* wheel = roulette.object();
  if (wheel != nullptr) wheel->setLocalAngle(normalised(wheel->localAngle() + dt * float(speed)));
  rt::GameObject* pivot = ballPoint.object();
  if (rotateAlong && pivot != nullptr) pivot->setLocalAngle(wheelAngle() - angle[std::size_t(number)]);
  if (!spinNow) return;
  if (stepsDone_ < runSteps_) {
    const float t = localTime / ballWrapperTime;
    if (pivot != nullptr) pivot->setLocalAngle(t * localMaxAngle);
    ballWrapperTimeLocal += dt;
    const float distance = ballCurve.evaluate(t);
    if (rt::GameObject* b = ball.object()) b->setLocalPosition({0, distance, 0});
    if (distance < ballCurve.evaluate(0.0f) - kLeaveTrack) dropSound();
    ++stepsDone_;
    // Counted in whole steps, so a run always lasts the same number of steps.
    localTime = float(stepsDone_) * rt::kFixedDeltaTime;
  } else {
    if (pivot != nullptr) pivot->setLocalAngle(localMaxAngle);
    if (rt::GameObject* b = ball.object()) b->setLocalPosition({0, ballCurve.evaluate(1.0f), 0});
    rotateAlong = true;
    spinNow = false;
    dropSound();
  }
}
