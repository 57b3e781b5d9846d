// Per-frame polled input state. Events are fed at any time (from the SDL event pump or from a
// test) and take effect at the next beginFrame(), so "pressed this frame" and "released this
// frame" hold for exactly one frame. A press and release fed within one frame report both edges
// in that frame. Pointer and touch positions are in screen pixels, y down, as delivered.
#pragma once

#include <cstdint>
#include <vector>

#include "rt/Math.hpp"

namespace rt {

enum class Key : std::uint16_t {
    Unknown = 0,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Applies the events fed since the previous frame. Called by the engine at the start of a frame.
    void beginFrame();

    // --- feeding (window pump or tests) ---
    void feedKeyDown(Key key);
    void feedKeyUp(Key key);
    void feedPointerMove(Vec2 position);
    void feedPointerDown(Vec2 position, int button = 0);
    void feedPointerUp(Vec2 position, int button = 0);
    // A finger: Began/Moved/Ended/Canceled. Finger 0 also drives the primary pointer.
    void feedTouch(int id, TouchPhase phase, Vec2 position);
    void feedQuit();
    // Convenience for tests: a press and release at one point within one frame.
    void feedClick(Vec2 position) {
        feedPointerDown(position);
        feedPointerUp(position);
    }

    // --- polling ---
    bool keyDown(Key key) const;  // went down this frame
    bool keyHeld(Key key) const;  // is down now
    bool keyUp(Key key) const;    // went up this frame
    bool anyKeyDown() const;

    Vec2 pointerPosition() const { return pointer_; }
    bool pointerPressed(int button = 0) const;  // went down this frame
    bool pointerHeld(int button = 0) const;
    bool pointerReleased(int button = 0) const;  // went up this frame
    // Where the pointer went down / up this frame (the position of the edge, not the latest move).
    Vec2 pointerPressPosition() const { return pressPos_; }
    Vec2 pointerReleasePosition() const { return releasePos_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }

    bool quitRequested() const { return quit_; }

    // Forget all state and queued events.
    void reset();

  private:
    enum class EvKind : std::uint8_t { KeyDown, KeyUp, Move, Down, Up, Touch, Quit };
    struct Event {
        EvKind kind;
        Key key = Key::Unknown;
        int button = 0;
        int touchId = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 pos;
    };
    static constexpr int kKeys = int(Key::Count);
    static constexpr int kButtons = 3;

    std::vector<Event> queue_;
    bool held_[kKeys] = {};
    bool down_[kKeys] = {};
    bool up_[kKeys] = {};
    bool btnHeld_[kButtons] = {};
    bool btnDown_[kButtons] = {};
    bool btnUp_[kButtons] = {};
    Vec2 pointer_;
    Vec2 pressPos_;
    Vec2 releasePos_;
    std::vector<Touch> touches_;
    bool quit_ = false;
};

}  // namespace rt
