// Pointer events for components. A component that also derives from PointerHandler receives the
// events of pointer hits on its object or on any descendant that has no handler of its own
// (events go to the nearest handler upwards from the object hit). Clicks need the press and the
// release on the same handler; a drag (the pointer moved more than kDragThreshold design pixels
// while held) goes to the nearest handler that wantsDrag() and cancels the click.
#pragma once

#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"

namespace rt {

struct PointerEvent {
    Vec2 screenPosition;       // design pixels, y down
    Vec2 worldPosition;        // through the main camera
    Vec2 pressScreenPosition;  // where the press began
    Vec2 worldDelta;           // drag: world movement since the previous drag event
    int button = 0;
    ObjectId target;           // the object hit
};

class PointerHandler {
public:
    static constexpr float kDragThreshold = 10.0f;

    virtual ~PointerHandler() = default;
    // Receives down / up / click / enter / exit.
    virtual bool wantsPointer() const { return true; }
    virtual bool wantsDrag() const { return false; }

    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace rt
