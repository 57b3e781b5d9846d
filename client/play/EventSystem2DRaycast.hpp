// A world-space clickable element: every frame in which the primary button goes down (or the
// first touch begins) over its 2D collider, and that collider is the topmost at the point, it
// invokes callback. Component gating (GlobalCallbacks::SetInteractableComponent) switches it:
// an announcement enables exactly the kinds it lists (All: every kind) when Active, and disables
// every other element; a disabled element has its collider off and its picture tinted grey.
//
// The object should carry no PointerHandler (a Button, say), or the UI's pointer dispatch would
// take the same press as well.
#pragma once

#include <functional>
#include <vector>

#include "hubs/ComponentType.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Collider2D.hpp"

class EventSystem2DRaycast : public rt::Component {
 public:
  // 115/255 grey.
  static constexpr rt::Color kDisabledTint{0.4509804f, 0.4509804f, 0.4509804f, 1.0f};

  SceneRef<rt::Collider2D> collider;  // unset: the collider on this object
  std::function<void()> callback;
  ComponentType::Type localComponentType = ComponentType::Type::Default;
  ComponentType::State localComponentState = ComponentType::State::Active;

  void onInteractableComponent(const std::vector<ComponentType::Type>& componentTypes,
                               ComponentType::State componentState);
  bool isLive() const;

 protected:
  void awake() override;
  void update(float dt) override;
  void onDestroy() override { bag_.clear(); }

 private:
  rt::Collider2D* ownCollider() const;
  rt::ConnectionBag bag_;
};
