/*
 * Checks the components that change over time or make sound: animator states, particle bursts and
 * audio sources. The tests start something, run a counted number of frames and compare the current
 * state, the live count or the recorded calls. Animator signals are collected in a log, and audio
 * goes to a silent backend that notes what was played.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.hpp"

namespace rt::test {
namespace {

// The handlers capture this log's address, so it must stay in place while connected; destroying it
// releases the connections.
struct Log {
    std::vector<std::string> lines;
    std::vector<Connection> keep;
    void watch(Animator& a) {
        keep.push_back(a.onStateEnd.connect([this](const std::string& s) { lines.push_back("end " + s); }));
        keep.push_back(a.onEvent.connect(
            [this](const std::string& s, const std::string& e) { lines.push_back("event " + s + " " + e); }));
    }
};

TEST(Animator, StatesEndOnTheirFrameAndChainIntoTheNext) {
    UiTestWorld w;
    auto& obj = w.make("Dialog");
    auto& a = obj.addComponent<Animator>();
    // The event time is a fraction of the state's length: 0.5 of 0.5 s is 0.25 s, or 15 frames,
    // and the end follows 15 frames later.
    a.addState("open", 0.5f, false, "idle").addEvent(0.5f, "half");
    a.addState("idle", 1.0f, true);
    Log log;
    log.watch(a);
    w.engine.runFrames(14);  // 0.25 s of updates: the first update has dt 0
    EXPECT_TRUE(log.lines.empty());
    w.engine.step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"event open half"}));
    w.engine.runFrames(15);
    EXPECT_EQ(log.lines.back(), "end open");
    EXPECT_EQ(a.currentState(), "idle");
    w.engine.runFrames(60);
    // A looping state reports its end after a lap too, but remains the current state.
    EXPECT_EQ(log.lines.back(), "end idle");
    EXPECT_EQ(a.currentState(), "idle");
}

TEST(Animator, IntegerParametersPickTheStateAndDisablingFreezes) {
    UiTestWorld w;
    auto& obj = w.make("WinDialog");
    auto& a = obj.addComponent<Animator>();
    a.addState("idle", 1.0f, true);
    a.addState("big", 1.0f);
    a.addState("huge", 1.0f);
    a.addTransition("idle", "big", "WinType", 2);
    a.addTransition("", "huge", "WinType", 3);
    Log log;
    log.watch(a);
    w.engine.step();
    a.setInteger("WinType", 2);
    w.engine.step();
    EXPECT_EQ(a.currentState(), "big");
    EXPECT_EQ(a.getInteger("WinType"), 2);
    EXPECT_EQ(a.getInteger("Missing"), 0);
    a.setEnabled(false);
    // Two seconds would be enough to finish "big", so the empty log shows that its clock stood
    // still.
    w.engine.runFrames(120);
    EXPECT_EQ(a.currentState(), "big");
    EXPECT_TRUE(log.lines.empty());
    // Starts half way through the one-second state, which leaves 30 frames until its end.
    a.play("huge", 0.5f);
    a.setEnabled(true);  // an explicit play survives the re-enable
    w.engine.runFrames(31);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"end huge"}));
    EXPECT_TRUE(a.finished());
    a.play("nope");
    // An unknown state name leaves the current state as it was.
    EXPECT_EQ(a.currentState(), "huge");
}

TEST(ParticleSystem, PlayStopAndClearControlTheLiveCount) {
    UiTestWorld w;
    auto& obj = w.make("Burst");
    ParticleSettings s;
    s.burst = 10;
    s.rate = 60;
    s.lifetime = 0.5f;
    s.duration = 1.0f;
    auto& ps = obj.addComponent<ParticleSystem>(s);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.play();
    EXPECT_EQ(ps.particleCount(), 10);
    w.engine.runFrames(10);
    // About one particle a frame joins the burst, and none has yet reached its lifetime of 0.5 s.
    EXPECT_GT(ps.particleCount(), 10);
    EXPECT_EQ(int(w.frame().findAll("Burst").size()), ps.particleCount());
    // Stopping ends the emission only. Live particles age out, and the system counts as playing
    // until the last has gone.
    ps.stop();
    const int live = ps.particleCount();
    w.engine.step();
    EXPECT_LE(ps.particleCount(), live);
    EXPECT_TRUE(ps.isPlaying());
    w.engine.runFor(0.6);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.play();
    ps.clear();
    EXPECT_EQ(ps.particleCount(), 0);
    // Clearing removes the particles but not the emission, unlike stop(true) above.
    EXPECT_TRUE(ps.isEmitting());
}

TEST(AudioSource, PlaysThroughTheCurrentBackendAndStopsWhenDisabled) {
    UiTestWorld w;
    SilentAudioBackend backend;
    AudioBackend::setCurrent(&backend);
    auto& obj = w.make("Music");
    auto& src = obj.addComponent<AudioSource>("lobby_theme", 0.5f, true);
    src.play();
    EXPECT_TRUE(src.isPlaying());
    src.setMute(true);
    // A muted source still passes the clip to the backend, with volume 0.
    src.playOneShot("coin");
    obj.setActive(false);
    EXPECT_FALSE(src.isPlaying());
    ASSERT_EQ(backend.played().size(), 2u);
    EXPECT_EQ(backend.played()[0].clip, "lobby_theme");
    EXPECT_TRUE(backend.played()[0].loop);
    EXPECT_EQ(backend.played()[1].clip, "coin");
    EXPECT_EQ(backend.played()[1].volume, 0.0f);
    // The backend is a local object registered by address, so it is withdrawn before it goes out
    // of scope.
    AudioBackend::setCurrent(nullptr);
}

}  // namespace
}  // namespace rt::test
