// A renderer that paints nothing and keeps what it would have painted: the draw list of the last
// frame, for tests and tools to assert what is visible.
//
//   rt::HeadlessRenderer r;
//   engine.setRenderer(&r);
//   engine.step();
//   const rt::DrawItem* bar = r.frame().find("FillBar");   // null when not visible
#pragma once

#include <cstdint>

#include "rt/Renderer.hpp"
#include "rt/render/DrawList.hpp"

namespace rt {

class HeadlessRenderer final : public Renderer {
public:
    void render(World& world) override;
    const DrawList& frame() const { return list_; }
    std::int64_t framesRendered() const { return frames_; }

private:
    DrawList list_;
    std::int64_t frames_ = 0;
};

}  // namespace rt
