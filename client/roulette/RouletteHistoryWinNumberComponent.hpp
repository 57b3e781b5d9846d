// RouletteHistoryWinNumberComponent: one number of the win-history strip (and the winning-number
// badge): the number on a zero, black or red background. Colour tables: 0 zero, 1 black, 2 red.
#pragma once

#include <array>
#include <cstdint>

#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"
#include "rt/World.hpp"

class RouletteHistoryWinNumberComponent : public rt::Cloneable<RouletteHistoryWinNumberComponent> {
 public:
  rt::ObjectId winNubmer;   // label
  rt::ObjectId background;  // image
  std::array<rt::Color, 3> numbersBackground{};
  std::array<rt::Color, 3> numbersText{};

  void setData(std::int32_t number);
  void onCloned(const rt::CloneMap& map) override;
};
