// The dark layer behind the dialogs of "SlotUI": a click moves the spin cycle on while the big-win
// dialog is shown (the dialog itself stays open) and closes an open level-up dialog (either
// variant). The level-up dialog lives in "CasinoLobbyLevel", so when the scene could not link it
// the object named "LevelUpDialog" is looked up at the click.
#pragma once

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/ui/PointerHandler.hpp"

class BlackBackgroundComponent : public rt::Component, public rt::PointerHandler {
 public:
  SceneRef<> winDialog, levelDialog;

  void onPointerClick(const rt::PointerEvent&) override;
};
