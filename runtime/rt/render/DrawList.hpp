// What one frame draws: a flat list of items in drawing order (back to front), produced by
// collectDrawList() (SceneWalk.hpp) and consumed by the SDL painter and by tests through the
// headless renderer. Coordinates are world units (y up); a renderer maps them to the screen with
// the camera recorded in the list. Items wholly hidden by a mask or with nothing to paint (zero
// fill, zero size) are left out, so the list is what is visible.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"
#include "rt/ui/Rect.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {

// The design resolution: screen positions from input and the default camera use these pixels.
inline constexpr int kDesignWidth = 1280;
inline constexpr int kDesignHeight = 720;

enum class DrawKind : std::uint8_t { Sprite, Text, Particle };

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
// Horizontal: Left/Right; Vertical: Bottom/Top; Radial360: the start angle (Top, Right, Bottom, Left).
enum class FillOrigin : std::uint8_t { Left = 0, Bottom = 0, Right = 1, Top = 1, RadialTop = 0, RadialRight = 1, RadialBottom = 2, RadialLeft = 3 };

enum class TextAlign : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    ObjectId object;
    std::string name;      // the object's name
    Rect rect;             // the whole graphic, before fill and clipping
    Rect visible;          // the part painted: rect after a horizontal/vertical fill and the mask
    bool clipped = false;  // under a mask: painting is limited to clip
    Rect clip;
    Color color;           // final colour: sprite colour x tint x canvas-group alpha
    float rotation = 0.0f; // degrees, counter-clockwise about the rect's centre

    // sprites
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    std::uint8_t fillOrigin = 0;
    bool fillClockwise = true;
    // Highlight strength 0..1 from the sprite's material (see Material.hpp): painted as a glowing
    // outline and a brightening inside the sprite's own rectangle, never beyond it.
    float highlight = 0.0f;
    // Motion blur (Graphic::setMotionBlur): how blurred the graphic is drawn, 0 (sharp) to 1,
    // and how far (world units) it moved down this frame. Painted as the sprite's blurred picture
    // (or the sprite itself when it has none) smeared over that length above it, under the sharp
    // sprite at 1 - blur.
    float blur = 0.0f;
    float streak = 0.0f;

    // texts
    std::string text;
    float fontSize = 0.0f;  // world units (already multiplied by the object's scale)
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;
    // The text as laid out in its box (TextLayout.hpp): one entry per line, at fontSize (which is
    // the shrunk size for a best-fit text). Empty for a text without a rectangle.
    std::vector<std::string> lines;

    // sorting
    int layer = 0;  // SortingLayers index
    int order = 0;
    std::uint32_t sequence = 0;  // hierarchy order

    bool operator==(const DrawItem&) const = default;
};

struct CameraView {
    Vec2 center{0.0f, 0.0f};         // world point at the middle of the screen
    Vec2 size{float(kDesignWidth), float(kDesignHeight)};  // world units visible across and up

    bool operator==(const CameraView&) const = default;
};

struct DrawList {
    CameraView camera;
    Color background{0.08f, 0.09f, 0.12f, 1.0f};
    std::vector<DrawItem> items;

    void clear() { items.clear(); }
    // Same camera, background and items: the two frames look the same.
    bool operator==(const DrawList&) const = default;
    // The first / last item of an object of that name (last = drawn on top), or null.
    const DrawItem* find(std::string_view objectName) const;
    const DrawItem* findLast(std::string_view objectName) const;
    std::vector<const DrawItem*> findAll(std::string_view objectName) const;
    // The first text item showing exactly that text, or null.
    const DrawItem* findText(std::string_view text) const;
    // The topmost item whose visible part contains the world point, or null.
    const DrawItem* topmostAt(Vec2 world) const;
    // Position in drawing order of the first item of that object, or -1.
    int indexOf(std::string_view objectName) const;
};

}  // namespace rt
