// The tooltip text of an element (the level number carries one). setValues writes displayText
// into the tooltip's "Tooltip/text" label when the element has a "TooltipWrapper" child; the
// tooltip is shown and hidden by ShowTooltip / HideTooltip (placement is the scene's).
#pragma once

#include <string>

#include "rt/Component.hpp"

class TooltipComponent : public rt::Component {
 public:
  std::string displayText;
  bool isShown = false;

  void setValues();
  void ShowTooltip();
  void HideTooltip();
  void onClick() { isShown ? HideTooltip() : ShowTooltip(); }
};
