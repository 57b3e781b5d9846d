/*
 * Turns a label into one text draw item. With a RectTransform the text is laid out in the unscaled
 * box and the resulting font size is scaled afterwards, so line breaks don't depend on the
 * object's scale; without one only a rectangle is estimated and no layout is run.
 */
#include "rt/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "rt/ui/RectTransform.hpp"
#include "rt/ui/TextLayout.hpp"

namespace rt {

namespace {

// Code points per line and the number of lines, for the size estimate of an unbounded label.
void measure(const std::string& s, int& widest, int& lines) {
    widest = 0;
    lines = 1;
    int cur = 0;
    for (unsigned char c : s) {
        if (c == '\n') {
            widest = std::max(widest, cur);
            cur = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so a multi-byte character counts
            // once.
            ++cur;
        }
    }
    widest = std::max(widest, cur);
}

}  // namespace

TextBlock Text::layout(Vec2 box) const {
    switch (overflow_) {
        case TextOverflow::BestFit: return fitText(text_, fontSize_, bold_, box, minFontSize_);
        // A width of 0 turns wrapping off.
        case TextOverflow::Overflow: return layoutText(text_, fontSize_, bold_, 0.0f);
        case TextOverflow::Wrap: break;
    }
    return layoutText(text_, fontSize_, bold_, box.x);
}

Vec2 Text::preferredSize(float maxWidth) const { return layoutText(text_, fontSize_, bold_, maxWidth).size; }

Rect Text::worldRect(const RectTransform* rect) const {
    if (rect) return rect->worldRect();
    const GameObject& o = gameObject();
    const float scale = std::fabs(o.lossyScale().y);
    int widest = 0, lines = 1;
    measure(text_, widest, lines);
    const float size = fontSize_ * scale;
    const float w = float(widest) * size * 0.55f;
    const float h = float(lines) * size * 1.2f;
    const Vec3 p = o.position();
    // The alignment value is read as a 3 x 3 grid: the remainder picks left, centre or right, the
    // quotient top, middle or bottom. For the two lines "ab" and "cde" at size 20 and scale 1, w
    // is 3 * 20 * 0.55 = 33 and h is 2 * 20 * 1.2 = 48.
    const int hAlign = int(align_) % 3, vAlign = int(align_) / 3;
    const float x = hAlign == 0 ? p.x : hAlign == 1 ? p.x - w * 0.5f : p.x - w;
    const float y = vAlign == 0 ? p.y - h : vAlign == 1 ? p.y - h * 0.5f : p.y;
    return {x, y, w, h};
}

void Text::appendDraws(const DrawContext& ctx, DrawList& out) const {
    if (text_.empty()) return;
    DrawItem& it = beginItem(out, ctx, DrawKind::Text, worldRect(ctx.rect), Color::white());
    it.text = text_;
    it.fontSize = fontSize_ * std::fabs(gameObject().lossyScale().y);
    it.align = align_;
    it.bold = bold_;
    // An object scaled to zero has nothing to paint, so the item just added is taken back; the
    // reference to it is dead from here on.
    if (it.fontSize <= 0.0f) {
        out.items.pop_back();
        return;
    }
    if (ctx.rect) {
        const float scale = std::fabs(gameObject().lossyScale().y);
        const Vec2 box = ctx.rect->size();
        TextBlock block = layout(box);
        it.lines = std::move(block.lines);
        it.fontSize = block.fontSize * scale;
    }
    finishRect(out);
}

}  // namespace rt
