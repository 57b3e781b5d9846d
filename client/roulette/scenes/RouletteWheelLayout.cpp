// The wheel: rim, ball track, the ring of numbers, the pockets and the cone, all turning with the
// wheel object; the ball's pivot sits at the wheel's centre beside it, the ball on the pivot.
#include <cmath>
#include <string>

#include "play/scenes/SceneKit.hpp"
#include "roulette/RouletteWheelSpinAnimationComponent.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "protocol/RouletteBet.hpp"

using namespace playscene;

namespace {

const rt::Color kRed = rt::Color::rgba8(190, 30, 40);
const rt::Color kBlack = rt::Color::rgba8(25, 25, 30);
const rt::Color kGreen = rt::Color::rgba8(20, 150, 70);

rt::Vec2 onRing(float radius, float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  return {-radius * std::sin(r), radius * std::cos(r)};
}

// Distance of the ball from the centre over the run: round the track, then down to the pockets
// with a small bounce on the way. The second curve drops earlier.
rt::AnimationCurve ballCurve(float dropStart) {
  return rt::AnimationCurve{{0.0f, 164.7445f, 0, 0},
                            {dropStart, 160.0f, 0, 0},
                            {dropStart + 0.18f, 116.0f, 0, 0},
                            {dropStart + 0.26f, 126.0f, 0, 0},
                            {dropStart + 0.36f, 104.0f, 0, 0},
                            {1.0f, 98.8f, 0, 0}};
}

}  // namespace

RouletteWheelSpinAnimationComponent& roulettescene::buildWheel(rt::World& w, rt::GameObject& parent) {
  rt::GameObject& holder = w.createObject("RouletteWheelHolder", &parent);
  auto& anim = holder.addComponent<RouletteWheelSpinAnimationComponent>();
  anim.computeAngles();

  image(w, "WheelRim", &holder, {0, 0}, {380, 380}, rt::Sprite::circle("WheelRim", rt::Color::rgba8(90, 50, 25)));
  image(w, "BallTrack", &holder, {0, 0}, {350, 350}, rt::Sprite::circle("BallTrack", rt::Color::rgba8(150, 100, 55)));
  rt::GameObject& wheel = image(w, "RouletteWheel", &holder, {0, 0}, {290, 290},
                                rt::Sprite::circle("Wheel", rt::Color::rgba8(60, 35, 20)));
  for (int n = 0; n <= 36; ++n) {
    // Number n sits at -angle[n] in the wheel's frame (the wheel order runs clockwise).
    const float a = -anim.angle[std::size_t(n)];
    const rt::Color face = n == 0 ? kGreen : RouletteBet::isBlackNumber(n) ? kBlack : kRed;
    rt::GameObject& pocket = image(w, "Pocket" + std::to_string(n), &wheel, onRing(126, a), {22, 30},
                                   rt::Sprite::rect("Pocket", face));
    pocket.setLocalAngle(a);
    text(w, "Number", &pocket, {0, 0}, {22, 20}, std::to_string(n), 12, kText, true);
    rt::GameObject& slot = image(w, "Slot" + std::to_string(n), &wheel, onRing(99, a), {14, 18},
                                 rt::Sprite::rect("Slot", rt::Color::rgba8(35, 20, 12)));
    slot.setLocalAngle(a);
  }
  image(w, "Cone", &wheel, {0, 0}, {150, 150}, rt::Sprite::circle("Cone", rt::Color::rgba8(180, 130, 50)));
  image(w, "ConeCross", &wheel, {0, 0}, {90, 12}, rt::Sprite::rect("ConeCross", kGold));
  image(w, "ConeCross2", &wheel, {0, 0}, {12, 90}, rt::Sprite::rect("ConeCross", kGold));

  rt::GameObject& pivot = w.createObject("BallPoint", &holder);
  rt::GameObject& ball = image(w, "Ball", &pivot, {0, 164.7445f}, {14, 14},
                               rt::Sprite::circle("Ball", rt::Color::rgba8(245, 245, 240)));
  anim.roulette = wheel;
  anim.ballPoint = pivot;
  anim.ball = ball;
  anim.ballCurves = {ballCurve(0.5f), ballCurve(0.4f)};
  anim.ballCurve = anim.ballCurves[0];
  rt::GameObject& phase = text(w, "CurrentEventText", &parent, {0, 225}, {400, 40}, "", 30, kGold, true);
  anim.currentEventText = phase;
  return anim;
}
