// A text label: a UTF-8 string painted with the regular or bold font at a size in world units
// (scaled by the object's world scale), aligned within the object's RectTransform and wrapped at
// its width. Without a RectTransform the text is anchored at the object's position (left, centre
// or right by the alignment) and its rectangle is estimated from the font size. Not a pointer hit
// target by default, so a label never swallows its button's clicks.
//
// Inside a RectTransform the text is laid out by the current TextMeasure (TextLayout.hpp):
//   Wrap      (default) broken into lines at the box's width; lines below the box may spill
//   BestFit   wrapped, and the font shrunk (down to minFontSize) until the lines fit the box
//   Overflow  only explicit line breaks; long lines run past the box
// The draw item carries the resulting lines and font size, which is what the SDL painter paints.
#pragma once

#include <string>

#include "rt/ui/Graphic.hpp"
#include "rt/ui/TextLayout.hpp"

namespace rt {

enum class TextOverflow : std::uint8_t { Wrap, BestFit, Overflow };

class Text : public Cloneable<Text, Graphic> {
public:
    Text() = default;
    explicit Text(std::string text, float fontSize = 24.0f, Color color = Color::white(),
                  TextAlign align = TextAlign::MiddleCenter)
        : text_(std::move(text)), fontSize_(fontSize), align_(align) {
        color_ = color;
    }

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s; }
    TextAlign alignment() const { return align_; }
    void setAlignment(TextAlign a) { align_ = a; }
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }
    TextOverflow overflow() const { return overflow_; }
    void setOverflow(TextOverflow o) { overflow_ = o; }
    float minFontSize() const { return minFontSize_; }
    void setMinFontSize(float s) { minFontSize_ = s; }
    // Best fit between minFontSize and the font size.
    void setBestFit(float minSize) {
        overflow_ = TextOverflow::BestFit;
        minFontSize_ = minSize;
    }

    // The text laid out in a box of the given size (world units, before the object's scale).
    TextBlock layout(Vec2 box) const;
    // Size the text needs when wrapped at maxWidth (<= 0: unwrapped), in local units.
    Vec2 preferredSize(float maxWidth) const;

    bool followsCanvasSorting() const override { return true; }
    Rect worldRect(const RectTransform* rect) const override;
    void appendDraws(const DrawContext& ctx, DrawList& out) const override;

private:
    std::string text_;
    float fontSize_ = 24.0f;
    TextAlign align_ = TextAlign::MiddleCenter;
    bool bold_ = false;
    TextOverflow overflow_ = TextOverflow::Wrap;
    float minFontSize_ = 10.0f;
};

}  // namespace rt
