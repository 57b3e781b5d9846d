/*
 * Keeps the game's objects in generation-checked slots and drives their components through a life
 * of callbacks, one frame at a time. A change to a component's state sets flags, and
 * refreshComponent compares those flags and delivers the callback now due, unless a held batch
 * puts the awakening off. start() waits in a queue drained before the updates. Destruction only
 * marks and queues; the flush at the end of the frame delivers the last callbacks and then frees
 * the memory. The per-phase snapshots hold raw pointers and rely on that delay.
 */
#include "rt/World.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "rt/Log.hpp"

namespace rt {

namespace {
World* gCurrent = nullptr;
// With a step of 1/50 s this lets one frame catch up at most 0.2 s of scaled time.
constexpr int kMaxFixedStepsPerFrame = 10;
// Bounds the loops whose callbacks can queue more work for the same loop. What is left after 16
// rounds stays queued for the next call.
constexpr int kMaxRounds = 16;
}  // namespace

// Scans linearly and falls back to the id it was given, so a cloned component can pass each stored
// reference through here without knowing whether it points inside the copied tree.
ObjectId CloneMap::map(ObjectId original) const {
    for (const auto& [from, to] : pairs_)
        if (from == original)
            return to;
    return original;
}

// The subsystems are handed clock_, which is declared before them and so is already constructed.
// TweenManager keeps a reference to it, so the clock must stay in place as long as the manager
// lives.
World::World()
    : routines_(std::make_unique<RoutineScheduler>(clock_)),
      tweens_(std::make_unique<TweenManager>(*this, clock_)),
      scenes_(std::make_unique<SceneManager>(*this)) {
    gCurrent = this;
}

// Only roots are marked, since marking covers the whole subtree. The objects are then torn down
// while scenes_, tweens_ and routines_ still exist, because the last callbacks may use them.
World::~World() {
    for (GameObject* o : allObjects(true))
        if (!o->parent())
            markDestroyed(*o);
    flushDestroyed();
    // Anything created by the last onDestroy calls goes without callbacks.
    for (auto& s : slots_) {
        if (s.object) {
            for (auto& c : s.object->components_)
                c->destroyDelivered_ = true;
        }
    }
    // Tweens and routines end before the remaining objects are released, so none of them is left
    // pointing at a freed component.
    tweens_->killAll();
    routines_->stopAll();
    for (auto& s : slots_)
        s.object.reset();
    scenes_.reset();
    tweens_.reset();
    routines_.reset();
    // Another world may have become current in the meantime; its pointer must survive this
    // destructor.
    if (gCurrent == this)
        gCurrent = nullptr;
}

World* World::current() {
    return gCurrent;
}

// ---------------------------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
    // Freed slots are reused last in, first out. The vector may reallocate when it grows, so the
    // Slot reference is taken only afterwards; the objects themselves sit behind unique_ptr and do
    // not move.
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = std::uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    const ObjectId id{index, slot.generation};
    slot.object.reset(new GameObject(*this, id, std::move(name)));
    GameObject& o = *slot.object;
    ++liveCount_;
    // A parent that is marked destroyed or belongs to another world is ignored, and the object
    // becomes a root of the target scene instead.
    if (parent && !parent->isDestroyed() && parent->world_ == this) {
        parent->children_.push_back(&o);
        o.parent_ = parent;
        o.sceneHandle_ = parent->sceneHandle_;
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        addRoot(o, scenes_->targetScene());
    }
    return o;
}

// The generation must match as well as the index. Once the object with id {3, 1} is freed, slot 3
// moves to generation 2, so the old id finds nothing even if the slot is in use again.
GameObject* World::getEvenIfDestroyed(ObjectId id) const {
    if (!id.valid() || id.index >= slots_.size())
        return nullptr;
    const Slot& s = slots_[id.index];
    if (s.generation != id.generation || !s.object)
        return nullptr;
    return s.object.get();
}

