#include "rt/ui/Graphic.hpp"

#include "rt/GameObject.hpp"
#include "rt/ui/SortingLayers.hpp"

namespace rt {

void Graphic::setSortingLayerName(std::string name) {
    layerName_ = std::move(name);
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
    it.color = Color(base.r * color_.r, base.g * color_.g, base.b * color_.b, base.a * color_.a * ctx.alpha);
    it.rotation = o.angle();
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
    if (fill.method == FillMethod::Horizontal) {
        const float w = v.w * it.fillAmount;
        if (fill.origin == std::uint8_t(FillOrigin::Right)) v.x = v.right() - w;
        v.w = w;
    } else if (fill.method == FillMethod::Vertical) {
        const float h = v.h * it.fillAmount;
        if (fill.origin == std::uint8_t(FillOrigin::Top)) v.y = v.top() - h;
        v.h = h;
    } else if (fill.method == FillMethod::Radial360 && it.fillAmount <= 0.0f) {
        v.w = 0;
    }
    it.visible = v;
    return finishRect(out);
}

bool Graphic::finishRect(DrawList& out) {
    DrawItem& it = out.items.back();
    if (it.clipped) it.visible = it.visible.intersect(it.clip);
    if (it.visible.empty()) {
        out.items.pop_back();
        return false;
    }
    return true;
}

}  // namespace rt
