#include "PictureCache.hpp"

#include <SDL_image.h>

#include "rt/Log.hpp"

namespace rt::sdl {

PictureCache::~PictureCache() {
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* PictureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (SDL_Surface* surface = IMG_Load(path.c_str())) {
        // A file without an alpha channel (a background) is copied, not blended, while drawn opaque.
        if (surface->format->Amask == 0 && surface->format->palette == nullptr) opaque_.insert(path);
        t = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (!t) {
        rt::logError("picture not loaded: " + path + ": " + IMG_GetError());
        opaque_.erase(path);
    } else {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // pictures are drawn smaller than their files
    }
    textures_[path] = t;
    return t;
}

}  // namespace rt::sdl
