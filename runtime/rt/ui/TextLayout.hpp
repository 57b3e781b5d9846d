// Measuring and laying out text in a box. A TextMeasure says how wide a run of text is at a font
// size; the process has one current measure: an estimate from the character count by default
// (0.55 of the font size per character, 0.58 in bold, lines 1.2 font sizes apart), replaced by
// the SDL layer with the real font's metrics while an SDL renderer exists, so that the headless
// draw list and the painted picture break lines at the same words.
//
//   TextBlock b = layoutText("a long description", 20, false, 300);  // lines within 300 units
//   TextBlock f = fitText(text, 24, false, {300, 60}, 10);           // shrunk until it fits
//
// Wrapping breaks at blanks, keeps explicit line breaks, and cuts a word that is wider than the
// box on its own at the last character that fits. A measure set with setCurrent must outlive
// its use or be replaced (setCurrent(nullptr) restores the estimate).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rt/Math.hpp"

namespace rt {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in world units of one line of text (no line breaks) at fontSize world units.
    virtual float width(std::string_view line, float fontSize, bool bold) const = 0;
    // Distance between the tops of two lines.
    virtual float lineHeight(float fontSize, bool bold) const;

    static const TextMeasure& current();
    static void setCurrent(const TextMeasure* measure);
};

// The estimate in use when no other measure is set.
class EstimatedTextMeasure final : public TextMeasure {
public:
    float width(std::string_view line, float fontSize, bool bold) const override;
};

struct TextBlock {
    std::vector<std::string> lines;
    float fontSize = 0.0f;
    Vec2 size;  // widest line x (lines x line height)
};

// The text broken into lines no wider than maxWidth (maxWidth <= 0: only at explicit breaks).
TextBlock layoutText(std::string_view text, float fontSize, bool bold, float maxWidth,
                     const TextMeasure& measure = TextMeasure::current());
// The largest size from fontSize down to minFontSize (in steps of 5 %, then minFontSize) at
// which the wrapped text fits the box; at minFontSize it is returned even when it still does not.
TextBlock fitText(std::string_view text, float fontSize, bool bold, Vec2 box, float minFontSize,
                  const TextMeasure& measure = TextMeasure::current());

}  // namespace rt
