// Textures of picture files (rt::Sprite::fromFile) for one SDL renderer (internal to runtime/sdl).
// Each file is loaded once through SDL_image; a file that cannot be loaded is remembered as
// missing (one error log line) and not tried again, and its sprites paint as plain rectangles.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>

namespace rt::sdl {

class PictureCache {
public:
    explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    ~PictureCache();

    // Null when the file cannot be loaded.
    SDL_Texture* get(const std::string& path);
    // Whether the loaded file has no alpha channel (it may be copied without blending).
    bool opaque(const std::string& path) const { return opaque_.count(path) != 0; }

private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
    std::set<std::string> opaque_;
};

}  // namespace rt::sdl
