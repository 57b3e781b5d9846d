// The lobby's picture of each game, by the server's slot id: the index into a tile's
// slotsMainImages and the name of the game in the slot scene. Ids outside the table have no
// picture (the tile shows its "coming soon" picture); 23 is the roulette table. The pictures
// carry the game's name (the scene object's name is the slot scene's business, not the player's).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lobby {

inline constexpr std::int32_t kRouletteId = 23;

struct SlotPicture {
  std::int32_t slotId;
  int picture;
  std::string_view gameObject;  // the game's object in the slot scene
  std::string_view title;       // the game's name as the player reads it on its picture
};

inline constexpr std::array<SlotPicture, 18> kSlotPictures{{
    {1, 0, "Transmuter", "Jade Codex"},
    {3, 1, "FlintSpray", "Flint Spray"},
    {4, 2, "ZenithFlame", "Zenith Flame"},
    {5, 3, "DuneDawn", "Dune Dawn"},
    {6, 4, "MageLedger", "Mage Ledger"},
    {7, 5, "RangerPlay", "Ranger Play"},
    {8, 6, "OmnipathFruits", "Omnipath Fruits"},
    {9, 7, "SunGaze", "Sun Gaze"},
    {10, 8, "OmnipathFruitsGlass", "Omnipath Fruits Two"},
    {11, 9, "SunGazeTwo", "Sun Gaze Two"},
    {12, 10, "Cinderline20", "Cinderline 20"},
    {14, 11, "CinderlineTallreach20", "Cinderline Tallreach 20"},
    {15, 12, "TwinEdge20", "Twin Edge 20"},
    {16, 13, "CinderlineTallreachTrident20", "Cinderline Tallreach Trident 20"},
    {17, 14, "Cinderline20Runestones", "Cinderline Runestones 20"},
    {18, 15, "TwinEdgeAntler20", "Twin Edge Antler 20"},
    {19, 16, "ZenithFlame27", "Zenith Flame 27"},
    {20, 17, "ZenithFlame27_2", "Zenith Flame 27 II"},
}};

inline std::optional<int> pictureOf(std::int32_t slotId) {
  for (const SlotPicture& p : kSlotPictures)
    if (p.slotId == slotId) return p.picture;
  return std::nullopt;
}

}  // namespace lobby
