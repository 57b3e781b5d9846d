// Draws the world once per frame, after the destroy flush. Implementations: the headless
// recorder and the SDL window/offscreen renderer. The engine does not own its renderer.
#pragma once

namespace rt {

class World;

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void render(World& world) = 0;
};

}  // namespace rt
