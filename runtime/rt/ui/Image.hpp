// A UI picture: a generated sprite tinted by the image's colour, optionally filled (a progress
// bar is an Image with FillMethod::Horizontal and a fill amount 0..1). Its rectangle is the
// object's RectTransform, or the sprite's natural size when there is none. A pointer hit target
// by default. A material parameter "_Fill" overrides the fill amount (horizontal).
#pragma once

#include <memory>

#include "rt/ui/Graphic.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {

class Image : public Cloneable<Image, Graphic> {
public:
    Image() { raycastTarget_ = true; }
    explicit Image(Sprite sprite, Color tint = Color::white()) : Image() {
        sprite_ = std::move(sprite);
        color_ = tint;
    }

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite s) { sprite_ = std::move(s); }

    FillMethod fillMethod() const { return fill_.method; }
    void setFillMethod(FillMethod m) { fill_.method = m; }
    float fillAmount() const { return fill_.amount; }
    void setFillAmount(float a) { fill_.amount = clamp01(a); }
    FillOrigin fillOrigin() const { return FillOrigin(fill_.origin); }
    void setFillOrigin(FillOrigin o) { fill_.origin = std::uint8_t(o); }
    bool fillClockwise() const { return fill_.clockwise; }
    void setFillClockwise(bool cw) { fill_.clockwise = cw; }

    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    bool followsCanvasSorting() const override { return true; }
    Rect worldRect(const RectTransform* rect) const override;
    void appendDraws(const DrawContext& ctx, DrawList& out) const override;

private:
    Sprite sprite_;
    Fill fill_;
    std::shared_ptr<Material> material_;
};

// The fill a material's "_Fill" parameter asks for, else the renderer's own.
Fill effectiveFill(const Fill& own, const Material* material);

}  // namespace rt