GameObject* World::get(ObjectId id) const {
    GameObject* o = getEvenIfDestroyed(id);
    return o && !o->destroyed_ ? o : nullptr;
}

void World::destroy(ObjectId id) {
    if (GameObject* o = get(id))
        o->destroy();
}

// The timer holds the id, not the object, and looks it up when it fires. Binding it to the object
// also ends the timer if the object is destroyed earlier.
void World::destroyAfter(GameObject& object, double seconds) {
    const ObjectId id = object.id();
    tweens_->delayedCall(seconds, [this, id] { destroy(id); }).setTarget(object);
}

// The scene handle is written to the whole subtree, because o may arrive with children that carry
// another scene's handle.
void World::addRoot(GameObject& o, Scene& s) {
    o.parent_ = nullptr;
    s.roots_.push_back(&o);
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = s.handle();
        for (GameObject* c : g->children_)
            stack.push_back(c);
    }
}

void World::removeRoot(GameObject& o) {
    if (Scene* s = scenes_ ? scenes_->sceneByHandle(o.sceneHandle_) : nullptr)
        std::erase(s->roots_, &o);
}

Scene* World::sceneOf(const GameObject& o) const {
    return scenes_ ? scenes_->sceneByHandle(o.sceneHandle_) : nullptr;
}

// Depth-first with an explicit stack. Roots and children are pushed in reverse, so for children A,
// B the stack pops A and its whole subtree before B. An inactive or destroyed object cuts off
// everything below it.
void World::walk(std::vector<Component*>& out) const {
    std::vector<GameObject*> stack;
    for (std::size_t i = 0; i < scenes_->sceneCount(); ++i) {
        const auto& roots = scenes_->sceneAt(i)->rootObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy_ || o->destroyed_)
                continue;
            for (auto& c : o->components_)
                out.push_back(c.get());
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
                stack.push_back(*it);
        }
    }
}

std::vector<GameObject*> World::allObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack;
    for (std::size_t i = 0; i < scenes_->sceneCount(); ++i) {
        const auto& roots = scenes_->sceneAt(i)->rootObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_))
                continue;
            out.push_back(o);
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return out;
}

// A plain name matches at any depth, in hierarchy order. A path must start at a root:
// "UI/Menu/Play" looks for roots named "UI" and asks each for "Menu/Play". When several roots
// share the name, a failed lookup in one moves on to the next. Leading slashes are dropped, so
// "/Menu" is a plain name too.
GameObject* World::findIn(std::string_view path, bool includeInactive) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* o : allObjects(includeInactive))
            if (o->name_ == path)
                return o;
        return nullptr;
    }
    const std::string_view rootName = path.substr(0, slash);
    for (std::size_t i = 0; i < scenes_->sceneCount(); ++i) {
        for (GameObject* r : scenes_->sceneAt(i)->rootObjects()) {
            if (r->destroyed_ || r->name_ != rootName)
                continue;
            GameObject* g = r->findChild(path.substr(slash + 1));
            if (g && (includeInactive || g->activeInHierarchy_))
                return g;
        }
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
    return findIn(nameOrPath, false);
}
GameObject* World::findIncludingInactive(std::string_view nameOrPath) const {
    return findIn(nameOrPath, true);
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* o : allObjects(false))
        if (o->tag_ == tag)
            return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : allObjects(false))
        if (o->tag_ == tag)
            out.push_back(o);
    return out;
}

