#include <gtest/gtest.h>

#include "Recorder.hpp"
#include "rt/Engine.hpp"
#include "rt/WhileAlive.hpp"

using rttest::Recorder;
using rttest::Trace;

namespace {

TEST(Lifecycle, OrderOfCallsOverAComponentsLife) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& obj = engine.world().createObject("A");
    auto& rec = obj.addComponent<Recorder>(&trace, "A");
    EXPECT_EQ(trace, (Trace{"A:awake", "A:enable"}));
    rec.traceUpdates = true;

    engine.step();
    EXPECT_EQ(trace, (Trace{"A:awake", "A:enable", "A:start", "A:update"}));

    trace.clear();
    rec.setEnabled(false);
    engine.step();
    rec.setEnabled(true);
    EXPECT_EQ(trace, (Trace{"A:disable", "A:enable"}));  // no second start, no update while off

    trace.clear();
    obj.destroy();
    EXPECT_TRUE(trace.empty());  // destroy only marks
    EXPECT_EQ(engine.world().get(obj.id()), nullptr);
    const rt::ObjectId id = obj.id();
    engine.step();
    EXPECT_EQ(trace, (Trace{"A:disable", "A:destroy"}));
    EXPECT_EQ(engine.world().getEvenIfDestroyed(id), nullptr);
    EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST(Lifecycle, FixedUpdatesRunFiftyTimesPerSecondAtAnyFrameRate) {
    for (int hz : {30, 60, 144}) {
        Trace trace;  // outlives the world: components write to it when they die
        rt::Engine engine(rt::EngineConfig{hz});
        auto& rec = engine.world().createObject("A").addComponent<Recorder>(&trace, "A");
        engine.runFor(2.0);
        EXPECT_EQ(rec.fixedUpdates, 100) << hz;
        EXPECT_EQ(rec.updates, 2 * hz) << hz;
    }
}

TEST(Lifecycle, InactiveObjectsAwakeOnFirstActivation) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& parent = engine.world().createObject("P");
    parent.setActive(false);
    auto& child = engine.world().createObject("C", &parent);
    auto& rec = child.addComponent<Recorder>(&trace, "C");
    engine.step();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.setActive(true);
    engine.step();
    EXPECT_EQ(trace, (Trace{"C:awake", "C:enable", "C:start"}));
    EXPECT_EQ(rec.updates, 1);
}

// Creates a child with a recorder during its first update and destroys a sibling.
class Spawner : public rt::Component {
  public:
    Spawner(Trace* t, rt::GameObject* victim) : trace(t), victim(victim) {}
    Trace* trace;
    rt::GameObject* victim;
    Recorder* spawned = nullptr;

  protected:
    void update(float) override {
        if (spawned)
            return;
        auto& o = world().createObject("Spawned", &gameObject());
        spawned = &o.addComponent<Recorder>(trace, "S");
        spawned->traceUpdates = true;
        victim->destroy();
    }
};

TEST(Lifecycle, TreeChangesDuringTheUpdateWalkAreSafe) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& a = engine.world().createObject("A");
    auto& b = engine.world().createObject("B");
    auto& victimRec = b.addComponent<Recorder>(&trace, "B");
    victimRec.traceUpdates = true;
    auto& spawner = a.addComponent<Spawner>(&trace, &b);
    engine.step();  // start phase, then A's update spawns S and destroys B before B updates
    EXPECT_EQ(trace,
              (Trace{"B:awake", "B:enable", "B:start", "S:awake", "S:enable", "B:disable", "B:destroy"}));
    trace.clear();
    engine.step();  // created during update: starts in the next frame
    EXPECT_EQ(trace, (Trace{"S:start", "S:update"}));
    EXPECT_EQ(spawner.spawned->updates, 1);
}

TEST(Lifecycle, DestroyFlushRunsChildrenFirstThenFrees) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& w = engine.world();
    auto& root = w.createObject("Root");
    root.addComponent<Recorder>(&trace, "root");
    auto& c1 = w.createObject("C1", &root);
    c1.addComponent<Recorder>(&trace, "c1");
    auto& g = w.createObject("G", &c1);
    g.addComponent<Recorder>(&trace, "g");
    w.createObject("C2", &root).addComponent<Recorder>(&trace, "c2");
    const rt::ObjectId gid = g.id();
    engine.step();
    trace.clear();

    root.destroy();
    EXPECT_TRUE(g.isDestroyed());
    engine.step();
    EXPECT_EQ(trace, (Trace{"g:disable", "g:destroy", "c1:disable", "c1:destroy", "c2:disable", "c2:destroy",
                            "root:disable", "root:destroy"}));
    EXPECT_EQ(w.getEvenIfDestroyed(gid), nullptr);
    // the slot is reused with a new generation: the old id stays dead
    auto& fresh = w.createObject("New");
    EXPECT_FALSE(w.alive(gid));
    EXPECT_NE(fresh.id(), gid);
}

TEST(Lifecycle, DestroyingOnlyAComponentKeepsTheObject) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& o = engine.world().createObject("O");
    auto& r = o.addComponent<Recorder>(&trace, "r");
    engine.step();
    trace.clear();
    r.destroy();
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    engine.step();
    EXPECT_EQ(trace, (Trace{"r:disable", "r:destroy"}));
    EXPECT_TRUE(o.components().empty());
    EXPECT_TRUE(engine.world().alive(o.id()));

    const rt::ObjectId oid = o.id();
    engine.world().destroyAfter(o, 0.5);
    engine.runFrames(29);
    EXPECT_TRUE(engine.world().alive(oid));
    engine.step();
    EXPECT_FALSE(engine.world().alive(oid));
}

