// The simpler two-picture spin button (scene use only): flips between the start and the stop
// picture on the Image of its object.
#pragma once

#include "rt/Component.hpp"
#include "rt/ui/Sprite.hpp"

class SpinButton : public rt::Component {
 public:
  rt::Sprite spinButtonStart, spinButtonStop;
  bool isSpinning = false;
  bool spinAnimationEnd = true;
  bool disableButton = false;

  void onClickSpinButton();
  void spinEnded();

 private:
  void show(const rt::Sprite& s);
  bool showingStart() const;
};
