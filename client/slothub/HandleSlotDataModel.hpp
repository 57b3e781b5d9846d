// State of the last finished spin, written by the reel controller and read by the per-game
// controllers and the slot screen. A fresh record is made for every spin (HandleSlotData owns the
// current one through a shared pointer, so a holder of an older record keeps it alive).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "SlotFunc/SpinData.hpp"
#include "rt/ui/Sprite.hpp"

// Symbol pictures: generated art descriptions, indexed by symbol number where a table is meant.
using SymbolImages = std::vector<rt::Sprite>;

struct HandleSlotDataModel {
  bool showFreeSpinsDialog = false;
  bool showExtraFreeSpinsDialog = false;
  bool lastReelAnimationEnded = false;
  bool isLastFreeSpin = false;
  std::int64_t totalFreeSpinsMoneyWon = 0;
  SymbolImages symbolImagesLoad;  // empty: no pictures
  bool animateCurrentFreeSpin = false;
  bool animateCurrentSpin = false;
  std::optional<SlotFunc::models::SpinData> spinData;  // empty until the spin's end is announced
};
