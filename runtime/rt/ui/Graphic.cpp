/*
 * Shared drawing steps for graphics. beginItem() appends an item filled from the graphic and the
 * walk's context; finishSprite() or finishRect() then narrows its visible area and drops it if
 * nothing remains. Both work on the list's last item, so each item must be finished before the
 * next is begun.
 */
#include "rt/ui/Graphic.hpp"

#include <algorithm>
#include <cmath>

#include "rt/GameObject.hpp"
#include "rt/ui/SortingLayers.hpp"

namespace rt {

void Graphic::setSortingLayerName(std::string name) {
    layerName_ = std::move(name);
    // Without this reset, the old name's index would be returned until the layers' generation
    // changes.
    layerGeneration_ = 0;
}

int Graphic::sortingLayer() const {
    if (layerGeneration_ != SortingLayers::generation()) {
        layerIndex_ = SortingLayers::index(layerName_);
        layerGeneration_ = SortingLayers::generation();
    }
    return layerIndex_;
}

DrawItem& Graphic::beginItem(DrawList& out, const DrawContext& ctx, DrawKind kind, const Rect& rect, Color base) const {
    DrawItem& it = out.items.emplace_back();
    const GameObject& o = gameObject();
    it.kind = kind;
    it.object = o.id();
    it.name = o.name();
    it.rect = rect;
    it.visible = rect;
    it.clipped = ctx.clipped;
    it.clip = ctx.clip;
    // Shade darkens only the colour channels; group alpha scales only opacity.
    it.color = Color(base.r * color_.r * ctx.shade, base.g * color_.g * ctx.shade, base.b * color_.b * ctx.shade,
                     base.a * color_.a * ctx.alpha);
    it.rotation = o.angle();
    it.blur = blur_;
    it.streak = streak_;
    it.layer = ctx.layer;
    it.order = ctx.order;
    it.sequence = ctx.sequence;
    return it;
}

bool Graphic::finishSprite(DrawList& out, const Fill& fill) {
    DrawItem& it = out.items.back();
    it.fillMethod = fill.method;
    it.fillAmount = clamp01(fill.amount);
    it.fillOrigin = fill.origin;
    it.fillClockwise = fill.clockwise;
    Rect v = it.rect;
    // A 200 wide sprite filled to 0.25 shows 50 units; with a right origin its left edge also
    // moves by 150, so the right edge stays put.
    if (fill.method == FillMethod::Horizontal) {
        const float w = v.w * it.fillAmount;
        if (fill.origin == std::uint8_t(FillOrigin::Right)) v.x = v.right() - w;
        v.w = w;
    } else if (fill.method == FillMethod::Vertical) {
        const float h = v.h * it.fillAmount;
        if (fill.origin == std::uint8_t(FillOrigin::Top)) v.y = v.top() - h;
        v.h = h;
    } else if (fill.method == FillMethod::Radial360 && it.fillAmount <= 0.0f) {
        // A partial radial fill keeps the whole rectangle visible; only an empty one is dropped.
        v.w = 0;
    }
    it.visible = v;
    return finishRect(out);
}

float Graphic::highlightOf(const Material* material, double time) {
    if (!material) return 0.0f;
    float on = material->getFloat(material::kShowAnimation, 0.0f) >= 1.0f ? 1.0f : 0.0f;
    // The strongest of the three requests wins: two act as on/off switches, this one is graded.
    on = std::max(on, clamp01(material->getFloat(material::kHighlight, 0.0f)));
    on = std::max(on, material->getFloat(material::kLightTime, 0.0f) > 0.0f ? 1.0f : 0.0f);
    if (on <= 0.0f) return 0.0f;
    // A slow pulse between 70 % and 100 % of the strength, 1.25 times a second.
    const double wave = 0.5 + 0.5 * std::sin(time * 2.0 * 3.14159265358979 * 1.25);
    // A strength of 0.5 swings between 0.35 and 0.5.
    return on * float(0.7 + 0.3 * wave);
}

bool Graphic::finishRect(DrawList& out) {
    DrawItem& it = out.items.back();
    if (it.clipped) it.visible = it.visible.intersect(it.clip);
    if (it.visible.empty()) {
        // After a false return, the reference from beginItem() is dead.
        out.items.pop_back();
        return false;
    }
    return true;
}

}  // namespace rt
