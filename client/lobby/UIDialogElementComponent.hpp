// The collect and exit controls of a bonus dialog element: onCollectClick collects the daily
// bonus from the server (Api::onCollectBonus) and hands the reply to the bonus hub
// (BonusCallbacks::SetOnCollectBonusResponse), whose handlers book it; onBonusExitClick does
// nothing (the dialog closes through its own controls). The reply is not bound to this
// component, so it is delivered even when the element is gone by then.
#pragma once

#include "rt/Component.hpp"

class UIDialogElementComponent : public rt::Component {
 public:
  void onCollectClick();
  void onBonusExitClick() {}
};
