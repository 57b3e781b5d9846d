// Textures of picture files (rt::Sprite::fromFile) for one SDL renderer (internal to runtime/sdl).
// Each file is loaded once through SDL_image; a file that cannot be loaded is remembered as
// missing (one error log line) and not tried again, and its sprites paint as plain rectangles.
#pragma once

#include <SDL.h>

#include <map>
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

private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
};

}  // namespace rt::sdl
