// A link from a screen component to another object of its scenes, set by the scene builder
// (the scene's "fields set in the scene"). Holds the object's id, never a pointer, so a link to an
// object that has been destroyed reads as null instead of dangling.
//
//   SceneRef<rt::Text> currentWin;       currentWin = obj;   if (auto* t = currentWin.get()) ...
#pragma once

#include "rt/GameObject.hpp"
#include "rt/ObjectId.hpp"
#include "rt/World.hpp"

template <class T = void>
class SceneRef {
 public:
  SceneRef() = default;
  SceneRef(rt::GameObject& object) : world_(&object.world()), id_(object.id()) {}  // NOLINT: set from the scene
  SceneRef(rt::GameObject* object) {                                               // NOLINT
    if (object != nullptr) *this = SceneRef(*object);
  }

  // The live object, or null.
  rt::GameObject* object() const { return world_ != nullptr ? world_->get(id_) : nullptr; }
  // The object's component T (or the object itself for SceneRef<>), or null.
  auto* get() const {
    if constexpr (std::is_void_v<T>) {
      return object();
    } else {
      rt::GameObject* o = object();
      return o != nullptr ? o->template getComponent<T>() : static_cast<T*>(nullptr);
    }
  }
  explicit operator bool() const { return get() != nullptr; }

  // setActive on the object, when it exists.
  void setActive(bool on) const {
    if (rt::GameObject* o = object()) o->setActive(on);
  }
  // Re-points a link of a copied component into the copy (from Component::onCloned).
  void remap(const rt::CloneMap& map) { id_ = map.map(id_); }

  bool activeSelf() const {
    rt::GameObject* o = object();
    return o != nullptr && o->activeSelf();
  }

 private:
  rt::World* world_ = nullptr;
  rt::ObjectId id_{};
};
