// The lobby's picture of each game, by the server's slot id: the index into a tile's
// slotsMainImages and the name of the game in the slot scene. Ids outside the table have no
// picture (the tile shows its "coming soon" picture); 23 is the roulette table.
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
};

inline constexpr std::array<SlotPicture, 18> kSlotPictures{{
    {1, 0, "Transmuter"},
    {3, 1, "FlintSpray"},
    {4, 2, "ZenithFlame"},
    {5, 3, "DuneDawn"},
    {6, 4, "MageLedger"},
    {7, 5, "RangerPlay"},
    {8, 6, "OmnipathFruits"},
    {9, 7, "SunGaze"},
    {10, 8, "OmnipathFruitsGlass"},
    {11, 9, "SunGazeTwo"},
    {12, 10, "Cinderline20"},
    {14, 11, "CinderlineTallreach20"},
    {15, 12, "TwinEdge20"},
    {16, 13, "CinderlineTallreachTrident20"},
    {17, 14, "Cinderline20Runestones"},
    {18, 15, "TwinEdgeAntler20"},
    {19, 16, "ZenithFlame27"},
    {20, 17, "ZenithFlame27_2"},
}};

inline std::optional<int> pictureOf(std::int32_t slotId) {
  for (const SlotPicture& p : kSlotPictures)
    if (p.slotId == slotId) return p.picture;
  return std::nullopt;
}

}  // namespace lobby
