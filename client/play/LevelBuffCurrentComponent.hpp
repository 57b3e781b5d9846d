// LevelBuffCurrentComponent: the icon of one buff in force on the level screen: the kind's
// picture, the spins left as a plain number and a tooltip with the buff's description. Made by
// LevelBuffsComponent from its icon template under currentPerksAll; the icon's own Image shows
// the picture, spinsLeftObject the spins. showTooltip is bound to the icon.
#pragma once

#include <cstdint>
#include <string>

#include "net/records/Responses.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/ui/Sprite.hpp"
#include "rt/ui/Text.hpp"

class LevelBuffCurrentComponent : public rt::Component {
 public:
  rt::Sprite exp, coins, multi_next, extra_spins;
  std::int32_t buff_type = 0;
  std::int32_t spins_left = 0;
  std::int32_t value = 0;
  SceneRef<rt::Text> spinsLeftObject;

  void setValues(const SpinResponseLevelBuffCurrent& currentBuffValues);
  void setSpinsLeft(std::int32_t spinsLeft);
  void setValue(std::int32_t buffValue) { value = buffValue; }
  void setSprite(std::int32_t type);
  // Hands the icon's tooltip the template and builds it.
  void setTooltip(rt::GameObject* tooltip);
  static std::string getBuffCalculatedDescription(const SpinResponseLevelBuffCurrent& currentBuffValues);
  void showTooltip();
  // The picture shown now (tests, the tour).
  const rt::Sprite* shownSprite() const;
};
