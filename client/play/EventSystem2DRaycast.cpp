/*
 * Turns presses in the world into callback calls, with the collider's enabled flag as the switch
 * between its two halves. onInteractableComponent sets that flag together with localComponentState
 * and the tint, and update returns early while it is off.
 */
#include "play/EventSystem2DRaycast.hpp"

#include <algorithm>

#include "hubs/GlobalCallbacks.hpp"
#include "rt/GameObject.hpp"
#include "rt/Input.hpp"
#include "rt/World.hpp"
#include "rt/render/Camera.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/SpriteRenderer.hpp"

using CT = ComponentType;

void EventSystem2DRaycast::awake() {
  bag_ += GlobalCallbacks::Global_InteractableComponent.connect(
      [this](const std::vector<CT::Type>& types, CT::State state) { onInteractableComponent(types, state); });
}

rt::Collider2D* EventSystem2DRaycast::ownCollider() const {
  if (auto* c = collider.get()) return c;
  return getComponent<rt::Collider2D>();
}

bool EventSystem2DRaycast::isLive() const {
  rt::Collider2D* c = ownCollider();
  return c != nullptr && c->enabled();
}

void EventSystem2DRaycast::onInteractableComponent(const std::vector<CT::Type>& componentTypes, CT::State state) {
  const auto listed = [&](CT::Type t) {
    return std::find(componentTypes.begin(), componentTypes.end(), t) != componentTypes.end();
  };
  // A state other than Active turns the element off whatever the list holds; an Active
  // announcement that names just other kinds does so too.
  const bool on = state == CT::State::Active && (listed(localComponentType) || listed(CT::Type::All));
  localComponentState = on ? CT::State::Active : CT::State::Disabled;
  if (rt::Collider2D* c = ownCollider()) c->setEnabled(on);
  const rt::Color tint = on ? rt::Color::white() : kDisabledTint;
  if (auto* sprite = getComponent<rt::SpriteRenderer>()) sprite->setColor(tint);
  if (auto* image = getComponent<rt::Image>()) image->setColor(tint);
}

void EventSystem2DRaycast::update(float) {
  rt::Collider2D* c = ownCollider();
  if (c == nullptr || !c->enabled()) return;
  const rt::Input& input = world().input();
  const bool pressed = input.pointerPressed(0);
  const bool touched = !input.touches().empty() && input.touches().front().phase == rt::TouchPhase::Began;
  if (!pressed && !touched) return;
  // The button wins when a touch begins in the same frame, so callback runs once. The position is
  // in screen units and has to be converted, because the collider lies in the world.
  const rt::Vec2 screen = pressed ? input.pointerPressPosition() : input.touches().front().position;
  const rt::Vec2 point = rt::Camera::screenToWorld(rt::Camera::mainView(world()), screen);
  if (rt::Physics2D::overlapPoint(world(), point) == c && callback) callback();
}
