// A 2D collider: a box (size) or a circle (radius) around the object's position plus an offset,
// scaled by the object's world scale (a circle by the larger of x and y) and turned with its
// rotation. overlapPoint() is the point query; Physics2D::overlapPoint finds the collider at a
// world point. A collider on an object that carries a PointerHandler (a Button, say) also makes
// the object a pointer target, sorted with the object's own sprite.
#pragma once

#include <vector>

#include "rt/ui/UiComponent.hpp"

namespace rt {

class World;

enum class ColliderShape : std::uint8_t { Box, Circle };

class Collider2D : public Cloneable<Collider2D, UiComponent> {
public:
    Collider2D() = default;
    static Collider2D box(Vec2 size, Vec2 offset = {}) {
        Collider2D c;
        c.shape_ = ColliderShape::Box;
        c.size_ = size;
        c.offset_ = offset;
        return c;
    }
    static Collider2D circle(float radius, Vec2 offset = {}) {
        Collider2D c;
        c.shape_ = ColliderShape::Circle;
        c.radius_ = radius;
        c.offset_ = offset;
        return c;
    }

    UiRole uiRole() const override { return UiRole::Collider; }

    ColliderShape shape() const { return shape_; }
    void setShape(ColliderShape s) { shape_ = s; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }

    // False when the collider is disabled or its object inactive.
    bool overlapPoint(Vec2 world) const;

private:
    ColliderShape shape_ = ColliderShape::Box;
    Vec2 size_{100.0f, 100.0f};
    float radius_ = 50.0f;
    Vec2 offset_;
};

struct Physics2D {
    // The collider at the point: of several, the one on top (sorting of the object's sprite, then
    // hierarchy order). Null when none.
    static Collider2D* overlapPoint(World& world, Vec2 worldPoint);
    static std::vector<Collider2D*> overlapPointAll(World& world, Vec2 worldPoint);
};

}  // namespace rt
