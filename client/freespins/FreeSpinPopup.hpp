// The trigger pop-up of the expanding-symbol games, with the choice of the symbol: after the box
// has scaled in (1 s) the candidates' pictures are shown in turn (the first for 1.3 s, then each
// fade-out and fade-in takes 0.5 s) and the start button becomes usable only once the last one,
// the chosen symbol, has faded in. The other openings (extra free spins, last spin, continuation)
// show no picture and leave the button usable.
//
//   PopUp("10 Free Spins", true, false, symbolImagesLoad, false);   // trigger with the choice
//   PopUp(text, true, false, {}, true);                            // the three others
#pragma once

#include <string>

#include "freespins/FreeSpinPopupBase.hpp"
#include "rt/Tween.hpp"
#include "slothub/HandleSlotDataModel.hpp"

class FreeSpinPopup : public FreeSpinPopupBase {
 public:
  rt::ObjectId image;  // the picture of the symbol (an rt::Image)
  SymbolImages symbolImages;

  void PopUp(const std::string& text, bool show_symbols, bool triggered_, const SymbolImages& symbolImagesLoad,
             bool inScatterExtraSpins);
  void onCompleteScale();

 protected:
  void onScaledIn() override { onCompleteScale(); }
  void onClosed() override;

 private:
  rt::GameObject* imageObject() const;
  void showFirst();
  void fadeOut(std::uint64_t current);
  void fadeIn(std::uint64_t current);
  void finishChoice();

  rt::TweenHandle wait_;
};
