/*
 * Checks how fed input events become per-frame state. Feeding only queues an event; the next
 * engine step applies it, and the down and up edges then hold for that one frame while the held
 * state stays. The tests feed events between steps or from the frame-begin hook and read the
 * result after the step, in a component's update or in the pointer dispatcher.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rt/Engine.hpp"

namespace {

// Polls the space key each frame, as the spin control does.
class SpaceWatcher : public rt::Component {
  public:
    std::vector<std::int64_t> pressedOn;

  protected:
    void update(float) override {
        if (world().input().keyDown(rt::Key::Space))
            pressedOn.push_back(world().frameCount());
    }
};

TEST(Input, EdgesLastOneFrameAndEventsApplyAtTheNextFrame) {
    rt::Engine engine;
    auto& watcher = engine.world().createObject("Spin").addComponent<SpaceWatcher>();
    rt::Input& in = engine.input();
    in.feedKeyDown(rt::Key::Space);
    EXPECT_FALSE(in.keyHeld(rt::Key::Space));  // not before the frame begins
    engine.step();
    EXPECT_TRUE(in.keyDown(rt::Key::Space));
    in.feedKeyDown(rt::Key::Space);  // key repeat: no second press
    engine.step();
    EXPECT_FALSE(in.keyDown(rt::Key::Space));
    EXPECT_TRUE(in.keyHeld(rt::Key::Space));
    in.feedKeyUp(rt::Key::Space);
    in.feedKeyDown(rt::Key::T);
    in.feedKeyUp(rt::Key::T);  // press and release within one frame: both edges seen
    engine.step();
    EXPECT_TRUE(in.keyUp(rt::Key::Space));
    EXPECT_TRUE(in.keyDown(rt::Key::T));
    EXPECT_TRUE(in.keyUp(rt::Key::T));
    EXPECT_FALSE(in.keyHeld(rt::Key::T));
    // The first step is frame 1, and the repeated key-down in frame 2 adds no entry.
    EXPECT_EQ(watcher.pressedOn, (std::vector<std::int64_t>{1}));
}

TEST(Input, PointerTouchAndTheDispatcherHook) {
    rt::Engine engine;
    std::vector<rt::Vec2> clicks;
    std::int64_t dispatchedBeforeUpdate = -1;
    engine.setPointerDispatcher([&](rt::World& w, const rt::Input& in) {
        if (in.pointerReleased())
            clicks.push_back(in.pointerReleasePosition());
        dispatchedBeforeUpdate = w.frameCount();
    });
    int hookCalls = 0;
    engine.setFrameBeginHook([&] {
        // Events fed from the hook still count for the frame that is beginning, so the click of
        // frame 2 reaches the dispatcher within the three frames.
        if (++hookCalls == 2)
            engine.input().feedClick({10, 20});  // as a window pump would
    });
    engine.runFrames(3);
    EXPECT_EQ(clicks, (std::vector<rt::Vec2>{{10, 20}}));
    EXPECT_EQ(dispatchedBeforeUpdate, 3);

    rt::Input& in = engine.input();
    in.feedTouch(0, rt::TouchPhase::Began, {5, 5});
    in.feedTouch(1, rt::TouchPhase::Began, {50, 50});
    engine.step();
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_TRUE(in.pointerPressed());  // finger 0 drives the primary pointer
    in.feedTouch(0, rt::TouchPhase::Ended, {6, 6});
    engine.step();
    EXPECT_TRUE(in.pointerReleased());
    // Finger 0 stays in the list during the frame in which it ends, so finger 1 is still at index
    // 1; it had no new event and is therefore stationary. One frame later only finger 1 is left.
    EXPECT_EQ(in.touches()[1].phase, rt::TouchPhase::Stationary);
    engine.step();
    EXPECT_EQ(in.touchCount(), 1);

    in.feedQuit();
    engine.step();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
