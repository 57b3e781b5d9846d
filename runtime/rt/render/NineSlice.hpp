// Nine-slice geometry shared by every renderer: where each part of a bordered picture goes.
// The picture (pictureSize pixels, source rectangles y down from its top-left corner, as image
// files store rows) is cut by its border into corners, edges and a middle. Corners keep their own
// size (border pixels x scale world units), the top and bottom edges stretch across, the left and
// right edges stretch up, the middle both ways. A target smaller than its two borders shrinks
// both borders of that axis in proportion, so the parts never overlap. Parts of zero size are
// left out.
#pragma once

#include <array>

#include "rt/ui/Rect.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {

struct SlicePart {
    Rect source;  // picture pixels: x from the left, y from the top
    Rect target;  // world units, y up
};

struct NineSliceParts {
    std::array<SlicePart, 9> parts{};
    int count = 0;
};

NineSliceParts nineSlice(const Rect& target, Vec2 pictureSize, const SliceBorder& border, float scale);

}  // namespace rt
