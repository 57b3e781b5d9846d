// What the free-spin animations need to know of the reels, implemented by the reel builder.
// Rows count from the top of the visible window (row 0 = top), as in the engine's view; cell
// indices of placePosition count from the bottom (index 0 = lowest cell), as in the reel layout.
#pragma once

#include <cstdint>

#include "rt/Math.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {
class GameObject;
}

class FreeSpinsReelView {
 public:
  virtual ~FreeSpinsReelView() = default;

  virtual std::int32_t numberOfReels() const = 0;
  // Visible rows of a reel (the SunGaze games have 3, 4, 5, 4, 3).
  virtual std::int32_t rowsOfReel(std::int32_t reel) const = 0;
  // The symbol object resting at (reel, row), or null.
  virtual rt::GameObject* symbolObject(std::int32_t reel, std::int32_t row) = 0;
  // Replaces the picture of the symbol at (reel, row).
  virtual void setSymbolPicture(std::int32_t reel, std::int32_t row, const rt::Sprite& picture) = 0;
  virtual void setSymbolVisible(std::int32_t reel, std::int32_t row, bool visible) = 0;
  // The object the free-spin animations of a reel are placed in: child `reel` of
  // "freeSpinsAnimation" in the slot scene. Null when it is missing.
  virtual rt::GameObject* reelHolder(std::int32_t reel) = 0;
  // Local y of the cell with stacking index `index` (0 = lowest) on a reel
  // (ReelsGenerationHelper::getSymbolPlacePosition).
  virtual float placePosition(std::int32_t index, std::int32_t reel) const = 0;
  // singleSymbolWidth x singleSymbolHeight.
  virtual rt::Vec2 cellSize() const = 0;
};
