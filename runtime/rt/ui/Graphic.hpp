// Base of everything that paints: Image, Text, SpriteRenderer, ParticleSystem. Holds the tint
// colour (rt::Colored, so alpha and colour tweens act on it), the sorting layer and order, whether
// masks above it clip it, and whether pointer hits may land on it.
//
// Sorting: Image and Text below a Canvas take the canvas's layer and order; everything else uses
// its own. Within one layer and order, hierarchy order decides (later = on top).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rt/Colored.hpp"
#include "rt/render/DrawList.hpp"
#include "rt/ui/Material.hpp"
#include "rt/ui/Rect.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class RectTransform;

enum class MaskInteraction : std::uint8_t { VisibleInsideMask, None };

// What the scene walk hands a graphic when it asks for its draw items.
struct DrawContext {
    const RectTransform* rect = nullptr;  // on the graphic's object, if any
    float alpha = 1.0f;                   // product of the canvas groups above
    bool clipped = false;
    Rect clip;
    int layer = 0;
    int order = 0;
    std::uint32_t sequence = 0;
    double time = 0.0;  // the world's clock, for effects that pulse
    float shade = 1.0f;  // colour factor: below 1 under a pressed control
    const Sprite* statePicture = nullptr;  // a control's pressed or disabled picture for its Image
};

// How much of a sprite is painted.
struct Fill {
    FillMethod method = FillMethod::None;
    float amount = 1.0f;
    std::uint8_t origin = 0;  // FillOrigin
    bool clockwise = true;
};

class Graphic : public UiComponent, public Colored {
public:
    UiRole uiRole() const override { return UiRole::Graphic; }

    Color color() const override { return color_; }
    void setColor(const Color& c) override { color_ = c; }
    // Motion blur: strength 0 (sharp) to 1 and how far the graphic moved down this frame (world
    // units). Renderers paint the blurred look smeared over that length, so fast motion reads as
    // speed (reels); a strength falling to 0 fades it back to sharp.
    float blur() const { return blur_; }
    float streak() const { return streak_; }
    void setMotionBlur(float strength, float length) {
        blur_ = clamp01(strength);
        streak_ = length > 0.0f ? length : 0.0f;
    }

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    MaskInteraction maskInteraction() const { return maskInteraction_; }
    void setMaskInteraction(MaskInteraction m) { maskInteraction_ = m; }

    const std::string& sortingLayerName() const { return layerName_; }
    void setSortingLayerName(std::string name);
    int sortingLayer() const;  // index in SortingLayers
    int sortingOrder() const { return order_; }
    void setSortingOrder(int order) { order_ = order; }

    // Image and Text follow the sorting of the nearest Canvas above them.
    virtual bool followsCanvasSorting() const { return false; }

    // The world rectangle used for pointer hits and as the painted area.
    virtual Rect worldRect(const RectTransform* rect) const = 0;
    // Appends this graphic's items (in world units) to out.
    virtual void appendDraws(const DrawContext& ctx, DrawList& out) const = 0;

protected:
    // Fills the fields every item shares (object, name, colour, clip, sorting, rotation).
    DrawItem& beginItem(DrawList& out, const DrawContext& ctx, DrawKind kind, const Rect& rect, Color base) const;
    // Visible part of a sprite item; false when nothing is left to paint (the item is dropped).
    static bool finishSprite(DrawList& out, const Fill& fill);
    static bool finishRect(DrawList& out);
    // The highlight a material asks for at the given time (0 when none).
    static float highlightOf(const Material* material, double time);

    Color color_ = Color::white();

    float blur_ = 0.0f;
    float streak_ = 0.0f;
    bool raycastTarget_ = false;

private:
    MaskInteraction maskInteraction_ = MaskInteraction::VisibleInsideMask;
    std::string layerName_{"Default"};
    mutable int layerIndex_ = 0;
    mutable std::uint32_t layerGeneration_ = 0;
    int order_ = 0;
};

}  // namespace rt
