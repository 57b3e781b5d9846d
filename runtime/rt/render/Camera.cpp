/*
 * Converts between design pixels and world units through a CameraView, and picks the view a world
 * is seen with. The two conversions are inverses, so a change to one must be mirrored in the
 * other.
 */
#include "rt/render/Camera.hpp"

#include "rt/World.hpp"

namespace rt {

CameraView Camera::view() const {
    CameraView v;
    v.center = gameObject().position().xy();
    v.size = viewSize_;
    return v;
}

Vec2 Camera::screenToWorld(const CameraView& v, Vec2 s) {
    const float kx = v.size.x / float(kDesignWidth), ky = v.size.y / float(kDesignHeight);
    // Y flips here: with the default view, screen (1280, 0) gives world (640, 360).
    return {v.center.x + (s.x - float(kDesignWidth) * 0.5f) * kx, v.center.y + (float(kDesignHeight) * 0.5f - s.y) * ky};
}

Vec2 Camera::worldToScreen(const CameraView& v, Vec2 w) {
    const float kx = float(kDesignWidth) / v.size.x, ky = float(kDesignHeight) / v.size.y;
    return {(w.x - v.center.x) * kx + float(kDesignWidth) * 0.5f, float(kDesignHeight) * 0.5f - (w.y - v.center.y) * ky};
}

CameraView Camera::mainView(const World& world) {
    if (GameObject* o = world.find("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c->view();
    if (auto* c = world.findObjectOfType<Camera>(); c && c->enabled()) return c->view();
    return {};
}

}  // namespace rt
