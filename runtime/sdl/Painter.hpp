// Paints a DrawList with an SDL renderer (internal to runtime/sdl): generated art in list order,
// each item limited to its mask's clip rectangle. Shapes are triangle fans through
// SDL_RenderGeometry, which the software renderer supports too, so offscreen output matches the
// window. Pictures from files are textures stretched over their rectangle (nine-sliced when the
// sprite has a border); a highlighted sprite gets a pulsing golden outline and a brightening
// inside its own rectangle; a blurred one its blurred picture smeared along its motion.
#pragma once

#include <SDL.h>

#include <vector>

#include "PictureCache.hpp"
#include "TextCache.hpp"
#include "rt/render/DrawList.hpp"

namespace rt::sdl {

class Painter {
public:
    // Installs the font's metrics as the current text measure while it lives.
    Painter(SDL_Renderer* renderer, int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    void paint(const DrawList& list);
    void resize(int width, int height) { width_ = width; height_ = height; }

private:
    SDL_FPoint toScreen(Vec2 world) const;
    SDL_Rect toScreenRect(const Rect& r) const;
    float pixelsPerUnit() const;

    void paintSprite(const DrawItem& it);
    void paintText(const DrawItem& it);
    void paintParticle(const DrawItem& it);
    void paintPicture(const DrawItem& it);
    void paintMotion(const DrawItem& it);
    void paintHighlight(const DrawItem& it);
    // A ring between the rect's outline and an inset of `thickness`, as triangles.
    void ring(const Rect& r, float rotation, float radius, float thickness, Color c);

    // Shapes in world space (rotated about the rect's centre), filled with one colour.
    void fillShape(const Rect& r, float rotation, float radius, bool ellipse, Color c);
    void fillRadial(const DrawItem& it, Color c);
    void fan(Vec2 center, const std::vector<Vec2>& outline, Color c);
    void label(const std::string& text, Vec2 center, float sizeUnits, bool bold, Color c, float maxWidthUnits,
               float rotation);
    bool setClip(const DrawItem& it);

    SDL_Renderer* renderer_;
    TextCache text_;
    TtfTextMeasure measure_;
    PictureCache pictures_;
    int width_;
    int height_;
    CameraView camera_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<Vec2> outline_;
};

}  // namespace rt::sdl
