/*
 * Turns anchors and offsets into a rectangle in the parent's space, then into the object's size
 * and local position. pinTo() and stretch() mainly store settings; apply() puts them into effect.
 */
#include "rt/ui/Anchors.hpp"

#include "rt/GameObject.hpp"
#include "rt/render/DrawList.hpp"
#include "rt/ui/RectTransform.hpp"

namespace rt {

void Anchors::pinTo(Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivot) {
    anchorMin = anchorMax = anchor;
    // Size 60, offset -50 and pivot 0.5 give offsets -80 and -20: anchored at 1, a gap of 20
    // remains.
    offsetMin = {offset.x - pivot.x * size.x, offset.y - pivot.y * size.y};
    offsetMax = {offsetMin.x + size.x, offsetMin.y + size.y};
    if (attached()) {
        if (auto* rt = getComponent<RectTransform>()) rt->setPivot(pivot);
    }
}

void Anchors::stretch(Vec2 min, Vec2 max, Vec2 insetMin, Vec2 insetMax) {
    anchorMin = min;
    anchorMax = max;
    offsetMin = insetMin;
    // Negated because offsets point right and up while insets point inwards.
    offsetMax = {-insetMax.x, -insetMax.y};
}

Rect Anchors::parentRect() const {
    const GameObject* p = attached() ? gameObject().parent() : nullptr;
    if (p) {
        if (const auto* r = p->getComponent<RectTransform>()) return r->localRect();
    }
    return {-float(kDesignWidth) * 0.5f, -float(kDesignHeight) * 0.5f, float(kDesignWidth), float(kDesignHeight)};
}

Rect Anchors::rectInParent() const {
    const Rect p = parentRect();
    const float x0 = p.x + anchorMin.x * p.w + offsetMin.x;
    const float y0 = p.y + anchorMin.y * p.h + offsetMin.y;
    const float x1 = p.x + anchorMax.x * p.w + offsetMax.x;
    const float y1 = p.y + anchorMax.y * p.h + offsetMax.y;
    // Crossed edges collapse to zero size, never a negative one.
    return {x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f};
}

void Anchors::apply() {
    if (!attached()) return;
    GameObject& o = gameObject();
    auto* rt = o.getComponent<RectTransform>();
    if (!rt) rt = &o.addComponent<RectTransform>();
    const Rect r = rectInParent();
    rt->setSize({r.w, r.h});
    const Vec2 pivot = rt->pivot();
    const Vec3 old = o.localPosition();
    // A rectangle from -30, 60 wide, with pivot 0.5 puts the position at 0. Depth is kept.
    o.setLocalPosition({r.x + pivot.x * r.w, r.y + pivot.y * r.h, old.z});
}

}  // namespace rt
