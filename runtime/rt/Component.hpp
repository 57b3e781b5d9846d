// Behaviour attached to a GameObject. The object owns its components; a component never
// outlives its object. Lifecycle, called by the world:
//   awake()      once, when the component first sits on an object that is active in the
//                hierarchy (for scene content: after the whole scene has been built);
//   onEnable()   each time it becomes enabled and active in the hierarchy;
//   start()      once, in the start phase of the frame after it was enabled (before its first
//                update); components enabled during update therefore start next frame;
//   update(dt) / fixedUpdate(dt) (every 1/50 s of scaled time) / lateUpdate(dt, after tweens);
//   onDisable()  when it stops being enabled and active (also just before onDestroy);
//   onDestroy()  at the end of the frame in which it (or its object) was destroyed, children's
//                components before their parent's; only for components that were awoken.
// Routines started here are stopped when the component dies or its object is deactivated.
// Exceptions escaping a lifecycle call are logged to the error log and do not stop the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/FrameTime.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Routine.hpp"
#include "rt/Tween.hpp"

namespace rt {

class GameObject;
class World;
class CloneMap;

class Component {
  public:
    Component() = default;
    // Copies the settings only (the enabled flag): a copy is a fresh, unattached component.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }
    World& world() const;
    ObjectId objectId() const;
    bool attached() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Marks the component for destruction at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

    // Routines owned by this component. Starting on an inactive object is refused (logged).
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // A one-shot timer bound to this component's object (dies with it); scaled time.
    TweenHandle after(double seconds, std::function<void()> fn);

    // Copy used by World::instantiate. Components that may be cloned override it, usually
    // through rt::Cloneable<T>; the default returns null and the clone lacks this component.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    // Called on a fresh clone, before awake, to re-point ids that referred into the copied tree.
    virtual void onCloned(const CloneMap&) {}

    template <class T>
    T* getComponent() const;

  protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(float /*dt*/) {}
    virtual void fixedUpdate(float /*dt*/) {}
    virtual void lateUpdate(float /*dt*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class World;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable delivered, onDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool destroyDelivered_ = false;
};

// Gives a component a clone() that copy-constructs it.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace rt

#include "rt/GameObject.hpp"

template <class T>
T* rt::Component::getComponent() const {
    return owner_ ? owner_->getComponent<T>() : nullptr;
}
