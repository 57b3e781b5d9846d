// Everything one running game holds: the objects (by ObjectId slot), the scenes, the routine
// scheduler, the tweens, the input state and the clock. The Engine drives it one frame at a
// time; frame() runs the phases in this order:
//   input begin-frame + pointer dispatch -> scene loads -> start queue -> fixed updates (every
//   1/50 s of scaled time) -> update -> routines -> tweens -> late update -> end-of-frame
//   routines -> destroy flush.
// Nothing is freed before the flush, so pointers taken during a frame stay valid within it.
// The update walk runs over a snapshot taken in hierarchy order (scenes in load order, children
// in child order) and skips components destroyed or disabled meanwhile; components added during
// the walk update from the next frame on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Component.hpp"
#include "rt/FrameTime.hpp"
#include "rt/GameObject.hpp"
#include "rt/Input.hpp"
#include "rt/Log.hpp"
#include "rt/ObjectId.hpp"
#include "rt/RoutineScheduler.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/Tween.hpp"

namespace rt {

// Maps ids of an instantiated original tree to the ids of the copy.
class CloneMap {
  public:
    // The copy of original, or original itself when it was outside the copied tree.
    ObjectId map(ObjectId original) const;
    void add(ObjectId original, ObjectId copy) { pairs_.push_back({original, copy}); }

  private:
    std::vector<std::pair<ObjectId, ObjectId>> pairs_;
};

class World {
  public:
    using PointerDispatcher = std::function<void(World&, const Input&)>;

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Destroys every object (onDisable/onDestroy delivered) before the subsystems go.
    ~World();

    // The most recently created world still alive; for static helpers of the screens.
    static World* current();

    // --- objects ---
    // A new active object, as the last child of parent or as a root of targetScene().
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of original (name, tag, transform, active flags, cloneable components) under
    // parent (null: a root of the target scene), keeping the original's local transform.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    // The live object of this id, or null (freed, or marked destroyed).
    GameObject* get(ObjectId id) const;
    // Like get() but also returns objects marked destroyed and not yet freed.
    GameObject* getEvenIfDestroyed(ObjectId id) const;
    bool alive(ObjectId id) const { return get(id) != nullptr; }
    void destroy(GameObject& object) { object.destroy(); }
    void destroy(ObjectId id);
    // Destroys the object after the given scaled seconds (a timer bound to the object).
    void destroyAfter(GameObject& object, double seconds);

    // First object active in the hierarchy with that name; "A/B" starts at a root named A.
    GameObject* find(std::string_view nameOrPath) const;
    // Same, including inactive objects.
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    // Every live object, in hierarchy order.
    std::vector<GameObject*> allObjects(bool includeInactive = true) const;
    std::size_t objectCount() const { return liveCount_; }

    // --- subsystems ---
    SceneManager& scenes() { return *scenes_; }
    const SceneManager& scenes() const { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    // Runs in the input phase, after the input's begin-frame (the UI's pointer hit dispatch).
    void setPointerDispatcher(PointerDispatcher fn) { pointerDispatcher_ = std::move(fn); }

    // --- time ---
    const FrameTime& clock() const { return clock_; }
    std::int64_t frameCount() const { return clock_.frame; }
    double time() const { return clock_.time(); }
    double unscaledTime() const { return clock_.unscaledTime(); }
    // The frame's scaled delta, or the fixed step inside fixedUpdate.
    float deltaTime() const { return inFixed_ ? kFixedDeltaTime : clock_.deltaTime(); }
    float unscaledDeltaTime() const { return clock_.unscaledDeltaTime(); }
    // The scale last set (the running frame keeps the one it started with: clock().timeScale).
    float timeScale() const { return pendingTimeScale_; }
    // Scales time from the next frame on: 0 pauses scaled time, routines' seconds(), tweens.
    void setTimeScale(float scale) { pendingTimeScale_ = scale < 0 ? 0 : scale; }

    // Runs one frame at the given unscaled time (microseconds since start, non-decreasing).
    void frame(std::int64_t realNowUs);

    // Lifecycle batching: while held, components added are not awoken; on release they are
    // awoken and enabled in the order they were added. Used by scene builds and instantiate.
    class LifecycleBatch {
      public:
        explicit LifecycleBatch(World& w) : w_(w) { ++w_.batchDepth_; }
        ~LifecycleBatch() { w_.endBatch(); }
        LifecycleBatch(const LifecycleBatch&) = delete;
        LifecycleBatch& operator=(const LifecycleBatch&) = delete;

      private:
        World& w_;
    };

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Scene;

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };

    // lifecycle plumbing
    void componentAdded(Component& c);
    void refreshComponent(Component& c);  // brings callbacks in line with its effective state
    void refreshTree(GameObject& root);
    void endBatch();
    void markDestroyed(GameObject& o);
    void markDestroyed(Component& c);
    void flushDestroyed();
    void deliverDestroy(GameObject& o);
    void free(GameObject& o);
    void runStartQueue();
    void walk(std::vector<Component*>& out) const;
    bool callSafely(Component& c, const char* what, const std::function<void()>& fn);
    void addRoot(GameObject& o, Scene& s);
    void removeRoot(GameObject& o);
    Scene* sceneOf(const GameObject& o) const;
    GameObject* findIn(std::string_view path, bool includeInactive) const;
    GameObject& cloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                          std::vector<std::pair<Component*, GameObject*>>& clones);

    FrameTime clock_;
    float pendingTimeScale_ = 1.0f;
    std::int64_t fixedSteps_ = 0;
    bool inFixed_ = false;
    bool started_ = false;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveCount_ = 0;

    std::vector<Component*> startQueue_;
    std::vector<Component*> batched_;
    int batchDepth_ = 0;
    std::vector<ObjectId> destroyQueue_;
    std::vector<Component*> destroyComponents_;

    Input input_;
    PointerDispatcher pointerDispatcher_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<SceneManager> scenes_;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    for (GameObject* o : allObjects(includeInactive)) {
        if (!includeInactive && !o->activeInHierarchy())
            continue;
        if (T* t = o->getComponent<T>())
            return t;
    }
    return nullptr;
}

}  // namespace rt
