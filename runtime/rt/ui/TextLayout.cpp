/*
 * Breaks text into lines and shrinks it to fit a box, using whichever measure is passed in or
 * current. layoutText splits at line breaks and hands each paragraph to wrapParagraph, then
 * measures the finished lines; fitText repeats that at falling font sizes.
 */
#include "rt/ui/TextLayout.hpp"

#include <algorithm>

namespace rt {

namespace {

// Not owned; null selects the built-in estimate.
const TextMeasure* g_measure = nullptr;

std::size_t codePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the UTF-8 sequence starting at s[i].
std::size_t charLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Appends the lines of one paragraph (no '\n' inside).
void wrapParagraph(std::string_view para, float fontSize, bool bold, float maxWidth, const TextMeasure& m,
                   std::vector<std::string>& out) {
    // A paragraph that fits is kept as it is, leading blanks included, and an empty one still
    // gives a line, so blank lines count in the height.
    if (maxWidth <= 0.0f || m.width(para, fontSize, bold) <= maxWidth) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
        while (i < para.size() && para[i] == ' ' && line.empty()) ++i;  // no blank at a line's start
        std::size_t end = para.find(' ', i);
        if (end == std::string_view::npos) end = para.size();
        const std::string_view word = para.substr(i, end - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (m.width(candidate, fontSize, bold) <= maxWidth) {
            line = std::move(candidate);
            // Steps over one blank only; a further blank is read as an empty word and so stays in
            // the line.
            i = end + (end < para.size() ? 1 : 0);
            continue;
        }
        // i is not advanced here: the same word is tried again on an empty line, where it either
        // fits or is cut.
        if (!line.empty()) {  // the word starts the next line
            out.push_back(std::move(line));
            line.clear();
            continue;
        }
        // A word wider than the box on its own: cut it where it stops fitting (at least one char).
        std::size_t cut = charLength(word, 0);
        // With the estimate at size 20 a character is 11 wide, so in a box of 50 "abcdefgh" is cut
        // after 4 characters (44), since 5 would need 55. The rest goes through the outer loop as
        // a new word.
        while (cut < word.size()) {
            const std::size_t next = cut + charLength(word, cut);
            if (m.width(word.substr(0, next), fontSize, bold) > maxWidth) break;
            cut = next;
        }
        out.emplace_back(word.substr(0, cut));
        i += cut;
    }
    if (!line.empty()) out.push_back(std::move(line));
}

}  // namespace

float TextMeasure::lineHeight(float fontSize, bool) const { return fontSize * 1.2f; }

const TextMeasure& TextMeasure::current() {
    static const EstimatedTextMeasure estimate;
    return g_measure ? *g_measure : estimate;
}

void TextMeasure::setCurrent(const TextMeasure* measure) { g_measure = measure; }

float EstimatedTextMeasure::width(std::string_view line, float fontSize, bool bold) const {
    return float(codePoints(line)) * fontSize * (bold ? 0.58f : 0.55f);
}

TextBlock layoutText(std::string_view text, float fontSize, bool bold, float maxWidth, const TextMeasure& measure) {
    TextBlock b;
    b.fontSize = fontSize;
    std::size_t start = 0;
    // Runs once more after a final line break, so "a\n" gives two lines, the second empty.
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        wrapParagraph(para, fontSize, bold, maxWidth, measure, b.lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    float widest = 0.0f;
    for (const std::string& l : b.lines) widest = std::max(widest, measure.width(l, fontSize, bold));
    b.size = {widest, float(b.lines.size()) * measure.lineHeight(fontSize, bold)};
    return b;
}

TextBlock fitText(std::string_view text, float fontSize, bool bold, Vec2 box, float minFontSize,
                  const TextMeasure& measure) {
    // The lower bound of 1 also makes the shrinking loop end when the given minimum is zero or
    // negative.
    minFontSize = std::max(1.0f, std::min(minFontSize, fontSize));
    for (float size = fontSize; size > minFontSize; size *= 0.95f) {
        TextBlock b = layoutText(text, size, bold, box.x, measure);
        bool fits = b.size.y <= box.y + 0.01f;
        // The width is checked too, because a single character wider than the box still gets a
        // line of its own. The 0.01 absorbs rounding.
        for (const std::string& l : b.lines) fits = fits && measure.width(l, size, bold) <= box.x + 0.01f;
        if (fits) return b;
    }
    return layoutText(text, minFontSize, bold, box.x, measure);
}

}  // namespace rt
