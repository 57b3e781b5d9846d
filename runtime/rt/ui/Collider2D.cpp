/*
 * Answers which colliders lie under a world point. Each collider tests the point in its own
 * unrotated frame, and Physics2D runs that test over the world's objects, then sorts the hits so
 * the topmost comes first. The single-collider query just takes the front of that list.
 */
#include "rt/ui/Collider2D.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "rt/World.hpp"
#include "rt/ui/Graphic.hpp"

namespace rt {

bool Collider2D::overlapPoint(Vec2 world) const {
    if (!attached() || !enabled() || isDestroyed()) return false;
    const GameObject& o = gameObject();
    if (!o.activeInHierarchy() || o.isDestroyed()) return false;
    const Vec3 s = o.lossyScale();
    const float angle = o.angle();
    const Vec2 center = o.position().xy() + rotateDegrees({offset_.x * s.x, offset_.y * s.y}, angle);
    // Turning the point back by the object's angle allows a plain axis-aligned test: at 90
    // degrees, a 100 by 20 box accepts a point 40 straight above its centre.
    const Vec2 local = rotateDegrees(world - center, -angle);
    if (shape_ == ColliderShape::Circle) {
        const float r = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
        return local.x * local.x + local.y * local.y <= r * r;
    }
    // Absolute scale keeps the half extents positive on mirrored objects.
    const float hw = size_.x * std::fabs(s.x) * 0.5f, hh = size_.y * std::fabs(s.y) * 0.5f;
    return std::fabs(local.x) <= hw && std::fabs(local.y) <= hh;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(World& world, Vec2 p) {
    struct Hit {
        Collider2D* c;
        int layer, order;
        std::size_t seq;
    };
    std::vector<Hit> hits;
    std::size_t seq = 0;
    for (GameObject* o : world.allObjects(false)) {
        ++seq;
        for (const auto& comp : o->components()) {
            auto* ui = dynamic_cast<UiComponent*>(comp.get());
            if (!ui || ui->uiRole() != UiRole::Collider) continue;
            auto* c = static_cast<Collider2D*>(ui);
            if (!c->overlapPoint(p)) continue;
            const Graphic* g = o->getComponent<Graphic>();
            // Without a Graphic, the object sorts as layer 0, order 0.
            hits.push_back({c, g ? g->sortingLayer() : 0, g ? g->sortingOrder() : 0, seq});
        }
    }
    // Descending by layer, order, then walk position. Colliders on one object tie and keep their
    // component order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return std::tie(a.layer, a.order, a.seq) > std::tie(b.layer, b.order, b.seq);
    });
    std::vector<Collider2D*> out;
    for (const Hit& h : hits) out.push_back(h.c);
    return out;
}

Collider2D* Physics2D::overlapPoint(World& world, Vec2 p) {
    auto all = overlapPointAll(world, p);
    return all.empty() ? nullptr : all.front();
}

}  // namespace rt
