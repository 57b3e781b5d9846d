/*
 * Shows and hides a symbol pop, keeping its scale, active flag and isVisible in step. awake
 * resolves the wrapper object; update then polls its displayAll and undoes a visible pop while the
 * flag is clear, so the wrapper needs no list of its pops.
 */
#include "freespins/FreeSpinsAnimationComponent.hpp"

#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "rt/World.hpp"
#include "slothub/SlotUICallbacks.hpp"

void FreeSpinsAnimationComponent::awake() {
  if (world().get(freeSpinsAnimationWrapper)) return;
  rt::GameObject* o = world().find("freeSpinsAnimation");
  if (o && o->getComponent<FreeSpinsAnimationWrapperComponent>()) {
    freeSpinsAnimationWrapper = o->id();
  } else if (auto* w = world().findObjectOfType<FreeSpinsAnimationWrapperComponent>()) {
    // Scenes that keep the wrapper on an object of its own.
    freeSpinsAnimationWrapper = w->gameObject().id();
  }
}

FreeSpinsAnimationWrapperComponent* FreeSpinsAnimationComponent::wrapperComponent() const {
  rt::GameObject* o = world().get(freeSpinsAnimationWrapper);
  return o ? o->getComponent<FreeSpinsAnimationWrapperComponent>() : nullptr;
}

void FreeSpinsAnimationComponent::showAnimation() {
  SlotUICallbacks::SetOnFreeSpinsSymbolPop();
  isVisible = true;
  gameObject().setLocalScale({1.2f, 1.2f, 0.0f});
  world().tweens().scale(gameObject(), {1.0f, 1.0f, 20.0f}, 0.6).setEase(rt::Ease::OutBounce);
  gameObject().setActive(true);
}

void FreeSpinsAnimationComponent::hideAnimation() {
  isVisible = false;
  // A scale tween still running would overwrite the zero scale set next.
  world().tweens().cancel(gameObject());
  gameObject().setLocalScale(rt::Vec3::zero());
  gameObject().setActive(false);
}

void FreeSpinsAnimationComponent::update(float) {
  FreeSpinsAnimationWrapperComponent* wrapper = wrapperComponent();
  // isVisible keeps the hide from repeating on later updates; without a wrapper the pop stays
  // until hideAnimation is called directly.
  if (wrapper && !wrapper->displayAll && isVisible) hideAnimation();
}
