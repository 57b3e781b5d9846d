// The roulette screen's scene "CasinoRoulette": the table view (table with every betting spot,
// chip ladder, bet controls, the player's bets), the wheel view (wheel and ball, phase, winning
// number, win history, top bets and top winners) on two layers that slide between the views, the
// info dialog and the row templates of the panels. 1280 x 720 design units, no camera of its own;
// the level screen "CasinoLobbyLevel" is loaded beside it by the controller.
#pragma once

#include <cstdint>

namespace rt {
class GameObject;
class Scene;
class SceneManager;
class World;
}  // namespace rt
class RouletteWheelSpinAnimationComponent;

inline constexpr const char* kRouletteSceneName = "CasinoRoulette";

void registerRouletteScenes(rt::SceneManager& scenes);
void buildCasinoRoulette(rt::Scene& scene);

namespace roulettescene {
// Every betting spot of the European table under `parent` (its centre): 37 numbers, 33 + 24
// two-number splits, 3 splits with zero, 12 streets, 2 trios with zero, 22 corners, the first
// four, 3 columns, 3 dozens and the six even-money spots. Spots are named "Spot_<key>" for
// straight and outside bets and "Split_<numbers joined by '-'>" for the others.
void buildTable(rt::World& w, rt::GameObject& parent);
// The wheel with its pockets ("Pocket<n>"), the ball's pivot and the ball, and the phase text.
RouletteWheelSpinAnimationComponent& buildWheel(rt::World& w, rt::GameObject& parent);
}  // namespace roulettescene
