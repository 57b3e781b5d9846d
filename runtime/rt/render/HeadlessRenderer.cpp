/*
 * Rebuilds one reused draw list per call and counts the calls.
 */
#include "rt/render/HeadlessRenderer.hpp"

#include "rt/render/SceneWalk.hpp"

namespace rt {

void HeadlessRenderer::render(World& world) {
    collectDrawList(world, list_);
    ++frames_;
}

}  // namespace rt
