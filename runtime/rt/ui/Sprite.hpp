// A sprite is a description of generated art, not a bitmap: the renderer paints it from its
// shape, colour, label and badge. Plain value type; copying is cheap for short names.
//   Tile   a rounded tile with the label in its middle and the badge in a corner (symbols)
//   Panel  a rounded panel with a border (dialogs, frames); its texts are Text components
//   Rect   a plain filled rectangle (bars, backgrounds, dimming layers)
//   Circle an ellipse filling the rectangle (coins, chips, round buttons)
//   Picture a picture file (PNG) stretched over the rectangle and tinted by the colour; the
//           file's own pixel size is the natural size (Sprite::fromFile). With a slice border
//           it is drawn nine-sliced (NineSlice.hpp): corners at their own size, edges stretched
//           along one axis, the middle along both, so one picture frames any rectangle. A
//           blurred file, when set, is what renderers draw for a fast-moving picture.
// An empty sprite (no name) draws as a plain rectangle of the renderer's colour.
#pragma once

#include <string>

#include "rt/Math.hpp"

namespace rt {

enum class SpriteShape : unsigned char { Rect, Tile, Panel, Circle, Picture };

// Nine-slice borders of a picture, in the file's pixels from each edge.
struct SliceBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    bool any() const { return left > 0.0f || bottom > 0.0f || right > 0.0f || top > 0.0f; }
    bool operator==(const SliceBorder&) const = default;
};

struct Sprite {
    std::string name;
    Color color = Color::white();
    std::string label;  // painted in the middle (Tile) or along the top (Panel)
    std::string badge;  // a small mark in the top-right corner (a symbol's class)
    SpriteShape shape = SpriteShape::Rect;
    Vec2 size{100.0f, 100.0f};  // natural size, used when the renderer has no rectangle of its own
    std::string file;           // Picture: the picture file's path
    SliceBorder border;         // Picture: nine-slice borders (none: the whole file is stretched)
    float borderScale = 1.0f;   // world units per file pixel of the borders (0.5 for a 2x picture)
    std::string blurredFile;    // Picture: the same picture blurred along y, for motion (optional)

    bool empty() const { return name.empty(); }

    static Sprite tile(std::string name, Color color, std::string label = {}, std::string badge = {}) {
        Sprite s;
        s.name = std::move(name);
        s.color = color;
        s.label = label.empty() ? s.name : std::move(label);
        s.badge = std::move(badge);
        s.shape = SpriteShape::Tile;
        return s;
    }
    static Sprite panel(std::string name, Color color, std::string title = {}) {
        Sprite s;
        s.name = std::move(name);
        s.color = color;
        s.label = std::move(title);
        s.shape = SpriteShape::Panel;
        return s;
    }
    static Sprite rect(std::string name, Color color) {
        Sprite s;
        s.name = std::move(name);
        s.color = color;
        return s;
    }
    static Sprite circle(std::string name, Color color, std::string label = {}) {
        Sprite s;
        s.name = std::move(name);
        s.color = color;
        s.label = std::move(label);
        s.shape = SpriteShape::Circle;
        return s;
    }
    // A picture from a PNG file, named after the file (without folder and extension), its natural
    // size the file's pixel size. A file that cannot be read gives a picture of size 100 x 100
    // and an error log line; renderers paint such a picture as a plain rectangle of its colour.
    static Sprite fromFile(const std::string& path, Color color = Color::white());

    // This picture drawn nine-sliced with the given borders.
    Sprite sliced(SliceBorder b, float scale = 1.0f) const {
        Sprite s = *this;
        s.border = b;
        s.borderScale = scale;
        return s;
    }

    bool operator==(const Sprite&) const = default;
};

}  // namespace rt
