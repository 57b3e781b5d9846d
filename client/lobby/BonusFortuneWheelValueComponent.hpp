// BonusFortuneWheelValueComponent: the label of one segment of the bonus wheel: the card's
// description, a line break, then its value, a point and the stored rank text.
#pragma once

#include <string>

#include "net/records/Responses.hpp"
#include "rt/Component.hpp"
#include "rt/GameObject.hpp"
#include "rt/ui/Text.hpp"

class BonusFortuneWheelValueComponent : public rt::Component {
 public:
  // The label; unset: the Text on this object.
  rt::Text* tmpValue = nullptr;

  void setValues(const TakeBonusResponseDataPrizeCard& value);
  std::string text() const;

 private:
  rt::Text* label() const { return tmpValue != nullptr ? tmpValue : getComponent<rt::Text>(); }
};
