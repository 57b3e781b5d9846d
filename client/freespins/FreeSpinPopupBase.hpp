// What both free-spin pop-ups share: the box that scales in and out, its text, the dimming
// background and the start button ("freeSpinsPopUpStart", found below the pop-up's object when
// startButton is not given). The start button's click is bound to OnStartFreeSpinsClick, which
// scales the box out over 0.1 s, hides the background and raises Slot_OnStartFreeSpinsClick (once
// per opening). The objects referred to must be inside the pop-up's own object.
#pragma once

#include <cstdint>
#include <string>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"

namespace rt {
class Button;
}

class FreeSpinPopupBase : public rt::Component {
 public:
  rt::ObjectId popUpBox;
  rt::ObjectId popUpText;
  rt::ObjectId dialogFreeSpinBackground;
  rt::ObjectId startButton;
  bool triggered = false;
  bool showSymbols = false;
  bool isInScatterAlready = false;

  virtual void OnStartFreeSpinsClick();
  bool isOpen() const { return open_; }
  rt::Button* button() const;

 protected:
  void awake() override;
  void onDestroy() override { bag_.clear(); }

  // Step 1 of both pop-ups: box, text, background, and the scale-in tween ending in onScaledIn.
  void openBox(const std::string& text);
  virtual void onScaledIn() = 0;
  virtual void onClosed() {}
  void setStartInteractable(bool on) const;
  // Increases on every opening; completions of an earlier opening compare and drop out.
  std::uint64_t opening() const { return opening_; }

 private:
  bool open_ = false;
  std::uint64_t opening_ = 0;
  rt::ConnectionBag bag_;
};
