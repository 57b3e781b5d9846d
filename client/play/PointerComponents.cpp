/*
 * Three small components run here, each polled every frame and sharing no state: a background
 * press becomes a signal, a loading mark turns, and a camera is sized to a world width.
 */
#include "play/PointerComponents.hpp"

#include <algorithm>

#include "rt/GameObject.hpp"
#include "rt/Input.hpp"
#include "rt/World.hpp"
#include "rt/render/Camera.hpp"
#include "rt/render/SceneWalk.hpp"

void MainMouseEventComponent::update(float) {
  if (eventSystem == nullptr || eventSystem != &world()) return;
  const rt::Input& in = world().input();
  if (!in.pointerPressed(0)) return;
  const rt::Vec2 point = rt::Camera::screenToWorld(rt::Camera::mainView(world()), in.pointerPressPosition());
  // Over an interface element (a graphic that takes hits) the press belongs to that element.
  for (const rt::HitTarget& t : rt::hitTargetsAt(world(), point))
    if (t.collider == nullptr) return;
  click.emit();
}

void LoadingCircle::update(float dt) {
  rt::GameObject& o = gameObject();
  o.setLocalAngle(o.localAngle() + rotateSpeed * dt);
}

// With 960 units on the 1280 x 720 screen this gives 960 / 1280 x 0.5 x 720 = 270, half the
// visible height in units. A screen width of 0 or less returns 0 instead of dividing by it.
float LetterboxCamera::orthographicSize(float width, rt::Vec2 screen) {
  if (screen.x <= 0.0f) return 0.0f;
  return width / screen.x * 0.5f * screen.y;
}

void LetterboxCamera::apply() {
  referenceAspect = {std::max(1.0f, referenceAspect.x), std::max(1.0f, referenceAspect.y)};
  referenceSize = {std::max(1.0f, referenceSize.x), std::max(1.0f, referenceSize.y)};
  auto* camera = getComponent<rt::Camera>();
  if (camera == nullptr) return;
  camera->setOrthographicSize(
      orthographicSize(designedWidth, {static_cast<float>(rt::kDesignWidth), static_cast<float>(rt::kDesignHeight)}));
}

void LetterboxCamera::awake() {
  if (applyOnAwake) apply();
}

void LetterboxCamera::update(float) {
  if (applyEveryFrame) apply();
}
