// The free-spin objects of the slot scene, in generated art, for the scene builder to place:
//
//   buildFreeSpinPopup(canvasParent, game)        "freeSpinsPopup": the game's pop-up component,
//       "dialogFreeSpinBackground" (a full-screen dimmer), "popUpBox" (a 720 x 440 panel, scaled to
//       0 and inactive until opened) with "popUpText", "freeSpinsPopUpSymbol" (symbol-choice pop-up
//       only) and the "freeSpinsPopUpStart" button. Design pixels, readable at 1280 x 720; its
//       canvas sits on sorting layer "UI" at order 100, above the slot screen's own interface.
//   buildFreeSpinsAnimation(parent, reelPositions, reelSize)   "freeSpinsAnimation" with the
//       runner and the displayAll wrapper, and one holder per reel at the reel's position.
//   buildReelsTriggerAnimationTemplate(parent, cell, rows)     the inactive reel-long reveal of
//       the expanding-symbol games: a glowing column and one "JDCSpecialSymbol" pop per row, with
//       the three catch states (kRevealSeconds each; events "MoveSymbol" then "SymbolPop").
// Every function returns the object it made, a child of the given parent.
#pragma once

#include <cstdint>
#include <span>

#include "freespins/FreeSpinsGame.hpp"
#include "rt/Math.hpp"

namespace rt {
class GameObject;
}

namespace freespins::scene {

inline constexpr float kRevealSeconds = 0.9f;
inline constexpr const char* kMoveSymbolClip = "freeSpinsMoveSymbol";

rt::GameObject& buildFreeSpinPopup(rt::GameObject& parent, FreeSpinsGame game);
rt::GameObject& buildFreeSpinsAnimation(rt::GameObject& parent, std::span<const rt::Vec3> reelPositions,
                                        rt::Vec2 reelSize);
rt::GameObject& buildReelsTriggerAnimationTemplate(rt::GameObject& parent, rt::Vec2 cell, std::int32_t rows);

}  // namespace freespins::scene
