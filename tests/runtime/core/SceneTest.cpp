/*
 * Loads scenes through an engine and checks which objects appear, survive or go, using short
 * string traces written by a probe component. The fixture registers three scene builders; its
 * tests load them at once or asynchronously, then step the engine, because removed objects are
 * freed only at a frame's end. The last test works without the fixture and covers builders shared
 * by the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/Engine.hpp"

namespace {

using Trace = std::vector<std::string>;

// Looks up a sibling object of its scene in awake: the scene must be complete by then.
class Finder : public rt::Component {
  public:
    Finder(Trace* t, std::string target) : trace(t), target(std::move(target)) {}
    Trace* trace;
    std::string target;

  protected:
    void awake() override {
        trace->push_back(world().find(target) ? "found " + target : "missing " + target);
    }
    void onDestroy() override { trace->push_back("destroy " + gameObject().name()); }
};

struct Scenes : ::testing::Test {
    // Declared before the engine and so destroyed after it: a Finder torn down with the engine can
    // still write here.
    Trace trace;
    rt::Engine engine;
    rt::SceneManager& sm = engine.scenes();

    void SetUp() override {
        sm.registerScene("CasinoLobby", [this](rt::Scene& s) {
            // This Finder is added before MainCamera exists, so awake can report it as found only
            // by running after the builder has finished.
            s.createObject("Lobby").addComponent<Finder>(&trace, "MainCamera");
            s.createObject("MainCamera");
        });
        sm.registerScene("JadeCodex", [this](rt::Scene& s) {
            s.createObject("MainCamera").addComponent<Finder>(&trace, "ReelsWrapper");
            s.createObject("ReelsWrapper");
        });
        sm.registerScene("CasinoLobbyLevel", [this](rt::Scene& s) {
            s.createObject("LevelPanel").addComponent<Finder>(&trace, "LevelPanel");
        });
    }
};

TEST_F(Scenes, AsyncSingleLoadReportsProgressAndReplacesScenes) {
    sm.loadSceneNow("CasinoLobby");
    auto& loader = engine.world().createObject("Loader");
    loader.addComponent<Finder>(&trace, "Loader");
    sm.dontDestroyOnLoad(loader);
    trace.clear();

    rt::AsyncOperationPtr op = sm.loadScene("JadeCodex");
    bool completed = false;
    op->onCompleted([&](rt::AsyncOperation& o) { completed = o.isDone() && !o.failed(); });
    // The first sample is taken before any frame and each step adds one, so three values mean the
    // load took two frames.
    std::vector<float> progress{op->progress()};
    while (!op->isDone()) {
        engine.step();
        progress.push_back(op->progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(trace, (Trace{"found ReelsWrapper", "destroy Lobby"}));  // lobby freed at the frame end
    EXPECT_EQ(sm.activeScene()->name(), "JadeCodex");
    EXPECT_EQ(sm.sceneByName("CasinoLobby"), nullptr);
    EXPECT_NE(engine.world().find("Loader"), nullptr);  // the survivor
    EXPECT_EQ(engine.world().find("Lobby"), nullptr);
    EXPECT_EQ(engine.world().find("MainCamera")->scene()->name(), "JadeCodex");
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsScene) {
    sm.loadSceneNow("JadeCodex");
    auto op = sm.loadScene("CasinoLobbyLevel", rt::LoadSceneMode::Additive);
    engine.runUntil([&] { return op->isDone(); }, 5);
    EXPECT_EQ(sm.sceneCount(), 2u);
    EXPECT_EQ(sm.activeScene()->name(), "JadeCodex");
    EXPECT_EQ(engine.world().find("LevelPanel")->scene()->name(), "CasinoLobbyLevel");

    trace.clear();
    auto un = sm.unloadScene("CasinoLobbyLevel");
    // One step both finishes the unload and runs onDestroy, while the objects of JadeCodex stay.
    engine.step();
    EXPECT_TRUE(un->isDone());
    EXPECT_EQ(trace, (Trace{"destroy LevelPanel"}));
    EXPECT_EQ(sm.sceneCount(), 1u);
    EXPECT_NE(engine.world().find("ReelsWrapper"), nullptr);

    // a later Single load also replaces additively loaded scenes
    sm.loadSceneNow("CasinoLobbyLevel", rt::LoadSceneMode::Additive);
    sm.loadSceneNow("CasinoLobby");
    // Objects of the replaced scenes go at the end of a frame, so step once before looking for
    // ReelsWrapper.
    engine.step();
    EXPECT_EQ(sm.sceneCount(), 1u);
    EXPECT_EQ(engine.world().find("ReelsWrapper"), nullptr);
}

TEST_F(Scenes, UnknownSceneFailsAtOnce) {
    std::vector<std::string> errors;
    // This sink writes to a local vector, so the previous one must be back in place before the
    // test returns.
    auto old = rt::setLogSink([&](rt::LogLevel, std::string_view m) { errors.emplace_back(m); });
    auto op = sm.loadScene("Nowhere");
    rt::setLogSink(old);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(errors.size(), 1u);
}

TEST(SceneRegistryGlobal, WorldsFallBackToTheProcessWideBuilders) {
    // The builder is never given to the engine's own scene manager, so hasScene can be true only
    // through the global registry.
    rt::SceneRegistry::global().add("SharedSplash", [](rt::Scene& s) { s.createObject("Splash"); });
    rt::Engine engine;
    EXPECT_TRUE(engine.scenes().hasScene("SharedSplash"));
    engine.scenes().loadSceneNow("SharedSplash");
    EXPECT_NE(engine.world().find("Splash"), nullptr);
}

}  // namespace