// Copies parents before children and records each cloned component in that order, which later
// becomes the order of onCloned and awake. Components already destroyed, or whose clone() returns
// null, are left out.
GameObject& World::cloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                             std::vector<std::pair<Component*, GameObject*>>& clones) {
    GameObject& copy = createObject(original.name_, parent);
    map.add(original.id_, copy.id_);
    copy.tag_ = original.tag_;
    copy.localPosition_ = original.localPosition_;
    copy.localScale_ = original.localScale_;
    copy.localRotation_ = original.localRotation_;
    copy.activeSelf_ = original.activeSelf_;
    copy.refreshActiveInHierarchy();
    for (const auto& c : original.components_) {
        if (c->destroyed_)
            continue;
        std::unique_ptr<Component> cc = c->clone();
        if (!cc)
            continue;
        Component& ref = *cc;
        cc->owner_ = &copy;
        copy.components_.push_back(std::move(cc));
        clones.emplace_back(&ref, &copy);
    }
    for (const GameObject* ch : original.children_)
        if (!ch->destroyed_)
            cloneTree(*ch, &copy, map, clones);
    return copy;
}

// Works in three passes: build the whole tree, let each clone remap its references, then register
// the clones. onCloned has to wait for the full map, as a component may refer to an object copied
// after it. The batch holds awake back until this function returns, or until an outer batch ends.
GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
    LifecycleBatch batch(*this);
    CloneMap map;
    std::vector<std::pair<Component*, GameObject*>> clones;
    GameObject& copy = cloneTree(original, parent, map, clones);
    for (auto& [c, o] : clones)
        c->onCloned(map);
    for (auto& [c, o] : clones)
        componentAdded(*c);
    return copy;
}

// -------------------------------------------------------------------------------- lifecycle

bool World::callSafely(Component& c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        logError(std::string(what) + " of a component on \"" + (c.owner_ ? c.owner_->name_ : "") +
                 "\" threw: " + e.what());
    } catch (...) {
        logError(std::string(what) + " of a component on \"" + (c.owner_ ? c.owner_->name_ : "") +
                 "\" threw an unknown exception");
    }
    return false;
}

void World::componentAdded(Component& c) {
    if (batchDepth_ > 0)
        batched_.push_back(&c);
    else
        refreshComponent(c);
}

// Only the outermost batch releases the list. The depth is already 0 when the refreshes run, and
// the list is swapped out first, so callbacks may add components or open batches of their own.
void World::endBatch() {
    if (--batchDepth_ > 0)
        return;
    std::vector<Component*> list;
    list.swap(batched_);
    for (Component* c : list)
        refreshComponent(*c);
}

void World::refreshComponent(Component& c) {
    // A callback may change the state it was called for; settle in a few steps.
    for (int i = 0; i < 8; ++i) {
        if (!c.owner_ || c.destroyDelivered_)
            return;
        if (batchDepth_ > 0 && !c.awoken_)
            return;  // the batch end will handle it
        const bool objectLive = c.owner_->activeInHierarchy_ && !c.owner_->destroyed_ && !c.destroyed_;
        if (objectLive && !c.awoken_) {
            // Set before the call, as with live_ below, so that a refresh triggered from inside
            // the callback does not deliver it again.
            c.awoken_ = true;
            callSafely(c, "awake", [&] { c.awake(); });
            continue;
        }
        const bool shouldLive = objectLive && c.enabled_ && c.awoken_;
        if (shouldLive && !c.live_) {
            c.live_ = true;
            callSafely(c, "onEnable", [&] { c.onEnable(); });
            if (!c.started_ && !c.startQueued_) {
                c.startQueued_ = true;
                startQueue_.push_back(&c);
            }
            continue;
        }
        if (!shouldLive && c.live_) {
            c.live_ = false;
            callSafely(c, "onDisable", [&] { c.onDisable(); });
            continue;
        }
        // Routines end when the object goes inactive or something is destroyed. Disabling just the
        // component leaves them running.
        if (!objectLive)
            routines_->stopAllOf(&c);
        return;
    }
}

// Collects the components first, inactive branches included since they may be owed an onDisable,
// because callbacks can change the child and component lists.
void World::refreshTree(GameObject& root) {
    std::vector<Component*> list;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_)
            list.push_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(*it);
    }
    for (Component* c : list)
        refreshComponent(*c);
}