TEST(Hierarchy, FindByNameAndPathAndChildOrder) {
    rt::World w;
    auto& canvas = w.createObject("CanvasSlotUI");
    auto& panel = w.createObject("Panel", &canvas);
    auto& a = w.createObject("SpinButton", &panel);
    auto& b = w.createObject("Other", &panel);
    auto& hidden = w.createObject("Hidden", &canvas);
    hidden.setActive(false);
    w.createObject("MainCamera").setTag("MainCamera");

    EXPECT_EQ(w.find("SpinButton"), &a);
    EXPECT_EQ(w.find("CanvasSlotUI/Panel/Other"), &b);
    EXPECT_EQ(w.find("/CanvasSlotUI/Panel"), &panel);
    EXPECT_EQ(w.find("Panel/Other"), nullptr);  // a path starts at a root
    EXPECT_EQ(w.find("Hidden"), nullptr);
    EXPECT_EQ(w.findIncludingInactive("Hidden"), &hidden);
    EXPECT_EQ(canvas.findChild("Hidden"), &hidden);
    EXPECT_EQ(canvas.findChild("Panel/SpinButton"), &a);
    EXPECT_EQ(canvas.findInChildren("Other"), &b);
    EXPECT_EQ(w.findWithTag("MainCamera")->name(), "MainCamera");

    EXPECT_EQ(a.siblingIndex(), 0);
    b.setAsFirstSibling();
    EXPECT_EQ(panel.child(0), &b);
    EXPECT_EQ(a.siblingIndex(), 1);
    a.setParent(&canvas);
    EXPECT_EQ(panel.childCount(), 1u);
    EXPECT_EQ(canvas.child(2), &a);
    EXPECT_TRUE(a.isChildOf(canvas));
    canvas.setParent(&a);  // a cycle is refused
    EXPECT_EQ(canvas.parent(), nullptr);
}

TEST(Hierarchy, WorldTransformsComposeAndSurviveReparenting) {
    rt::World w;
    auto& p = w.createObject("P");
    p.setLocalPosition({100, 50, 0});
    p.setLocalScale({2, 2, 1});
    p.setLocalAngle(90);
    auto& c = w.createObject("C", &p);
    c.setLocalPosition({10, 0, 0});
    const rt::Vec3 wp = c.position();
    EXPECT_NEAR(wp.x, 100, 1e-4);
    EXPECT_NEAR(wp.y, 70, 1e-4);
    EXPECT_FLOAT_EQ(c.lossyScale().x, 2);
    EXPECT_FLOAT_EQ(c.angle(), 90);

    c.setParent(nullptr);  // world position, scale and rotation stay
    EXPECT_NEAR(c.localPosition().x, 100, 1e-4);
    EXPECT_NEAR(c.localPosition().y, 70, 1e-4);
    EXPECT_FLOAT_EQ(c.localScale().x, 2);
    c.setParent(&p);
    EXPECT_NEAR(c.localPosition().x, 10, 1e-4);
    EXPECT_NEAR(c.localPosition().y, 0, 1e-4);

    c.setPosition({0, 0, 0});
    EXPECT_NEAR(c.position().x, 0, 1e-4);
    EXPECT_NEAR(c.position().y, 0, 1e-4);
}

// Holds an id of an object inside its own template tree, re-pointed on clone.
class Linker : public rt::Cloneable<Linker> {
  public:
    rt::ObjectId link;
    void onCloned(const rt::CloneMap& map) override { link = map.map(link); }
};

TEST(Hierarchy, InstantiateCopiesTreeAndCloneableComponents) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& w = engine.world();
    auto& tpl = w.createObject("Tile");
    tpl.setActive(false);  // templates sit inactive in the scene
    tpl.setLocalPosition({5, 6, 0});
    auto& label = w.createObject("Label", &tpl);
    tpl.addComponent<Recorder>(&trace, "tpl");
    tpl.addComponent<Linker>().link = label.id();
    auto& holder = w.createObject("Holder");

    auto& copy = w.instantiate(tpl, &holder);
    EXPECT_EQ(copy.name(), "Tile");
    EXPECT_EQ(copy.parent(), &holder);
    EXPECT_EQ(copy.localPosition(), (rt::Vec3{5, 6, 0}));
    ASSERT_NE(copy.findChild("Label"), nullptr);
    EXPECT_EQ(copy.getComponent<Linker>()->link, copy.findChild("Label")->id());
    EXPECT_TRUE(trace.empty());  // inactive like its template
    copy.setActive(true);
    EXPECT_EQ(trace, (Trace{"tpl:awake", "tpl:enable"}));
}

// A callback made by whileAlive reaches its component with the call's arguments while the object
// lives, and does nothing once the object (or only the component) is gone.
TEST(Lifecycle, WhileAliveCallsTheComponentOnlyWhileItIsThere) {
    Trace trace;  // outlives the world: components write to it when they die
    rt::Engine engine;
    auto& obj = engine.world().createObject("A");
    auto& rec = obj.addComponent<Recorder>(&trace, "A");
    int calls = 0, last = 0;
    auto cb = rt::whileAlive(rec, [&](Recorder&, int v) {
        ++calls;
        last = v;
    });
    cb(7);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, 7);
    rec.destroy();
    engine.step();
    cb(8);  // the object is there, its component is not
    EXPECT_EQ(calls, 1);

    auto& other = engine.world().createObject("B");
    auto later = rt::whileAlive(other.addComponent<Recorder>(&trace, "B"), [&](Recorder&) { ++calls; });
    other.destroy();
    later();  // marked for destruction: already gone for lookups
    engine.step();
    later();
    EXPECT_EQ(calls, 1);
}

}  // namespace
