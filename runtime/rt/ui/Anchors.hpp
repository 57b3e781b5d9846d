// Places an object inside its parent's rectangle: anchorMin and anchorMax are points of the
// parent's rectangle (0..1 across and up; (0, 0) the lower-left corner), offsetMin and offsetMax
// move the object's lower-left and upper-right corners from those points in the parent's units.
// Equal anchors pin a fixed-size rectangle to a point (a corner, an edge's middle); apart, the
// rectangle stretches with the parent. The object's RectTransform gets the size (one is added
// when missing) and its local position is set so that its pivot lands where the rectangle puts
// it. Without a parent RectTransform the parent rectangle is the design screen, 1280 x 720 with
// its centre at the parent's origin.
//
//   auto& a = close.addComponent<rt::Anchors>();
//   a.pinTo({1, 1}, {60, 60}, {-20, -20});   // a 60 x 60 box 20 units inside the upper-right corner
//
// Applied when the component starts and again after every frame's tweens (late update), so a
// parent resized or moved by a tween carries its anchored children along; apply() applies at once.
#pragma once

#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/ui/Rect.hpp"

namespace rt {

class Anchors : public Cloneable<Anchors> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50.0f, -50.0f};
    Vec2 offsetMax{50.0f, 50.0f};

    // A size x size rectangle whose pivot sits at `offset` from the anchor point.
    void pinTo(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0}, Vec2 pivot = {0.5f, 0.5f});
    // Stretched between the two anchors, each corner inset by `inset` (left/bottom, right/top).
    void stretch(Vec2 min = {0, 0}, Vec2 max = {1, 1}, Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});

    // The rectangle in the parent's local space the settings give now.
    Rect rectInParent() const;
    void apply();

protected:
    void start() override { apply(); }
    void lateUpdate(float) override { apply(); }

private:
    Rect parentRect() const;
};

}  // namespace rt
