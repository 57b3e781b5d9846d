/*
 * Sets the button before openBox, which without a box enables it at once through onScaledIn.
 */
#include "freespins/FreeSpinPopupFlintSpray.hpp"

void FreeSpinPopupFlintSpray::PopUp(const std::string& text, bool triggered_, bool inScatterExtraSpins) {
  triggered = triggered_;
  isInScatterAlready = inScatterExtraSpins;
  setStartInteractable(inScatterExtraSpins);
  openBox(text);
}
