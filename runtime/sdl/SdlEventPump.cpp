/*
 * Translates SDL's queued events into calls on the runtime's Input, so that game code can poll
 * state without knowing SDL. The installed hook drains the queue at the start of a frame, and the
 * small helpers turn scancodes, buttons and finger ids into the runtime's own values. The finger
 * numbering is the one piece of state kept between events, and it relies on a finger's release
 * being seen to free its number.
 */
#include "SdlEventPump.hpp"

#include <SDL.h>

#include <map>

#include "rt/Engine.hpp"
#include "rt/render/DrawList.hpp"

namespace rt::sdl {

namespace {

// The range cases need Key to list letters, Num1 to Num9 and F1 to F12 consecutively, in SDL's
// order: SDL_SCANCODE_C is A + 2 and becomes Key::A + 2. Reordering that enum would silently remap
// keys.
Key mapKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, outside the range handled above.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

int mapButton(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; }

// SDL finger ids are arbitrary 64-bit numbers; the runtime wants small ones, the first finger 0.
int fingerIndex(SDL_FingerID id, bool release) {
    static std::map<SDL_FingerID, int> ids;
    auto it = ids.find(id);
    int index;
    if (it != ids.end()) {
        index = it->second;
    } else {
        index = 0;
        // Finds the lowest free number. The map is ordered by SDL id, not by number, so a pass
        // that raised index must be repeated: with stored numbers 1, 0 the first pass ends at 1,
        // the second at 2, and the third confirms 2.
        for (bool taken = true; taken;) {
            taken = false;
            for (auto& [k, v] : ids)
                if (v == index) {
                    taken = true;
                    ++index;
                }
        }
        ids[id] = index;
    }
    // Freed after the lookup, so the ending touch still reports its own number and the next new
    // finger can reuse it.
    if (release) ids.erase(id);
    return index;
}

// SDL gives finger positions as fractions from 0 to 1, so x = 0.5 becomes 640 on the 1280-wide
// design.
Vec2 fingerPos(const SDL_TouchFingerEvent& f) { return {f.x * float(kDesignWidth), f.y * float(kDesignHeight)}; }

}  // namespace

void SdlEventPump::pump(Input& input) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // no window: nothing to pump
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: input.feedQuit(); break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so a held key is one press and holding F11 does not
                // flicker between modes.
                if (e.key.repeat) break;
                if (e.key.keysym.scancode == SDL_SCANCODE_F11)
                    if (SDL_Window* w = SDL_GetWindowFromID(e.key.windowID)) {
                        const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                        SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                input.feedKeyDown(mapKey(e.key.keysym.scancode));
                break;
            case SDL_KEYUP: input.feedKeyUp(mapKey(e.key.keysym.scancode)); break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) input.feedPointerMove({float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const int b = mapButton(e.button.button);
                // Side buttons map to -1 and are ignored.
                if (b < 0) break;
                const Vec2 p{float(e.button.x), float(e.button.y)};
                if (e.type == SDL_MOUSEBUTTONDOWN) input.feedPointerDown(p, b);
                else input.feedPointerUp(p, b);
                break;
            }
            case SDL_FINGERDOWN:
                input.feedTouch(fingerIndex(e.tfinger.fingerId, false), TouchPhase::Began, fingerPos(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                input.feedTouch(fingerIndex(e.tfinger.fingerId, false), TouchPhase::Moved, fingerPos(e.tfinger));
                break;
            case SDL_FINGERUP:
                input.feedTouch(fingerIndex(e.tfinger.fingerId, true), TouchPhase::Ended, fingerPos(e.tfinger));
                break;
            default: break;
        }
    }
}

void SdlEventPump::install(Engine& engine) {
    Input* input = &engine.input();
    // The hook holds a plain pointer, so the engine's Input must stay in place while the hook is
    // set.
    engine.setFrameBeginHook([input] { pump(*input); });
}

}  // namespace rt::sdl
