// The wheel: the pocket angles, the seed mapping, the run's total rotation, and for every winning
// number the ball ending in that number's pocket and staying there while the wheel turns.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "protocol/RouletteRecords.hpp"
#include "roulette/RouletteCallbacks.hpp"
#include "roulette/RouletteWheelSpinAnimationComponent.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/Engine.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/ui/AudioBackend.hpp"
#include "state/UserPrefs.hpp"

namespace {

// A fixed source: every draw gives the same value (clamped into its bounds).
class FixedRandom final : public SlotFunc::helper::Random {
 public:
  explicit FixedRandom(int v) : v_(v) {}
  int32_t Next() override { return v_; }
  int32_t Next(int32_t maxValue) override { return std::min(v_, maxValue - 1); }
  // The upper bound is exclusive, so the highest draw is maxValue - 1. std::clamp needs ordered
  // bounds, so minValue must be below maxValue.
  int32_t Next(int32_t minValue, int32_t maxValue) override { return std::clamp(v_, minValue, maxValue - 1); }
  double NextDouble() override { return 0.5; }

 private:
  int v_;
};

// Degrees from straight up, growing counterclockwise, in the range -180 to 180: (0, 1) gives 0 and
// (-1, 0) gives 90.
float angleOf(rt::Vec2 v) { return std::atan2(-v.x, v.y) * 180.0f / 3.14159265f; }
// The shorter way round between two angles, 0 to 180. For 350 and -5 the difference is 355, which
// folds to 5.
float gap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

// Builds the wheel alone, without the table or a socket, and drives it through the same callback
// that carries the round messages. The place is off the origin, so angles have to be measured from
// the wheel's centre.
class Wheel : public ::testing::Test {
 protected:
  Wheel() {
    engine.scenes().registerScene("Wheel", [this](rt::Scene& s) {
      rt::GameObject& place = s.createObject("WheelPlace");
      place.setLocalPosition({-250, -20, 0});
      anim = &roulettescene::buildWheel(s.world(), place);
    });
    engine.scenes().loadSceneNow("Wheel");
    engine.runFrames(2);
  }
  rt::GameObject& o(std::string_view name) { return *engine.world().findIncludingInactive(name); }
  // The ball's angle round the wheel's centre, and that of number n's pocket.
  float ballAngle() { return angleOf((o("Ball").position() - o("RouletteWheel").position()).xy()); }
  // Uses world positions, so the result includes how far the wheel has turned by now.
  float pocketAngle(int n) {
    return angleOf((o("Pocket" + std::to_string(n)).position() - o("RouletteWheel").position()).xy());
  }
  // RoundType 2 is the phase that starts the ball. The number and seeds must be set before the
  // callback is raised.
  void launch(int number, std::array<int, 2> seeds = {0, 0}) {
    RouletteSendSocketData data;
    data.RoundType = 2;
    data.RouletteNumber = number;
    data.Seeds = seeds;
    RouletteCallbacks::SetOnRouletteSendSocketData(data);
  }

