// The runtime's demo scene "RuntimeDemo": a dialog panel that grows in with a tween, a SPIN
// button that starts a routine, a label fed by the routine's signal, a fill bar, a masked strip
// of symbol tiles and a particle burst. It presses its own button once at start, so a headless
// run shows the whole sequence. Used by the screenshot tool, the PNG test and the benchmark.
#pragma once

#include "rt/ui/UI.hpp"

namespace rt {
class SceneManager;
}

namespace rt::demo {

inline constexpr const char* kRuntimeDemo = "RuntimeDemo";
// The panel's fill colour, for pixel checks (where no text or child covers it).
inline constexpr Color kPanelColor = Color::rgba8(38, 112, 150);
inline constexpr Rect kPanelRect{-320, -160, 640, 400};  // world, after its grow-in tween

void registerRuntimeDemoScenes(SceneManager& scenes);

// Builds a scene of count animated sprites, each with a running tween (the frame benchmark).
void buildSpriteField(World& world, int count);

}  // namespace rt::demo
