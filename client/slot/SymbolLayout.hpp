// Cell geometry of a reel: the y of the cell with stacking index `index` (0 = lowest) on a reel of
// `rows` rows with cells of height h. Products are truncated to whole units before the half cell
// is taken off, so every cell of a reel sits on the same integer grid as the motion's wrap line.
#pragma once

#include <cstdint>

#include "slothub/SlotType.hpp"

namespace slotlayout {

// Rows of reel `reel`: the game's rows, except the 3-4-5-4-3 reels of the two SunGaze games.
constexpr std::int32_t rowsOfReel(SlotType::Name game, std::int32_t rows, std::int32_t reel) {
    if (!SlotType::isSunGaze(game)) return rows;
    if (reel == 0 || reel == 4) return 3;
    if (reel == 1 || reel == 3) return 4;
    return 5;
}

inline float cellY(std::int64_t index, std::int32_t rows, float h) {
    const auto truncated = [](double v) { return static_cast<std::int64_t>(v); };
    if (rows % 2 != 0) return static_cast<float>(truncated(double(h) * double(index - rows / 2)));
    return static_cast<float>(truncated(double(h) * double(index - (rows - 1) / 2)) - truncated(h) / 2);
}

// The wrap line of a reel: one cell below its lowest cell (the motion's start positions then
// coincide with the built stack).
inline float endPointOfSymbol(std::int32_t rows, float h) {
    return cellY(0, rows, h) - static_cast<float>(static_cast<std::int64_t>(h));
}

}  // namespace slotlayout