  rt::Engine engine;
  RouletteWheelSpinAnimationComponent* anim = nullptr;
};

// A pocket's angle is its place in the wheel's order times 9.729, not its number times that: 32
// comes first after zero, 1 is the 23rd and 26 the last.
TEST_F(Wheel, PocketAnglesFollowTheWheelOrder) {
  EXPECT_FLOAT_EQ(anim->angle[0], 0.0f);
  EXPECT_FLOAT_EQ(anim->angle[32], 9.729f);
  EXPECT_FLOAT_EQ(anim->angle[1], 23 * 9.729f);
  EXPECT_FLOAT_EQ(anim->angle[26], 36 * 9.729f);
}

// A first seed from 0 to 50 picks the first curve, and 51, 99 and -1 the second. The second seed
// sets the seconds: 0 to 40 gives 7, 41 to 80 gives 8, and values outside both, such as 81 or -5,
// give 6. The whole turns are drawn at random, so only their range is checked.
TEST_F(Wheel, SeedsChooseTheCurveAndTheRunLength) {
  struct Case {
    int s0, s1;
    float time;
    bool firstCurve;
  };
  for (const Case& c : {Case{0, 0, 7, true}, Case{50, 40, 7, true}, Case{51, 41, 8, false}, Case{-1, 80, 8, false},
                        Case{99, 81, 6, false}, Case{10, -5, 6, true}}) {
    SCOPED_TRACE(testing::Message() << c.s0 << "," << c.s1);
    anim->SetSeeds({c.s0, c.s1});
    EXPECT_FLOAT_EQ(anim->ballWrapperTime, c.time);
    // The curve is recognised by the time of its second key, which works only while the two curves
    // differ there.
    EXPECT_EQ(anim->ballCurve.keys()[1].time, anim->ballCurves[c.firstCurve ? 0 : 1].keys()[1].time);
    EXPECT_GE(anim->ballWrapperTimesToRotate, 6);
    EXPECT_LE(anim->ballWrapperTimesToRotate, 11);
  }
}

TEST_F(Wheel, TheRunTurnsThePivotByTheWholeTurnsLessTheWheelsTravel) {
  // Must be in place before launch(), which draws the number of turns.
  anim->random = std::make_unique<FixedRandom>(8);
  const float wheelAtLaunch = anim->wheelAngle();
  launch(5, {0, 0});  // a 7 s run: the wheel turns 490 degrees, 130 modulo a turn
  EXPECT_EQ(anim->ballWrapperTimesToRotate, 8);
  // Taking off 230 ends at the same angle as adding 130, the wheel's travel. With 5 in the 19th
  // place its angle is 184.851, so the total is 2880 - 230 - 184.851 = 2465.149 plus the wheel's
  // angle at launch.
  EXPECT_NEAR(anim->localMaxAngle, 360.0f * 8 - 230.0f - anim->angle[5] + wheelAtLaunch, 1e-3f);
  // 7 s at 50 fixed steps a second.
  EXPECT_EQ(anim->runSteps(), 350);
  EXPECT_EQ(o("CurrentEventText").getComponent<rt::Text>()->text(), "No More Bets");
}

TEST_F(Wheel, EveryNumberEndsInItsPocketAndStaysThere) {
  // Closer than half a pocket means no other pocket's centre is nearer to the ball.
  const float halfPocket = 9.729f / 2;
  for (int n = 0; n <= 36; ++n) {
    SCOPED_TRACE(n);
    launch(n, {n * 3, n * 7 % 100});  // every curve and run length along the way
    ASSERT_TRUE(anim->spinNow);
    const std::int64_t start = engine.world().frameCount();
    // Nine seconds of frames, more than the longest run of 8 s.
    ASSERT_TRUE(engine.runUntil([&] { return anim->rotateAlong; }, 60 * 9));
    EXPECT_NEAR(double(engine.world().frameCount() - start) / 60.0, anim->ballWrapperTime, 0.05);
    EXPECT_LT(gap(ballAngle(), pocketAngle(n)), halfPocket);
    // 37 frames turn the wheel by about 43 degrees, over four pockets, so a ball that did not
    // travel with it would fail at the first check.
    for (int k = 0; k < 4; ++k) {
      engine.runFrames(37);
      EXPECT_LT(gap(ballAngle(), pocketAngle(n)), halfPocket);
    }
    // The same resting height after each of the 37 runs shows that no error builds up from one
    // launch to the next.
    EXPECT_NEAR(o("Ball").localPosition().y, 98.8f, 0.5f);
  }
  // The wheel never stopped: 70 degrees a second.
  const float before = anim->wheelAngle();
  engine.runFrames(30);
  EXPECT_NEAR(gap(anim->wheelAngle(), before), 35.0f, 0.01f);
}

TEST_F(Wheel, TheBallRollsUntilItLeavesTheTrackAndThenFallsOnce) {
  UserPrefs::AudioSettings.set(1);
  // The log is shared beyond this test, so it is emptied before the launch and again at the end.
  rt::silentAudio().clearLog();
  const auto clips = [] {
    std::vector<std::string> out;
    for (const auto& p : rt::silentAudio().played()) out.push_back(p.clip + (p.loop ? " loop" : ""));
    return out;
  };
  launch(17, {0, 0});  // the first curve: the ball leaves the track half way through the run
  EXPECT_EQ(clips(), std::vector<std::string>{"roulette_ballRoll loop"});
  const float start = o("Ball").localPosition().y;
  ASSERT_TRUE(engine.runUntil([&] { return clips().size() > 1; }, 60 * 9));
  EXPECT_TRUE(anim->spinNow) << "the fall is heard while the ball falls, not after it has landed";
  // Together with the next check this ties the sound to the start of the fall: the ball is between
  // 9 and 20 units below its starting height.
  EXPECT_LT(o("Ball").localPosition().y, start - 9.0f);
  EXPECT_GT(o("Ball").localPosition().y, start - 20.0f);
  ASSERT_TRUE(engine.runUntil([&] { return anim->rotateAlong; }, 60 * 9));
  // Comparing the whole list also proves that the drop is played once and the roll is not started
  // again.
  EXPECT_EQ(clips(), (std::vector<std::string>{"roulette_ballRoll loop", "roulette_ballDrop"}));
  rt::silentAudio().clearLog();
}

TEST_F(Wheel, ANewMessageRestartsARunningBallAndPhasesNameThemselves) {
  launch(10);
  engine.runFrames(100);
  ASSERT_TRUE(anim->spinNow);
  // Arrives about 1.7 s into the first run. The new number replaces the old one and the ball still
  // lands within the time limit.
  launch(20);
  EXPECT_EQ(anim->number, 20);
  ASSERT_TRUE(engine.runUntil([&] { return anim->rotateAlong; }, 60 * 9));
  EXPECT_LT(gap(ballAngle(), pocketAngle(20)), 9.729f / 2);
  // The other phases change only the label; the ball stays in its pocket and goes on turning with
  // the wheel.
  for (auto [phase, label] : {std::pair{1, "Place Bets"}, std::pair{3, "Winners"}}) {
    RouletteSendSocketData data;
    data.RoundType = phase;
    RouletteCallbacks::SetOnRouletteSendSocketData(data);
    EXPECT_EQ(o("CurrentEventText").getComponent<rt::Text>()->text(), label);
  }
  EXPECT_TRUE(anim->rotateAlong);
}

// Both messages carry RoundType 2 and another number, so only their CallbackType keeps them from
// launching the ball towards 30.
TEST_F(Wheel, AnswersAndPlayerCountsDoNotRestartTheBall) {
  launch(10);
  engine.runFrames(100);
  const float pivot = o("BallPoint").localAngle();
  for (int callbackType : {5, 1}) {
    RouletteSendSocketData data;
    data.RoundType = 2;
    data.RouletteNumber = 30;
    data.CallbackType = callbackType;
    RouletteCallbacks::SetOnRouletteSendSocketData(data);
  }
  EXPECT_EQ(anim->number, 10);
  engine.runFrames(3);  // at least one fixed step
  // The pivot has moved on from where it was before the two messages, so the run was not held up
  // either.
  EXPECT_GT(o("BallPoint").localAngle(), pivot);
  ASSERT_TRUE(engine.runUntil([&] { return anim->rotateAlong; }, 60 * 9));
  EXPECT_LT(gap(ballAngle(), pocketAngle(10)), 9.729f / 2);
}

}  // namespace
