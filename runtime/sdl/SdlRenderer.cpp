#include "SdlRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "Painter.hpp"
#include "rt/Log.hpp"
#include "rt/render/SceneWalk.hpp"

namespace rt::sdl {

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target, or the read-back of a window frame
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    DrawList list;
    DrawList next;  // the frame being collected (kept, so its items keep their storage)
    int width = 0;
    int height = 0;
    bool videoInit = false;
    bool readBackValid = false;
    // Window: whether the screen shows `list` (nothing has covered, resized or exposed it since).
    bool shown = false;
    int unchangedFrames = 0;

    // Window events that spoil what the screen shows; called by SDL as events arrive.
    static int watchWindow(void* self, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT || e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
            static_cast<Impl*>(self)->shown = false;
        return 0;
    }

    ~Impl() {
        if (window) SDL_DelEventWatch(&Impl::watchWindow, this);
        painter.reset();  // textures go before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The pixels of the last frame as a surface (offscreen: the target itself).
    SDL_Surface* frameSurface() {
        if (!window) {
            SDL_RenderFlush(renderer);
            return surface;
        }
        if (!readBackValid && painter && !list.items.empty()) {
            // Paint the shown frame again into the back buffer (not presented) and read it.
            painter->paint(list);
            readBackValid = surface && SDL_RenderReadPixels(renderer, nullptr, surface->format->format, surface->pixels,
                                                            surface->pitch) == 0;
        }
        return readBackValid ? surface : nullptr;
    }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height) {
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl->surface) {
        rt::logError(std::string("offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        rt::logError(std::string("software renderer: ") + SDL_GetError());
        return nullptr;
    }
    impl->painter = std::make_unique<Painter>(impl->renderer, width, height);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::window(const std::string& title, int width, int height) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        rt::logError(std::string("video: ") + SDL_GetError());
        return nullptr;
    }
    impl->videoInit = true;
    impl->width = kDesignWidth;
    impl->height = kDesignHeight;
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        rt::logError(std::string("window: ") + SDL_GetError());
        return nullptr;
    }
    // Presenting waits for the display's refresh (vsync) where the driver supports it.
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        rt::logError(std::string("renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetLogicalSize(impl->renderer, kDesignWidth, kDesignHeight);
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    impl->painter = std::make_unique<Painter>(impl->renderer, kDesignWidth, kDesignHeight);
    SDL_AddEventWatch(&Impl::watchWindow, impl.get());
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

namespace {
// An unchanged screen is painted again after this many frames (5 s at 60 frames a second).
constexpr int kSafetyRepaintFrames = 300;
}  // namespace

void SdlRenderer::render(World& world) {
    if (!impl_->window) {
        collectDrawList(world, impl_->list);
        paint(impl_->list);
        return;
    }
    // A window repaints only when the frame differs from the one on screen (or the screen was
    // spoilt, or every few seconds to be safe): a still screen costs the scene walk, not the
    // painting, which on a software renderer is most of a frame's time.
    collectDrawList(world, impl_->next);
    if (impl_->shown && impl_->next == impl_->list && ++impl_->unchangedFrames < kSafetyRepaintFrames) return;
    std::swap(impl_->list, impl_->next);
    paint(impl_->list);
}

void SdlRenderer::paint(const DrawList& list) {
    impl_->painter->paint(list);
    if (&list != &impl_->list) impl_->list = list;
    if (impl_->window) {
        // A screenshot reads the frame back on demand (frameSurface); after presenting the
        // back buffer's content is undefined.
        impl_->readBackValid = false;
        SDL_RenderPresent(impl_->renderer);
        impl_->shown = true;
        impl_->unchangedFrames = 0;
    }
}

const DrawList& SdlRenderer::lastDrawList() const { return impl_->list; }
bool SdlRenderer::isWindow() const { return impl_->window != nullptr; }
int SdlRenderer::width() const { return impl_->width; }
int SdlRenderer::height() const { return impl_->height; }

bool SdlRenderer::savePng(const std::string& path, std::string* error) {
    SDL_Surface* s = impl_->frameSurface();
    if (!s) {
        if (error) *error = "no frame has been painted";
        return false;
    }
    if (IMG_SavePNG(s, path.c_str()) != 0) {
        if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

Color SdlRenderer::pixel(int x, int y) {
    SDL_Surface* s = impl_->frameSurface();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color::clear();
    const auto* row = static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
    const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return Color::rgba8(r, g, b, a);
}

}  // namespace rt::sdl
