// The UI's pointer dispatch: turns the polled primary pointer (mouse button 0, or the first
// finger, which Input folds into the pointer) into PointerHandler events on the topmost hit
// target (SceneWalk.hpp: sorting layer, order, hierarchy; masks and canvas groups honoured).
// Installed into the world's pointer hook, it runs in the input phase of every frame:
//
//   rt::PointerInput::install(engine.world());
//
// Handlers may destroy objects or load scenes while they run; the dispatch holds ids only.
#pragma once

#include "rt/Math.hpp"

namespace rt {

class World;
class GameObject;

struct PointerInput {
    // Replaces the world's pointer dispatcher with the UI's.
    static void install(World& world);
    // The object whose graphic or collider a pointer at the screen position would hit, or null.
    static GameObject* raycast(World& world, Vec2 screenPosition);
};

}  // namespace rt
