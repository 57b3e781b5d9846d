#include "rt/render/NineSlice.hpp"

#include <algorithm>

namespace rt {

NineSliceParts nineSlice(const Rect& target, Vec2 pictureSize, const SliceBorder& border, float scale) {
    NineSliceParts out;
    if (target.empty() || pictureSize.x <= 0.0f || pictureSize.y <= 0.0f) return out;
    // Borders in the picture, kept inside it.
    const float bl = std::clamp(border.left, 0.0f, pictureSize.x);
    const float br = std::clamp(border.right, 0.0f, pictureSize.x - bl);
    const float bt = std::clamp(border.top, 0.0f, pictureSize.y);
    const float bb = std::clamp(border.bottom, 0.0f, pictureSize.y - bt);
    // Borders in the world, shrunk together when the target is narrower or lower than both.
    float wl = bl * scale, wr = br * scale, wt = bt * scale, wb = bb * scale;
    if (wl + wr > target.w && wl + wr > 0.0f) {
        const float k = target.w / (wl + wr);
        wl *= k;
        wr *= k;
    }
    if (wt + wb > target.h && wt + wb > 0.0f) {
        const float k = target.h / (wt + wb);
        wt *= k;
        wb *= k;
    }
    // Columns left to right and rows top to bottom, in the picture and in the world.
    const float srcX[4] = {0.0f, bl, pictureSize.x - br, pictureSize.x};
    const float srcY[4] = {0.0f, bt, pictureSize.y - bb, pictureSize.y};
    const float dstX[4] = {target.left(), target.left() + wl, target.right() - wr, target.right()};
    const float dstY[4] = {target.top(), target.top() - wt, target.bottom() + wb, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            const Rect dst{dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]};
            if (src.empty() || dst.empty()) continue;
            out.parts[std::size_t(out.count++)] = {src, dst};
        }
    }
    return out;
}

}  // namespace rt
