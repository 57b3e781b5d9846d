// Feeds SDL's events into the runtime's polled Input: keys, the mouse (buttons 0 left, 1 right,
// 2 middle; mouse events that SDL makes up from touches are dropped, the touches come as
// fingers), fingers (finger 0 also drives the primary pointer) and the quit request. Positions
// are design pixels (the window renderer sets a 1280 x 720 logical size). F11 switches the window
// between full screen (at the desktop's size) and a window; the key still reaches Input.
//
//   rt::sdl::SdlEventPump::install(engine);   // pumps at the start of every engine step
#pragma once

namespace rt {
class Engine;
class Input;
}  // namespace rt

namespace rt::sdl {

struct SdlEventPump {
    // Drains the SDL event queue into input.
    static void pump(Input& input);
    static void install(Engine& engine);
};

}  // namespace rt::sdl
