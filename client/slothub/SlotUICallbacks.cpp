/*
 * Announces a spin press to the slot screen and then to the global callbacks, and empties the hub.
 * The slots are static, so a handler stays connected until its connection is dropped or reset
 * runs.
 */
#include "slothub/SlotUICallbacks.hpp"

#include "hubs/GlobalCallbacks.hpp"

void SlotUICallbacks::SetOnSpinClick(SlotState::State previousState, SlotState::State currentState,
                                     const SpinResponse* spinResponse) {
  // The reply is null unless the caller passes one, so handlers must check it before reading.
  Slot_OnSpinClick.emit(previousState, currentState, spinResponse);
  GlobalCallbacks::SetOnActionThatWillEffectLevel();
}

void SlotUICallbacks::reset() {
  // Slots are listed by hand: one added to the class needs a line here, or its handlers outlive
  // the reset. Single-handler slots use clear, the others disconnectAll.
  Slot_OnEnableSpinButton.disconnectAll();
  Slot_OnSpinButtonEvent.disconnectAll();
  Slot_OnSpinClick.disconnectAll();
  Slot_OnCurrentBetPlusClick.clear();
  Slot_OnCurrentBetMinusClick.clear();
  Slot_OnCurrentBetChange.disconnectAll();
  Slot_OnSpinEnd.disconnectAll();
  Slot_OnBuyFreeSpinsClick.disconnectAll();
  Slot_OnFreeSpinsTriggered.disconnectAll();
  Slot_OnSpinAfterLoadSymbols.disconnectAll();
  Slot_OnBuffDataAfterSpinResponse.disconnectAll();
  Slot_OnSpinAnimationEnd.disconnectAll();
  Slot_OnSlotDataChange.disconnectAll();
  Slot_OnStartFreeSpinsClick.disconnectAll();
  Slot_OnReelStop.disconnectAll();
  Slot_OnLineShow.disconnectAll();
  Slot_OnWinShaderAnimation.disconnectAll();
  Slot_OnFreeSpinsSymbolPop.disconnectAll();
  Slot_OnExtraFreeSpinsTriggered.disconnectAll();
  Slot_OnLastFreeSpin.disconnectAll();
  Slot_OnLoadedDataContinueFreeSpins.disconnectAll();
  Slot_OnSpinBeforeApiRequest.disconnectAll();
  Slot_OnPreloadData.disconnectAll();
  Slot_OnSceneLoad.clear();
  Slot_OnLevelUp.disconnectAll();
  Slot_OnShowWinAnimation.clear();
  Slot_OnShowWinAnimationClicked.clear();
  Slot_OnNotEnoughMoney.disconnectAll();
}
