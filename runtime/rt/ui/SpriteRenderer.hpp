// A world sprite (reel symbols, overlays, bars): a generated sprite tinted by the renderer's
// colour, with its own sorting layer and order, an optional shared material and a fill. Simple
// drawing uses the object's RectTransform or the sprite's natural size; Sliced drawing uses the
// renderer's own size. Not a pointer hit target (world objects take clicks through a Collider2D).
#pragma once

#include <memory>

#include "rt/ui/Graphic.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {

enum class SpriteDrawMode : std::uint8_t { Simple, Sliced };

class SpriteRenderer : public Cloneable<SpriteRenderer, Graphic> {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(Sprite sprite, Color tint = Color::white()) : sprite_(std::move(sprite)) { color_ = tint; }

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite s) { sprite_ = std::move(s); }

    SpriteDrawMode drawMode() const { return drawMode_; }
    void setDrawMode(SpriteDrawMode m) { drawMode_ = m; }
    Vec2 size() const { return size_; }
    // Also switches to sliced drawing, which is what a size is for.
    void setSize(Vec2 s) {
        size_ = s;
        drawMode_ = SpriteDrawMode::Sliced;
    }
    bool flipX() const { return flipX_; }
    void setFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool f) { flipY_ = f; }

    FillMethod fillMethod() const { return fill_.method; }
    void setFillMethod(FillMethod m) { fill_.method = m; }
    float fillAmount() const { return fill_.amount; }
    void setFillAmount(float a) { fill_.amount = clamp01(a); }
    void setFillOrigin(FillOrigin o) { fill_.origin = std::uint8_t(o); }
    void setFillClockwise(bool cw) { fill_.clockwise = cw; }

    // Shared: several renderers may use one material; changing it changes all of them.
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    Rect worldRect(const RectTransform* rect) const override;
    void appendDraws(const DrawContext& ctx, DrawList& out) const override;

private:
    Sprite sprite_;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vec2 size_{100.0f, 100.0f};
    bool flipX_ = false;
    bool flipY_ = false;
    Fill fill_;
    std::shared_ptr<Material> material_;
};

}  // namespace rt
