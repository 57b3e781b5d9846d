// The free-spin pop-up without a symbol choice (every free-spin game but the two expanding-symbol
// ones). The trigger opening keeps the start button disabled until the box has scaled in (1 s);
// the others leave it usable.
//
//   PopUp("15 Free Spins - x3 multiplier", false, false);   // trigger
//   PopUp(text, false, true);                              // extra free spins, last spin, continuation
#pragma once

#include <string>

#include "freespins/FreeSpinPopupBase.hpp"

class FreeSpinPopupFlintSpray : public FreeSpinPopupBase {
 public:
  void PopUp(const std::string& text, bool triggered_, bool inScatterExtraSpins);

 protected:
  void onScaledIn() override { setStartInteractable(true); }
};
