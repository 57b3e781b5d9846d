// The dark layer behind the dialogs of "SlotUI": a click moves the spin cycle on while the big-win
// dialog is shown (the dialog itself stays open) and closes the level-up dialog.
#pragma once

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/ui/PointerHandler.hpp"

class BlackBackgroundComponent : public rt::Component, public rt::PointerHandler {
 public:
  SceneRef<> winDialog, levelDialog;

  void onPointerClick(const rt::PointerEvent&) override;
};
