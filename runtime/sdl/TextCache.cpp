/*
 * Opens fonts and turns strings into textures for one renderer, and measures text with the same
 * fonts so that layout agrees with what is drawn. Drawing goes through get and layout through
 * TtfTextMeasure, and both end in font, which shares one open font per size and weight. The
 * renderer is borrowed and must outlive the cache, whose textures belong to it.
 */
#include "TextCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rt/Log.hpp"

namespace rt::sdl {

namespace {
constexpr std::size_t kMaxTextures = 1024;
}

const char* TextCache::regularFontPath() {
    const char* env = std::getenv("ORVANTA_FONT");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

const char* TextCache::boldFontPath() {
    const char* env = std::getenv("ORVANTA_FONT_BOLD");
    return env && *env ? env : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        rt::logError(std::string("text disabled: ") + TTF_GetError());
        return;
    }
    ttfReady_ = true;
}

TextCache::~TextCache() {
    clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();  // reference counted by SDL_ttf
}

// Handles returned earlier by get dangle after this, including when get itself calls it at the
// bound.
void TextCache::clear() {
    for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    if (!ttfReady_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 256);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? boldFontPath() : regularFontPath(), pixelSize);
    if (!f) rt::logError(std::string("font not loaded: ") + TTF_GetError());
    // The error is therefore logged once per size and weight, and a font file added later is not
    // picked up for that key.
    fonts_[key] = f;  // a failed open is remembered as null and not retried every frame
    return f;
}

TextTexture TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int hAlign) {
    if (text.empty() || pixelSize <= 0) return {};
    auto key = std::make_tuple(text, pixelSize, bold, wrapWidth, hAlign);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return {};
    if (textures_.size() >= kMaxTextures) clear();
    // Alignment is a setting of the shared font, so it must be set before rendering, whatever the
    // previous caller left.
    TTF_SetFontWrappedAlign(f, hAlign == 0 ? TTF_WRAPPED_ALIGN_LEFT
                               : hAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks at newlines alone.
    SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(wrapWidth))
                                   : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
    if (!s) return {};
    TextTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    SDL_FreeSurface(s);
    // Failures are not cached, so the next call tries again.
    if (!t.texture) return {};
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    textures_.emplace(std::move(key), t);
    return t;
}

namespace {
int pixelsOf(float fontSize) { return std::clamp(int(std::lround(fontSize)), 1, 256); }
}  // namespace

float TtfTextMeasure::width(std::string_view line, float fontSize, bool bold) const {
    const int px = pixelsOf(fontSize);
    TTF_Font* f = cache_.font(px, bold);
    if (!f || line.empty()) return estimate_.width(line, fontSize, bold);
    // Copies the line because SDL_ttf needs a terminated string, which a string_view does not
    // promise.
    std::tuple<std::string, int, bool> key{std::string(line), px, bold};
    int w = 0;
    if (auto it = widths_.find(key); it != widths_.end()) {
        w = it->second;
    } else {
        int h = 0;
        if (TTF_SizeUTF8(f, std::get<0>(key).c_str(), &w, &h) != 0) return estimate_.width(line, fontSize, bold);
        // Cleared before the insert, so the newest width survives.
        if (widths_.size() >= kMaxRemembered) widths_.clear();
        widths_.emplace(std::move(key), w);
    }
    // Measured at whole pixel sizes: scale to the exact size asked for.
    return float(w) * fontSize / float(px);
}

float TtfTextMeasure::lineHeight(float fontSize, bool bold) const {
    TTF_Font* f = cache_.font(pixelsOf(fontSize), bold);
    if (!f) return estimate_.lineHeight(fontSize, bold);
    return float(TTF_FontLineSkip(f)) * fontSize / float(pixelsOf(fontSize));
}

}  // namespace rt::sdl
