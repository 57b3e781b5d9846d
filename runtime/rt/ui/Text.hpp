// A text label: a UTF-8 string painted with the regular or bold font at a size in world units
// (scaled by the object's world scale), aligned within the object's RectTransform and wrapped at
// its width. Without a RectTransform the text is anchored at the object's position (left, centre
// or right by the alignment) and its rectangle is estimated from the font size. Not a pointer hit
// target by default, so a label never swallows its button's clicks.
#pragma once

#include <string>

#include "rt/ui/Graphic.hpp"

namespace rt {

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

    bool followsCanvasSorting() const override { return true; }
    Rect worldRect(const RectTransform* rect) const override;
    void appendDraws(const DrawContext& ctx, DrawList& out) const override;

private:
    std::string text_;
    float fontSize_ = 24.0f;
    TextAlign align_ = TextAlign::MiddleCenter;
    bool bold_ = false;
};

}  // namespace rt