void World::runStartQueue() {
    for (int round = 0; round < kMaxRounds && !startQueue_.empty(); ++round) {
        std::vector<Component*> list;
        list.swap(startQueue_);
        for (Component* c : list) {
            // Cleared even if start is then skipped, so a component disabled before its start is
            // queued again by refreshComponent when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->destroyed_ || c->owner_->destroyed_)
                continue;
            c->started_ = true;
            callSafely(*c, "start", [&] { c->start(); });
        }
    }
}

// Flags the whole subtree at once, so get() stops returning those objects immediately, but queues
// only the top id; the descendants are freed along with it.
void World::markDestroyed(GameObject& o) {
    if (o.destroyed_)
        return;
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyed_ = true;
        for (GameObject* c : g->children_)
            stack.push_back(c);
    }
    destroyQueue_.push_back(o.id_);
}

void World::markDestroyed(Component& c) {
    if (c.destroyed_)
        return;
    c.destroyed_ = true;
    destroyComponents_.push_back(&c);
}

// Children go before their parent. The child list is copied and the components are walked by
// index, because callbacks may alter both. destroyDelivered_ keeps a component from being told
// twice, and one that was never awoken gets no onDestroy.
void World::deliverDestroy(GameObject& o) {
    for (GameObject* ch : std::vector<GameObject*>(o.children_))
        deliverDestroy(*ch);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->destroyDelivered_)
            continue;
        c->destroyDelivered_ = true;
        if (c->live_) {
            c->live_ = false;
            callSafely(*c, "onDisable", [&] { c->onDisable(); });
        }
        if (c->awoken_)
            callSafely(*c, "onDestroy", [&] { c->onDestroy(); });
        routines_->stopAllOf(c);
    }
}

void World::free(GameObject& o) {
    if (o.parent_) {
        std::erase(o.parent_->children_, &o);
        o.parent_ = nullptr;
    } else {
        removeRoot(o);
    }
    // Each object is pushed twice, and only the second visit records it. For R with child C the
    // stack handles R, C, C again, R again, giving the order C, R.
    std::vector<GameObject*> order;  // post-order: children first
    std::vector<std::pair<GameObject*, bool>> stack{{&o, false}};
    while (!stack.empty()) {
        auto [g, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            order.push_back(g);
            continue;
        }
        stack.push_back({g, true});
        for (GameObject* c : g->children_)
            stack.push_back({c, false});
    }
    for (GameObject* g : order) {
        g->children_.clear();
        // startQueue_ holds raw pointers, so a component still waiting for start must leave it
        // before being deleted.
        for (auto& c : g->components_)
            if (c->startQueued_)
                std::erase(startQueue_, c.get());
        while (!g->components_.empty())
            g->components_.pop_back();
        const std::uint32_t index = g->id_.index;
        Slot& slot = slots_[index];
        slot.object.reset();
        // Makes all outstanding ids of this slot stale. On overflow 0 is skipped, so a slot never
        // carries generation 0.
        if (++slot.generation == 0)
            slot.generation = 1;
        freeSlots_.push_back(index);
        --liveCount_;
    }
}

// Both queues are swapped out per round, so whatever the callbacks destroy is handled in a later
// round.
void World::flushDestroyed() {
    for (int round = 0; round < kMaxRounds && (!destroyQueue_.empty() || !destroyComponents_.empty());
         ++round) {
        std::vector<Component*> comps;
        comps.swap(destroyComponents_);
        std::vector<ObjectId> objs;
        objs.swap(destroyQueue_);
        // Callbacks first, for the whole batch, so onDestroy may still read parents and siblings.
        for (Component* c : comps) {
            // Components of a destroyed object are left to deliverDestroy, which covers them with
            // the rest of its tree.
            if (c->owner_->destroyed_ || c->destroyDelivered_)
                continue;
            c->destroyDelivered_ = true;
            if (c->live_) {
                c->live_ = false;
                callSafely(*c, "onDisable", [&] { c->onDisable(); });
            }
            if (c->awoken_)
                callSafely(*c, "onDestroy", [&] { c->onDestroy(); });
            routines_->stopAllOf(c);
        }
        for (ObjectId id : objs)
            if (GameObject* o = getEvenIfDestroyed(id))
                deliverDestroy(*o);
        // Must come before the objects are freed, because it still reads each component's owner.
        for (Component* c : comps) {
            if (c->owner_->destroyed_)
                continue;  // freed with its object below
            auto& list = c->owner_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                if (c->startQueued_)
                    std::erase(startQueue_, c);
                // Taken out of the list before it is deleted, so its destructor runs when the
                // object no longer lists it.
                std::unique_ptr<Component> dead = std::move(*it);
                list.erase(it);
            }
        }
        for (ObjectId id : objs)
            if (GameObject* o = getEvenIfDestroyed(id))
                free(*o);
    }
}

