/*
 * Collects raw input events and turns them into per-frame state. The feed methods only queue;
 * beginFrame clears last frame's press and release flags, ages the touches and then applies the
 * queue in arrival order. The query methods read the result, so a fed event stays invisible until
 * the next beginFrame. Press and release flags last one frame, while held flags persist until a
 * matching release.
 */
#include "rt/Input.hpp"

#include <algorithm>

namespace rt {

namespace {
// Checked before a key is used as an array index, so unknown or out-of-range keys are ignored by
// events and read as false in queries.
bool keyOk(Key k) {
    return k != Key::Unknown && k < Key::Count;
}
}  // namespace

// The button, touch and position fields are mere filler for key events; beginFrame reads only the
// kind and the key.
void Input::feedKeyDown(Key key) {
    queue_.push_back({EvKind::KeyDown, key, 0, 0, TouchPhase::Began, {}});
}
void Input::feedKeyUp(Key key) {
    queue_.push_back({EvKind::KeyUp, key, 0, 0, TouchPhase::Began, {}});
}
void Input::feedPointerMove(Vec2 p) {
    queue_.push_back({EvKind::Move, Key::Unknown, 0, 0, TouchPhase::Moved, p});
}
void Input::feedPointerDown(Vec2 p, int button) {
    queue_.push_back({EvKind::Down, Key::Unknown, button, 0, TouchPhase::Began, p});
}
void Input::feedPointerUp(Vec2 p, int button) {
    queue_.push_back({EvKind::Up, Key::Unknown, button, 0, TouchPhase::Ended, p});
}
void Input::feedTouch(int id, TouchPhase phase, Vec2 p) {
    queue_.push_back({EvKind::Touch, Key::Unknown, 0, id, phase, p});
}
void Input::feedQuit() {
    queue_.push_back({EvKind::Quit, Key::Unknown, 0, 0, TouchPhase::Began, {}});
}

// Call once per frame: a second call would wipe the press and release flags before anyone had read
// them.
void Input::beginFrame() {
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    std::fill(std::begin(btnDown_), std::end(btnDown_), false);
    std::fill(std::begin(btnUp_), std::end(btnUp_), false);
    // Fingers that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;

    std::vector<Event> events;
    // Swapping empties the queue, so no event is applied twice.
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
            case EvKind::KeyDown:
                if (keyOk(e.key)) {
                    if (!held_[int(e.key)])
                        down_[int(e.key)] = true;  // key repeat is not a new press
                    held_[int(e.key)] = true;
                }
                break;
            case EvKind::KeyUp:
                // A release counts only for a key that is held. Press and release within one frame
                // set both flags and leave the key not held.
                if (keyOk(e.key) && held_[int(e.key)]) {
                    held_[int(e.key)] = false;
                    up_[int(e.key)] = true;
                }
                break;
            case EvKind::Move:
                pointer_ = e.pos;
                break;
            case EvKind::Down:
                // The position is taken even when the button number is out of range.
                pointer_ = e.pos;
                if (e.button >= 0 && e.button < kButtons) {
                    btnHeld_[e.button] = true;
                    btnDown_[e.button] = true;
                    if (e.button == 0)
                        pressPos_ = e.pos;
                }
                break;
            case EvKind::Up:
                pointer_ = e.pos;
                if (e.button >= 0 && e.button < kButtons && btnHeld_[e.button]) {
                    btnHeld_[e.button] = false;
                    btnUp_[e.button] = true;
                    if (e.button == 0)
                        releasePos_ = e.pos;
                }
                break;
            case EvKind::Touch: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.id == e.touchId; });
                if (it == touches_.end()) {
                    // A move or end for an unknown finger is dropped entirely; this break leaves
                    // the switch, so the pointer code below is skipped too.
                    if (e.phase != TouchPhase::Began)
                        break;
                    touches_.push_back({e.touchId, e.pos, TouchPhase::Began});
                } else {
                    it->position = e.pos;
                    // a finger that began this frame keeps Began even if it moved too
                    if (!(it->phase == TouchPhase::Began && e.phase == TouchPhase::Moved))
                        it->phase = e.phase;
                }
                // Finger 0 doubles as the pointer with button 0, so code that reads only the
                // pointer also works with touch. A tap that begins and ends within one frame shows
                // the touch as Ended, yet still sets both the pressed and released flags.
                if (e.touchId == 0) {
                    pointer_ = e.pos;
                    if (e.phase == TouchPhase::Began) {
                        btnHeld_[0] = btnDown_[0] = true;
                        pressPos_ = e.pos;
                    } else if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) &&
                               btnHeld_[0]) {
                        btnHeld_[0] = false;
                        btnUp_[0] = true;
                        releasePos_ = e.pos;
                    }
                }
                break;
            }
            case EvKind::Quit:
                // beginFrame never clears this, so a quit request stays visible in later frames.
                quit_ = true;
                break;
        }
    }
}

bool Input::keyDown(Key k) const {
    return keyOk(k) && down_[int(k)];
}
bool Input::keyHeld(Key k) const {
    return keyOk(k) && held_[int(k)];
}
bool Input::keyUp(Key k) const {
    return keyOk(k) && up_[int(k)];
}
// Looks at new presses only; a key held since an earlier frame does not count.
bool Input::anyKeyDown() const {
    return std::any_of(std::begin(down_), std::end(down_), [](bool b) { return b; });
}

// The range check comes first, so an invalid button number reads as false instead of indexing
// outside the array.
bool Input::pointerPressed(int b) const {
    return b >= 0 && b < kButtons && btnDown_[b];
}
bool Input::pointerHeld(int b) const {
    return b >= 0 && b < kButtons && btnHeld_[b];
}
bool Input::pointerReleased(int b) const {
    return b >= 0 && b < kButtons && btnUp_[b];
}

// Replaces the whole state with a fresh object, which also discards events still waiting in the
// queue.
void Input::reset() {
    *this = Input{};
}

}  // namespace rt
