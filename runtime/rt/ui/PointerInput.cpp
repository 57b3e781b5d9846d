/*
 * Each frame's polled pointer state is compared with what the dispatcher remembers and turned into
 * handler events. A press fixes the handlers for clicks and for drags until the release; in
 * between, movement feeds the drag handler, and hover tracking rests. Objects are remembered by id
 * and looked up again before each delivery, because a handler may destroy them. The world's
 * dispatcher hook owns this memory, so it lasts from frame to frame.
 */
#include "rt/ui/PointerInput.hpp"

#include <exception>
#include <memory>
#include <string>

#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/render/Camera.hpp"
#include "rt/render/SceneWalk.hpp"
#include "rt/ui/PointerHandler.hpp"

namespace rt {

namespace {

// The nearest handler from the object upwards (drag: one that wants drags; else one that wants
// pointer events), returning the handler's object.
GameObject* handlerObject(GameObject* from, bool drag) {
    // Starting from null returns null. Disabled or destroyed components are passed over, so a
    // disabled handler lets the event reach an ancestor.
    for (GameObject* o = from; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (drag ? h->wantsDrag() : h->wantsPointer())) return o;
        }
    }
    return nullptr;
}

// Calls fn on every matching handler of the object (components added meanwhile are skipped).
template <class F>
void deliver(World& world, ObjectId id, bool drag, F&& fn) {
    GameObject* o = world.get(id);
    if (!o) return;
    const std::size_t n = o->components().size();
    for (std::size_t i = 0; i < n; ++i) {
        // The previous handler may have destroyed the object or removed components, so object and
        // index are checked anew for each component.
        o = world.get(id);
        if (!o || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (c->isDestroyed() || !c->enabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h || !(drag ? h->wantsDrag() : h->wantsPointer())) continue;
        // A handler that throws a standard exception is logged, and the remaining handlers still
        // get the event.
        try {
            fn(*h);
        } catch (const std::exception& e) {
            logError(std::string("pointer handler on \"") + o->name() + "\" failed: " + e.what());
        }
    }
}

// Null becomes an empty id, so "no handler" can be stored and compared like any other.
ObjectId idOf(GameObject* o) { return o ? o->id() : ObjectId{}; }

struct Dispatch {
    ObjectId pressHandler;
    ObjectId dragHandler;
    ObjectId hoverHandler;
    bool pressed = false;
    bool dragging = false;
    Vec2 pressScreen;
    Vec2 lastWorld;
    // Far outside any screen, so the first real position counts as a move.
    Vec2 lastPointer{-1e9f, -1e9f};

    GameObject* topAt(World& w, Vec2 worldPoint) {
        auto hits = hitTargetsAt(w, worldPoint);
        return hits.empty() ? nullptr : hits.front().object;
    }

    void operator()(World& w, const Input& in) {
        const Vec2 pos = in.pointerPosition();
        const bool moved = !(pos == lastPointer);
        const bool down = in.pointerPressed(0), up = in.pointerReleased(0);
        // An idle frame stops here, before any hit test.
        if (!down && !up && !moved) return;
        lastPointer = pos;
        const CameraView view = Camera::mainView(w);
        PointerEvent ev;
        ev.button = 0;

        // Press comes before release, so a tap that begins and ends within one frame is still
        // delivered whole. The drag step is left out on a release frame because release sends the
        // last movement itself. Once release has cleared the pressed flag, hover can run in the
        // same frame.
        if (down) press(w, view, in.pointerPressPosition(), ev);
        if (pressed && moved && !up) drag(w, view, pos, ev);
        if (up && pressed) release(w, view, in.pointerReleasePosition(), ev);
        if (moved && !pressed) hover(w, view, pos, ev);
    }

    void fill(PointerEvent& ev, const CameraView& view, Vec2 screen, GameObject* hit) {
        ev.screenPosition = screen;
        ev.worldPosition = Camera::screenToWorld(view, screen);
        ev.pressScreenPosition = pressScreen;
        ev.target = idOf(hit);
    }

    void press(World& w, const CameraView& view, Vec2 screen, PointerEvent& ev) {
        // Must be set before fill, which copies it into the event.
        pressScreen = screen;
        const Vec2 world = Camera::screenToWorld(view, screen);
        GameObject* hit = topAt(w, world);
        pressHandler = idOf(handlerObject(hit, false));
        dragHandler = idOf(handlerObject(hit, true));
        pressed = true;
        dragging = false;
        lastWorld = world;
        fill(ev, view, screen, hit);
        deliver(w, pressHandler, false, [&](PointerHandler& h) { h.onPointerDown(ev); });
    }

    void drag(World& w, const CameraView& view, Vec2 screen, PointerEvent& ev) {
        const Vec2 world = Camera::screenToWorld(view, screen);
        // Drag events carry no target, since no hit test is made for them.
        fill(ev, view, screen, nullptr);
        if (!dragging) {
            // Movement is measured from the press point, and exactly 10 pixels, such as 6 across
            // and 8 down, does not start a drag yet.
            if ((screen - pressScreen).length() <= PointerHandler::kDragThreshold || !w.get(dragHandler)) return;
            dragging = true;
            deliver(w, dragHandler, true, [&](PointerHandler& h) { h.onBeginDrag(ev); });
        }
        // On the first drag event lastWorld is still the press point, so the distance covered
        // before the threshold is included and the dragged content catches up with the pointer.
        ev.worldDelta = world - lastWorld;
        lastWorld = world;
        deliver(w, dragHandler, true, [&](PointerHandler& h) { h.onDrag(ev); });
    }

    void release(World& w, const CameraView& view, Vec2 screen, PointerEvent& ev) {
        const Vec2 world = Camera::screenToWorld(view, screen);
        // Sends the movement left between the last drag event and the release point, so that
        // onEndDrag finds the final position.
        if (dragging && !(world == lastWorld)) {
            fill(ev, view, screen, nullptr);
            ev.worldDelta = world - lastWorld;
            lastWorld = world;
            deliver(w, dragHandler, true, [&](PointerHandler& h) { h.onDrag(ev); });
        }
        GameObject* hit = topAt(w, world);
        fill(ev, view, screen, hit);
        // The movement has been reported already; up, end-drag and click events carry none.
        ev.worldDelta = {};
        deliver(w, pressHandler, false, [&](PointerHandler& h) { h.onPointerUp(ev); });
        if (dragging) {
            // Up is followed by either end-drag or click, never both. The test for a non-empty
            // pressHandler matters: otherwise a press and release over nothing would compare as
            // equal.
            deliver(w, dragHandler, true, [&](PointerHandler& h) { h.onEndDrag(ev); });
        } else if (pressHandler && idOf(handlerObject(hit, false)) == pressHandler) {
            deliver(w, pressHandler, false, [&](PointerHandler& h) { h.onPointerClick(ev); });
        }
        pressed = false;
        dragging = false;
        pressHandler = {};
        dragHandler = {};
    }

    void hover(World& w, const CameraView& view, Vec2 screen, PointerEvent& ev) {
        GameObject* hit = topAt(w, Camera::screenToWorld(view, screen));
        const ObjectId now = idOf(handlerObject(hit, false));
        // Moving between children that share one handler's object raises no exit or enter.
        if (now == hoverHandler) return;
        fill(ev, view, screen, hit);
        const ObjectId before = hoverHandler;
        // Stored before the callbacks run; the old handler then hears exit before the new one
        // hears enter.
        hoverHandler = now;
        deliver(w, before, false, [&](PointerHandler& h) { h.onPointerExit(ev); });
        deliver(w, now, false, [&](PointerHandler& h) { h.onPointerEnter(ev); });
    }
};

}  // namespace

void PointerInput::install(World& world) {
    // Shared ownership lets copies of the callable work on one and the same state.
    auto state = std::make_shared<Dispatch>();
    world.setPointerDispatcher([state](World& w, const Input& in) { (*state)(w, in); });
}

GameObject* PointerInput::raycast(World& world, Vec2 screenPosition) {
    // Uses the same hit test as the dispatch, with the first hit as the topmost, but sends no
    // events and changes no pointer state.
    auto hits = hitTargetsAt(world, Camera::screenToWorld(Camera::mainView(world), screenPosition));
    return hits.empty() ? nullptr : hits.front().object;
}

}  // namespace rt
