/*
 * Emits one sprite draw item per image; a state picture from the context replaces the sprite,
 * while rectangle and fill still come from the image.
 */
#include "rt/ui/Image.hpp"

#include "rt/ui/RectTransform.hpp"

namespace rt {

Fill effectiveFill(const Fill& own, const Material* material) {
    if (!material || !material->hasFloat("_Fill")) return own;
    Fill f = own;
    // A method already set is kept and only its amount replaced; a parameter of 1.5 becomes 1.
    if (f.method == FillMethod::None) f.method = FillMethod::Horizontal;
    f.amount = clamp01(material->getFloat("_Fill"));
    return f;
}

Rect Image::worldRect(const RectTransform* rect) const {
    return rect ? rect->worldRect() : RectTransform::worldRectOf(gameObject(), sprite_.size);
}

void Image::appendDraws(const DrawContext& ctx, DrawList& out) const {
    const Sprite& sprite = ctx.statePicture ? *ctx.statePicture : sprite_;
    DrawItem& it = beginItem(out, ctx, DrawKind::Sprite, worldRect(ctx.rect), sprite.color);
    it.sprite = sprite;
    it.highlight = highlightOf(material_.get(), ctx.time);
    finishSprite(out, effectiveFill(fill_, material_.get()));
}

}  // namespace rt
