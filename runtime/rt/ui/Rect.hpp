// Axis-aligned rectangle in world units (x, y = bottom-left corner, y up), the unit of layout,
// clipping and hit tests. Plain value type.
#pragma once

#include <algorithm>

#include "rt/Math.hpp"

namespace rt {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    static constexpr Rect fromCenter(Vec2 c, Vec2 size) {
        return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    }

    constexpr float left() const { return x; }
    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y; }
    constexpr float top() const { return y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr bool empty() const { return w <= 0.0f || h <= 0.0f; }
    // Half-open on the right and top so that two adjacent cells never both contain a point.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr bool overlaps(const Rect& o) const {
        return x < o.right() && o.x < right() && y < o.top() && o.y < top();
    }
    // The common part, or an empty rectangle (w or h 0) when they do not overlap.
    constexpr Rect intersect(const Rect& o) const {
        const float l = std::max(x, o.x), b = std::max(y, o.y);
        const float r = std::min(right(), o.right()), t = std::min(top(), o.top());
        return {l, b, std::max(0.0f, r - l), std::max(0.0f, t - b)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace rt
