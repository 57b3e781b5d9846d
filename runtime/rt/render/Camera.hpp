// The orthographic camera: the world point at the middle of the screen is the camera object's
// position, and viewSize world units fit the screen (by default the 1280 x 720 design
// resolution, one unit per design pixel). Screen positions are design pixels, y down, as input
// delivers them. The main camera is the first active Camera on an object named "MainCamera",
// else the first active Camera; without any, the default view centred on the origin is used.
#pragma once

#include "rt/render/DrawList.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class World;

class Camera : public Cloneable<Camera, UiComponent> {
public:
    UiRole uiRole() const override { return UiRole::Camera; }

    Vec2 viewSize() const { return viewSize_; }
    void setViewSize(Vec2 s) { viewSize_ = s; }
    // Orthographic size = half the visible height; the width follows the design aspect.
    void setOrthographicSize(float halfHeight) {
        viewSize_ = {halfHeight * 2.0f * float(kDesignWidth) / float(kDesignHeight), halfHeight * 2.0f};
    }
    CameraView view() const;

    Vec2 screenToWorld(Vec2 screen) const { return screenToWorld(view(), screen); }
    Vec2 worldToScreen(Vec2 world) const { return worldToScreen(view(), world); }

    static Vec2 screenToWorld(const CameraView& v, Vec2 screen);
    static Vec2 worldToScreen(const CameraView& v, Vec2 world);
    // The view of the world's main camera (see above).
    static CameraView mainView(const World& world);

private:
    Vec2 viewSize_{float(kDesignWidth), float(kDesignHeight)};
};

}  // namespace rt