// ------------------------------------------------------------------------------------ frame

void World::frame(std::int64_t realNowUs) {
    gCurrent = this;
    // A time earlier than the last one gives a delta of 0, and realUs never moves back.
    const std::int64_t delta = std::max<std::int64_t>(0, realNowUs - clock_.realUs);
    // Latched once, so a setTimeScale call during the frame cannot mix two scales. At scale 0.5 a
    // delta of 16667 us becomes 8334 after rounding; scale 1 skips the floating-point path.
    clock_.timeScale = pendingTimeScale_;
    ++clock_.frame;
    clock_.realDeltaUs = delta;
    clock_.realUs = std::max(realNowUs, clock_.realUs);
    clock_.scaledDeltaUs =
        clock_.timeScale == 1.0f ? delta : std::int64_t(std::llround(double(delta) * clock_.timeScale));
    clock_.scaledUs += clock_.scaledDeltaUs;

    input_.beginFrame();
    if (pointerDispatcher_) {
        try {
            pointerDispatcher_(*this, input_);
        } catch (const std::exception& e) {
            logError(std::string("pointer dispatch threw: ") + e.what());
        }
    }
    scenes_->update();
    runStartQueue();

    std::vector<Component*> snapshot;
    // Tested again right before each call, since an earlier callback may have disabled or
    // destroyed the component. started_ holds back those whose start() has not run yet.
    auto runnable = [](Component* c) {
        return c->live_ && c->started_ && !c->destroyed_ && !c->owner_->destroyed_;
    };
    int fixedRun = 0;
    // Counts steps against total scaled time, so remainders carry over: at 50000 us with 20000 us
    // steps, two run and 10000 us wait for later frames.
    while ((fixedSteps_ + 1) * kFixedStepUs <= clock_.scaledUs) {
        if (++fixedRun > kMaxFixedStepsPerFrame) {
            // Marks the missed steps as done without running them. A jump from 0 to 1 s runs 10
            // steps, then sets the count to 50, dropping 40.
            fixedSteps_ = clock_.scaledUs / kFixedStepUs;  // drop the backlog rather than spiral
            break;
        }
        ++fixedSteps_;
        snapshot.clear();
        walk(snapshot);
        // While this is set, World::deltaTime() reports the fixed step instead of the frame's
        // delta.
        inFixed_ = true;
        for (Component* c : snapshot)
            if (runnable(c))
                callSafely(*c, "fixedUpdate", [&] { c->fixedUpdate(kFixedDeltaTime); });
        inFixed_ = false;
    }

    const float dt = clock_.deltaTime();
    snapshot.clear();
    walk(snapshot);
    for (Component* c : snapshot)
        if (runnable(c))
            callSafely(*c, "update", [&] { c->update(dt); });

    routines_->resumeFramePhase();
    tweens_->tick();

    snapshot.clear();
    walk(snapshot);
    for (Component* c : snapshot)
        if (runnable(c))
            callSafely(*c, "lateUpdate", [&] { c->lateUpdate(dt); });

    routines_->resumeEndOfFrame();
    flushDestroyed();
}

}  // namespace rt
