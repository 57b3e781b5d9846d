// The rectangle of a UI object: a size in local units and a pivot (0..1 within the rectangle,
// (0.5, 0.5) = the object's position is the centre). The world rectangle scales with the object's
// world scale and ignores rotation (renderers rotate the painted shape themselves).
#pragma once

#include <cmath>

#include "rt/GameObject.hpp"
#include "rt/ui/Rect.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class RectTransform : public Cloneable<RectTransform, UiComponent> {
public:
    RectTransform() = default;
    explicit RectTransform(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) : size_(size), pivot_(pivot) {}

    UiRole uiRole() const override { return UiRole::Rect; }

    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    // Same as setSize; the name the screens use for "give it a rectangle of w x h".
    void setSizeDelta(Vec2 s) { size_ = s; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { pivot_ = p; }

    Rect worldRect() const { return worldRectOf(gameObject(), size_, pivot_); }
    // The rectangle in the object's own (unscaled) space, pivot at the origin.
    Rect localRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

    static Rect worldRectOf(const GameObject& o, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        const Vec3 p = o.position();
        const Vec3 s = o.lossyScale();
        const Vec2 sz{size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
        return {p.x - pivot.x * sz.x, p.y - pivot.y * sz.y, sz.x, sz.y};
    }

private:
    Vec2 size_{100.0f, 100.0f};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace rt
