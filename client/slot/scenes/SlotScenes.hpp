// Scene builders of the slot presentation. registerSlotScenes adds "JadeCodex", the one slot
// scene of every game: "MainCamera" (camera, HandleSlotData), the three reel holders with their
// reels, line holders and free-spin containers, the eighteen game objects with their controllers
// (all switched off; LoadSlot switches on the game of the stored SlotId), the slot sounds and the
// templates the reel builder instantiates.
#pragma once

#include <string_view>

namespace rt {
class SceneManager;
class Scene;
}  // namespace rt

inline constexpr std::string_view kSlotSceneName = "JadeCodex";

void registerSlotScenes(rt::SceneManager& scenes);
// The builder itself (tests and tools build it into a world of their own).
void buildSlotScene(rt::Scene& scene);
