/*
 * Runs tweens and sequences on a real engine and checks their end values, the frame on which
 * callbacks fire and what stops them. A tween is created on the world's manager, does its work as
 * frames pass and reports through callbacks that write to locals. End values are mostly compared
 * exactly, since a finished tween must land on its target without rounding error. Expected frame
 * numbers assume 60 frames a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/Colored.hpp"
#include "rt/Engine.hpp"

namespace {

// A minimal component with a colour, giving alpha tweens something to act on without a renderer.
class Tint : public rt::Component, public rt::Colored {
  public:
    rt::Color c = rt::Color::white();
    rt::Color color() const override { return c; }
    void setColor(const rt::Color& v) override { c = v; }
};

struct Tweens : ::testing::Test {
    // The members below are references into this engine, so it has to be declared first.
    rt::Engine engine;
    rt::World& w = engine.world();
    rt::TweenManager& tw = w.tweens();
    rt::GameObject& obj = w.createObject("Obj");
};

TEST_F(Tweens, EveryEaseEndsExactlyOnItsEndValue) {
    // Walks the enum by its integer values, so an ease placed between Linear and InOutBounce is
    // covered without a change here.
    for (int e = int(rt::Ease::Linear); e <= int(rt::Ease::InOutBounce); ++e) {
        float last = -1;
        bool done = false;
        tw.value(3.3f, 71.7f, 0.7, [&](float v) { last = v; }).setEase(rt::Ease(e)).setOnComplete([&] {
            done = true;
        });
        engine.runFor(0.7);
        EXPECT_TRUE(done) << rt::easeName(rt::Ease(e));
        // Exact on purpose: start + (end - start) * 1 can miss 71.7f by a rounding step, so the
        // end value itself has to be delivered.
        EXPECT_EQ(last, 71.7f) << rt::easeName(rt::Ease(e));
        EXPECT_EQ(rt::evaluate(rt::Ease(e), 0.0f), 0.0f);
    }
}

TEST_F(Tweens, ObjectTweensEndExactlyAndFinishOnTheExpectedFrame) {
    obj.setLocalPosition({1, 2, 3});
    tw.moveLocalY(obj, 50.1f, 1.0).setEase(rt::Ease::OutBack);
    tw.scale(obj, {0.3f, 0.7f, 1}, 0.5).setEase(rt::Ease::OutBounce);
    // 1440 + 252 = 1692 degrees: the angle must keep its full turns and not be wrapped into 0 to
    // 360.
    tw.rotateZ(obj, 1440 + 7 * 36, 5.0).setEase(rt::Ease::InOutQuint);
    auto& tint = obj.addComponent<Tint>();
    tw.alpha(obj, 0.25f, 0.4).setEase(rt::Ease::InCirc);
    std::int64_t doneAt = 0;
    // Runs together with the Y move on the same object. Each writes only its own axis, so both
    // targets are reached and z stays 3.
    tw.moveLocalX(obj, -9.9f, 1.0).setOnComplete([&] { doneAt = w.frameCount(); });
    engine.runFrames(1);
    const std::int64_t created = 0;  // created before the first frame
    engine.runFor(5.0);
    EXPECT_EQ(doneAt, created + 60);
    EXPECT_EQ(obj.localPosition(), (rt::Vec3{-9.9f, 50.1f, 3}));
    EXPECT_EQ(obj.localScale(), (rt::Vec3{0.3f, 0.7f, 1}));
    EXPECT_EQ(obj.localAngle(), 1440.0f + 7 * 36);
    EXPECT_EQ(tint.c.a, 0.25f);
    // An alpha tween leaves the other colour channels alone.
    EXPECT_EQ(tint.c.r, 1.0f);
    EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(Tweens, ZeroDurationJumpsToTheEndAtItsFirstTick) {
    obj.setLocalPosition({5, 5, 0});
    bool done = false;
    tw.moveLocal(obj, {1, 1, 1}, 0).setOnComplete([&] { done = true; });
    // Creating the tween changes nothing yet, even with no duration; the work is done in the next
    // step.
    EXPECT_FALSE(done);
    engine.step();
    EXPECT_TRUE(done);
    EXPECT_EQ(obj.localPosition(), (rt::Vec3{1, 1, 1}));
}

TEST_F(Tweens, SequenceRunsStepsIntervalsAndCallbacksInOrder) {
    std::vector<std::string> trace;
    auto& text = obj.addComponent<Tint>();
    text.c.a = 0;
    rt::Sequence seq = tw.sequence();
    // Timeline: move, scale and alpha start together at 0, "reveal" comes at 1.0, the pause lasts
    // until 1.6 and the fade until 2.6. The callback inserted at 0.5 adds no length. At 60 frames
    // a second this gives frames 30, 60 and 156.
    seq.append(tw.moveLocalY(obj, 50, 1.0))
        .join(tw.scale(obj, {1, 1, 1}, 1.0))
        .join(tw.alpha(obj, 1, 0))
        .appendCallback([&] { trace.push_back("reveal@" + std::to_string(w.frameCount())); })
        .appendInterval(0.6)
        .append(tw.alpha(obj, 0, 1.0).setEase(rt::Ease::InCirc))
        .insertCallback(0.5, [&] { trace.push_back("half@" + std::to_string(w.frameCount())); });
    seq.setOnComplete([&] { trace.push_back("done@" + std::to_string(w.frameCount())); });
    obj.setLocalScale({0, 0, 0});
    EXPECT_DOUBLE_EQ(seq.totalDuration(), 2.6);
    engine.runFrames(1);
    EXPECT_EQ(text.c.a, 1.0f);  // the zero-length step applied at once
    engine.runFor(3.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"half@30", "reveal@60", "done@156"}));
    EXPECT_EQ(obj.localPosition().y, 50.0f);
    EXPECT_EQ(obj.localScale(), rt::Vec3::one());
    EXPECT_EQ(text.c.a, 0.0f);
}

TEST_F(Tweens, LoopingSequenceKilledByHandle) {
    int laps = 0;
    rt::Sequence seq = tw.sequence();
    // A lap is the callback followed by half a second of waiting, and -1 repeats it until it is
    // killed.
    seq.appendCallback([&] { ++laps; }).appendInterval(0.5).setLoops(-1);
    engine.runFor(2.0);
    EXPECT_EQ(laps, 5);  // at 0, 0.5, 1.0, 1.5 and 2.0
    seq.kill();
    engine.runFor(1.0);
    EXPECT_EQ(laps, 5);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Tweens, KillCompleteDelayedCallsAndTargetDeath) {
    // Each callback adds a different power of ten, so the sum shows which ones ran: 10001 is the
    // completed tween plus the delayed call without a target.
    int fired = 0;
    float v = 0;
    auto killed = tw.value(0, 10, 1.0, [&](float x) { v = x; }).setOnComplete([&] { fired += 100; });
    auto completed = tw.value(0, 10, 1.0, [&](float x) { v = x; }).setOnComplete([&] { ++fired; });
    engine.runFrames(10);
    killed.kill();
    // Completing jumps to the end value and fires the callback at once, without a frame, whereas
    // the kill above does neither.
    completed.complete();
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(completed.isActive());

    auto& doomed = w.createObject("Doomed");
    tw.moveLocalX(doomed, 100, 1.0).setOnComplete([&] { fired += 1000; });
    // Binding the call to the object makes it end with that object, which is destroyed long before
    // the 0.5 s are over.
    tw.delayedCall(0.5, [&] { fired += 10; }).setTarget(doomed);
    tw.delayedCall(0.8, [&] { fired += 10000; });
    engine.runFrames(5);
    doomed.destroy();
    engine.runFor(2.0);
    EXPECT_EQ(fired, 10001);  // tweens bound to the dead object died silently

    // timeScale pauses scaled tweens, not realtime ones
    w.setTimeScale(0);
    float scaled = 0, real = 0;
    tw.value(0, 1, 0.5, [&](float x) { scaled = x; });
    tw.value(0, 1, 0.5, [&](float x) { real = x; }).setIgnoreTimeScale();
    engine.runFor(1.0);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(real, 1.0f);
}

TEST_F(Tweens, PingPongLoopsAndAuthoredCurveEase) {
    // overshooting settle curve: up to 1.2 at half time, back to exactly 1
    rt::AnimationCurve curve{{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}};
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 1.2f);
    EXPECT_FLOAT_EQ(curve.evaluate(0.25f), 0.6f);  // Hermite with flat tangents: midpoint value
    EXPECT_FLOAT_EQ(curve.evaluate(2.0f), 1.0f);
    // The line from (0, 0) to (2, 4) has slope 2, so time 0.5 gives 1.
    EXPECT_FLOAT_EQ(rt::AnimationCurve::linear(0, 0, 2, 4).evaluate(0.5f), 1.0f);

    float peak = 0, last = 0;
    // The curve's 1.2 is not clamped: half way the value is 120, beyond the end value of 100.
    tw.value(0, 100, 1.0, [&](float x) {
          peak = std::max(peak, x);
          last = x;
      }).setEase(curve);
    float pp = -1;
    // Two laps of 0.5 s fill the second that is run: up to 8, then back to 0.
    tw.value(0, 8, 0.5, [&](float x) { pp = x; }).setLoops(2, rt::LoopType::PingPong);
    engine.runFor(1.0);
    EXPECT_NEAR(peak, 120.0f, 0.1f);
    EXPECT_EQ(last, 100.0f);
    EXPECT_EQ(pp, 0.0f);  // there and back
}

TEST(EaseNames, ParseInAnySpelling) {
    // Letter case, a leading "ease" and hyphens make no difference; an unknown name gives no value
    // instead of a default.
    EXPECT_EQ(rt::easeFromName("outBounce"), rt::Ease::OutBounce);
    EXPECT_EQ(rt::easeFromName("easeInOutQuint"), rt::Ease::InOutQuint);
    EXPECT_EQ(rt::easeFromName("in-circ"), rt::Ease::InCirc);
    EXPECT_EQ(rt::easeFromName("wobble"), std::nullopt);
}

}  // namespace
