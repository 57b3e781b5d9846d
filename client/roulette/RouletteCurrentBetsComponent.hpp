// RouletteCurrentBetsComponent: one row of the player's bets panel: the bet's label on its colour
// class (RouletteTableRules betBackgroundIndex / betTextIndex) and the coins on it.
// numbersBackground: 0 zero, 1 black number, 2 red number, 3 black, 4 red, 5 dozens, 6 low and
// high, 7 odd, 8 rows and even; numbersText: 0 zero, 1 black number and every outside bet, 2 red.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"
#include "rt/World.hpp"
#include "rt/ui/Sprite.hpp"

class RouletteCurrentBetsComponent : public rt::Cloneable<RouletteCurrentBetsComponent> {
 public:
  std::vector<rt::Sprite> gradient;  // element 0 is the row's picture
  std::int32_t currentNumber = -1;
  rt::ObjectId numberBackground;  // image
  rt::ObjectId number;            // label: the bet's label
  rt::ObjectId bet;               // label: the coins
  rt::ObjectId background;        // image
  std::array<rt::Color, 9> numbersBackground{};
  std::array<rt::Color, 3> numbersText{};

  void setData(const std::string& key, const std::string& label, std::int64_t amount);
  void onCloned(const rt::CloneMap& map) override;
};
