// RouletteData: the table state shared by the controller and every spot of the roulette screen,
// process-wide like the other hubs: the selected spot, the chips of this round not yet sent, and
// the chips sent this round (shown in the player's bets panel). The controller empties both maps
// when the screen starts; the selection is cleared when the connection ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "rt/ObjectId.hpp"

struct RouletteData {
  using ChipMap = std::map<std::string, std::int64_t>;

  static inline rt::ObjectId SelectedPalceHolder{};  // the selected spot; none when invalid
  static inline ChipMap currentRouletteData;
  static inline ChipMap oldRouletteData;

  static void reset() {
    SelectedPalceHolder = {};
    currentRouletteData.clear();
    oldRouletteData.clear();
  }
};
