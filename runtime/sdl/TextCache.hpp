// Fonts and rendered text textures for one SDL renderer (internal to runtime/sdl). Fonts are
// opened per pixel size and weight on first use; text is rendered once in white and tinted at
// draw time, cached by (text, size, weight, wrap width) and dropped wholesale when the cache grows
// past its bound (labels that change every frame, such as count-ups, would otherwise pile up).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "rt/ui/TextLayout.hpp"

namespace rt::sdl {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
};

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    bool ok() const { return ttfReady_; }
    // Null texture when the font is missing or the text is empty.
    // hAlign: 0 left, 1 centre, 2 right (the alignment of wrapped lines within the block).
    TextTexture get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int hAlign = 1);
    void clear();

    static const char* regularFontPath();
    static const char* boldFontPath();

    // The font at a pixel size (1..256), opened on first use; null when it cannot be opened.
    TTF_Font* font(int pixelSize, bool bold);

private:

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool, int, int>, TextTexture> textures_;
};

// The real font's metrics for text layout (rt::TextMeasure), in units of one pixel per world unit;
// falls back to the estimate when the font is missing. Widths are remembered per (text, pixel
// size, weight), since every frame lays out the same texts again (shaping them is what a still
// screen would otherwise spend its time on); the memory is dropped wholesale past its bound.
class TtfTextMeasure final : public rt::TextMeasure {
public:
    explicit TtfTextMeasure(TextCache& cache) : cache_(cache) {}
    float width(std::string_view line, float fontSize, bool bold) const override;
    float lineHeight(float fontSize, bool bold) const override;

private:
    static constexpr std::size_t kMaxRemembered = 8192;
    TextCache& cache_;
    rt::EstimatedTextMeasure estimate_;
    mutable std::map<std::tuple<std::string, int, bool>, int, std::less<>> widths_;
};

}  // namespace rt::sdl
