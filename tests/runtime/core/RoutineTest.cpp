/*
 * Checks when coroutines resume and when they are destroyed. The routines of one component write
 * frame numbers and messages into a shared log, and each test starts some of them, runs a fixed
 * number of frames and compares the log. Starting a routine runs it at once up to its first wait,
 * so an entry made before that wait carries frame 0 if no step has run yet. Frame numbers assume
 * 60 frames per second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/Engine.hpp"

namespace {

struct Log {
    std::vector<std::string> lines;
    std::vector<std::int64_t> frames;
};

// Counts live instances, to see that a stopped routine's locals are destroyed.
struct Guarded {
    explicit Guarded(int* live) : live(live) { ++*live; }
    // A copy would lower the counter without having raised it, so copying is ruled out.
    Guarded(const Guarded&) = delete;
    ~Guarded() { --*live; }
    int* live;
};

class Waiter : public rt::Component {
  public:
    explicit Waiter(Log* log) : log(log) {}
    Log* log;
    int live = 0;
    bool flag = false;

    rt::Routine halfSecond() {
        log->frames.push_back(world().frameCount());
        co_await rt::seconds(0.5);
        log->frames.push_back(world().frameCount());
    }
    // Started at frame 0, it resumes in frame 3 and reaches end1 at the end of that same frame.
    // The second wait begins inside the end phase and so lasts until the end of frame 4.
    rt::Routine framesThenEnd() {
        co_await rt::frames(3);
        log->frames.push_back(world().frameCount());
        co_await rt::endOfFrame();
        log->lines.push_back("end1");
        co_await rt::endOfFrame();  // from inside the end phase: the next frame's end
        log->lines.push_back("end2@" + std::to_string(world().frameCount()));
    }
    rt::Routine waitFlag() {
        auto isSet = [this] { return flag; };
        co_await rt::until(isSet);
        log->frames.push_back(world().frameCount());
    }
    rt::Routine realtime() {
        co_await rt::secondsRealtime(0.25);
        log->frames.push_back(world().frameCount());
    }
    rt::Routine forever() {
        Guarded g(&live);
        for (;;)
            co_await rt::nextFrame();
    }
    rt::Routine child() {
        co_await rt::frames(5);
        log->lines.push_back("child done");
    }
    // The child finishes in frame 5, and the waiting parent goes on one frame later, in frame 6.
    rt::Routine parent() {
        rt::RoutineHandle h = startRoutine(child());
        co_await rt::waitRoutine(h);
        log->lines.push_back("parent resumed@" + std::to_string(world().frameCount()));
    }
    // Takes a pointer because the handle exists only once startRoutine has returned. The part
    // before the first wait runs inside that call, so *self may be read only after the wait.
    rt::Routine stopsItself(rt::RoutineHandle* self) {
        Guarded g(&live);
        co_await rt::nextFrame();
        stopRoutine(*self);
        log->lines.push_back("after self-stop");  // still runs up to the next suspension
        co_await rt::nextFrame();
        log->lines.push_back("never");
    }
    rt::Routine throws() {
        co_await rt::nextFrame();
        throw std::runtime_error("boom");
    }
};

// The order of the members matters: the component gets the log's address, so the log is built
// before the engine and destroyed after it.
struct Routines : ::testing::Test {
    Log log;
    rt::Engine engine;
    Waiter& w = engine.world().createObject("W").addComponent<Waiter>(&log);
};

TEST_F(Routines, HalfSecondAtSixtyHertzResumesExactlyThirtyFramesLater) {
    w.startRoutine(w.halfSecond());
    engine.runFrames(40);
    EXPECT_EQ(log.frames, (std::vector<std::int64_t>{0, 30}));
}

TEST_F(Routines, FramesAndEndOfFrame) {
    w.startRoutine(w.framesThenEnd());
    engine.runFrames(6);
    EXPECT_EQ(log.frames, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"end1", "end2@4"}));
}

TEST_F(Routines, UntilAndRealtimeWaitsIgnoringTimeScale) {
    engine.world().setTimeScale(0);
    w.startRoutine(w.waitFlag());
    w.startRoutine(w.realtime());
    rt::RoutineHandle scaled = w.startRoutine(w.halfSecond());
    engine.runFrames(10);
    w.flag = true;
    engine.runFrames(10);
    // 0 is written when halfSecond starts. The flag is set after 10 frames and noticed in frame
    // 11, and 0.25 s at 60 frames per second is 15 frames.
    EXPECT_EQ(log.frames, (std::vector<std::int64_t>{0, 11, 15}));  // realtime 0.25 s = frame 15
    EXPECT_TRUE(w.isRoutineRunning(scaled));                        // scaled time stands still
    EXPECT_EQ(engine.world().time(), 0.0);
}

TEST_F(Routines, WaitForAnotherRoutine) {
    w.startRoutine(w.parent());
    engine.runFrames(8);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"child done", "parent resumed@6"}));
}

TEST_F(Routines, StoppedByHandleByItselfAndByDeactivation) {
    rt::RoutineHandle h = w.startRoutine(w.forever());
    engine.runFrames(2);
    EXPECT_EQ(w.live, 1);
    // Stopping from outside destroys the suspended routine's locals within the call, so the
    // counter drops without another step.
    w.stopRoutine(h);
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(w.live, 0);

    rt::RoutineHandle self;
    self = w.startRoutine(w.stopsItself(&self));
    engine.runFrames(3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"after self-stop"}));
    EXPECT_EQ(w.live, 0);

    w.startRoutine(w.forever());
    w.gameObject().setActive(false);
    EXPECT_EQ(w.live, 0);
    EXPECT_FALSE(w.startRoutine(w.forever()).valid());  // refused on an inactive object
    EXPECT_EQ(engine.world().routines().count(), 0u);
}

TEST_F(Routines, OwnerDestroyedStopsItsRoutinesAndRunsTheirDestructors) {
    w.startRoutine(w.forever());
    w.startRoutine(w.forever());
    engine.runFrames(1);
    int* live = &w.live;
    // The counter is a member of the component, so it can be read only before the flush frees that
    // component; afterwards the test asks the world's routine count instead.
    EXPECT_EQ(*live, 2);
    w.gameObject().destroy();
    engine.runFrames(1);  // flush: component freed, frames destroyed (ASan checks the rest)
    EXPECT_EQ(engine.world().routines().count(), 0u);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    std::vector<std::string> errors;
    // The sink captures the local list by reference, so the old one must be put back before the
    // test returns.
    auto old = rt::setLogSink([&](rt::LogLevel level, std::string_view m) {
        if (level == rt::LogLevel::Error)
            errors.emplace_back(m);
    });
    w.startRoutine(w.throws());
    w.startRoutine(w.halfSecond());
    // The exception comes in frame 1, and 31 frames are enough for the other routine to resume in
    // frame 30 and prove that it was not affected.
    engine.runFrames(31);
    rt::setLogSink(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(log.frames, (std::vector<std::int64_t>{0, 30}));
}

}  // namespace
