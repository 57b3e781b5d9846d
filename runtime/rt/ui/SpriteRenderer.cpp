/*
 * Turns a sprite with its tint, highlight and fill into one draw item, opened by beginItem and
 * closed by finishSprite once its fields are set.
 */
#include "rt/ui/SpriteRenderer.hpp"

#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"

namespace rt {

Rect SpriteRenderer::worldRect(const RectTransform* rect) const {
    // Sliced mode ignores any RectTransform, its pivot included, and centres size_ on the object.
    if (drawMode_ == SpriteDrawMode::Sliced) return RectTransform::worldRectOf(gameObject(), size_);
    return rect ? rect->worldRect() : RectTransform::worldRectOf(gameObject(), sprite_.size);
}

void SpriteRenderer::appendDraws(const DrawContext& ctx, DrawList& out) const {
    DrawItem& it = beginItem(out, ctx, DrawKind::Sprite, worldRect(ctx.rect), sprite_.color);
    it.sprite = sprite_;
    it.highlight = highlightOf(material_.get(), ctx.time);
    finishSprite(out, effectiveFill(fill_, material_.get()));
}

}  // namespace rt
