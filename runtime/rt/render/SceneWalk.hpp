// The one traversal behind drawing and pointer hits: the loaded scenes in load order, each
// object's active subtree depth-first in child order, carrying the clip rectangle of the masks
// above, the alpha and flags of the canvas groups above, and the sorting of the nearest canvas.
// Items are ordered by sorting layer, then sorting order, then hierarchy order.
#pragma once

#include <vector>

#include "rt/render/DrawList.hpp"

namespace rt {

class World;
class GameObject;
class Collider2D;

// Fills list (cleared first) with what the world shows this frame, and the main camera's view.
void collectDrawList(World& world, DrawList& list);

struct HitTarget {
    GameObject* object = nullptr;  // the graphic's or collider's object
    Rect rect;                     // hit area (clipped by masks)
    int layer = 0;
    int order = 0;
    std::uint32_t sequence = 0;
    bool interactable = true;      // every canvas group above allows interaction
    const Collider2D* collider = nullptr;
};

// Every pointer target under the world point, topmost first. Targets are graphics with
// raycastTarget on and colliders on objects that carry a PointerHandler, outside any canvas group
// that does not block raycasts.
std::vector<HitTarget> hitTargetsAt(World& world, Vec2 worldPoint);

}  // namespace rt
