// GlobalCallbacks: the event hub between scenes. One static signal per event and one static
// raise operation per event ("Set..."); raising with no handler does nothing.
//
// A component connects when it starts and keeps the Connection in its ConnectionBag, so the
// handler is removed when the component is destroyed:
//     bag += GlobalCallbacks::Global_InteractableCanvas.connect([this](auto t, auto s) { ... });
// Sole events (rt::SoleSignal) hold exactly one handler: set() replaces the previous one.
//     bag += GlobalCallbacks::Slot_OnSpinResponse.set([this](const SpinResponse& r) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "hubs/CanvasType.hpp"
#include "hubs/ComponentType.hpp"
#include "hubs/ReplyCallbacks.hpp"
#include "rt/Signal.hpp"

// Links senders and listeners that do not know each other: a sender calls a static Set...
// function, which passes its arguments straight on to one signal, without a check or a stored
// copy. The signals are inline static members, so the whole program shares one of each and they
// outlive a scene change. The lobby, for example, listens here for the dialog state that the bonus
// wheel raises. Records and lists travel by const reference, so a handler that needs one after it
// returns must copy it.
class GlobalCallbacks {
 public:
  using Action = std::function<void()>;
  using CompletionAction = std::function<void(bool)>;

  // Reply callback types of the server operations.
  using OnLoginCallbackResponse = ReplyCallbacks::OnLoginCallbackResponse;
  using OnLoadBonusDataCallbackResponse = ReplyCallbacks::OnLoadBonusDataCallbackResponse;
  using OnTakeBonus = ReplyCallbacks::OnTakeBonus;
  using OnCollectBonus = ReplyCallbacks::OnCollectBonus;
  using GetAvailableMessages = ReplyCallbacks::GetAvailableMessages;
  using OnCollectMessage = ReplyCallbacks::OnCollectMessage;
  using GetAvailableTickets = ReplyCallbacks::GetAvailableTickets;
  using OnUseTicket = ReplyCallbacks::OnUseTicket;
  using GetShopAvailableItems = ReplyCallbacks::GetShopAvailableItems;
  using GetShopInsertReward = ReplyCallbacks::GetShopInsertReward;

  // ---- events, in declaration order ----
  static inline rt::Signal<Action> UI_OnTooltipShowCallback;
  static inline rt::SoleSignal<const SpinResponse&> Slot_OnSpinResponse;
  // Raised by the bonus wheel once its prizes have been shown, with the spin record nested in the
  // collect reply, after the new bonus dates are in UserPrefs.
  static inline rt::SoleSignal<const SpinResponse&> UI_OnSpinResponseBonus;
  static inline rt::SoleSignal<std::int64_t> Slot_OnAddCoins;
  static inline rt::Signal<std::int64_t> Slot_OnAddCoinsGoTo;
  static inline rt::Signal<std::int64_t, bool> Slot_UpdateTotalMoney;
  static inline rt::Signal<const SpinResponse&> Slot_OnLevelUpData;
  static inline rt::Signal<> Slot_OnLevelUpDataExit;
  static inline rt::SoleSignal<> Slot_OnWinDialogExit;
  // Reel first, then symbol index: both are plain integers, so swapped arguments would still
  // compile.
  static inline rt::Signal<std::int32_t, std::int32_t> Slot_HideSpecificReelSymbol;
  static inline rt::Signal<> UI_OnDialogShow;                 // no raise operation
  static inline rt::Signal<bool, bool> UI_OnDialogHide;       // hideCollect, hideExit; no raise
  // The lobby sets this and the hide event below to switch its dialog background panel. Because
  // the signal is sole, another screen that sets it takes the event away from the lobby.
  static inline rt::SoleSignal<> UI_OnShowBackground;
  static inline rt::SoleSignal<> UI_OnHideBackground;
  static inline rt::SoleSignal<> UI_OnUpdateMessages;
  // The argument is itself a callback taking a bool. With no handler set the raise does nothing,
  // so that callback is not run and a caller must not depend on it.
  static inline rt::SoleSignal<CompletionAction> UI_OnShowLoadedAd;
  static inline rt::SoleSignal<> UI_OnShowShopDialog;
  static inline rt::Signal<> UI_OnBonusCollect;
  // Start progress, progress, level-up, after-level-up: the neighbouring floats and bools can be
  // swapped without a compile error, so keep this order in handlers.
  static inline rt::Signal<float, float, bool, bool> UI_OnLevelProgress;
  // A dialog must announce Disabled for each Active. The lobby makes its main canvas
  // non-interactable on Active and gives it back only on Disabled.
  static inline rt::Signal<CanvasType::Type, CanvasType::State> Global_InteractableCanvas;
  // One state applies to the whole list of kinds. Callers such as the bonus wheel pass a temporary
  // list, so a handler must not keep the reference.
  static inline rt::Signal<const std::vector<ComponentType::Type>&, ComponentType::State>
      Global_InteractableComponent;
  static inline rt::Signal<> UI_OnActionThatWillEffectLevel;

  // ---- raise operations ----
  static void SetOnTooltipShowCallback(const Action& callback) { UI_OnTooltipShowCallback.emit(callback); }
  static void SetOnSpinResponse(const SpinResponse& spinResponse) { Slot_OnSpinResponse.emit(spinResponse); }
  static void SetOnSpinResponseBonus(const SpinResponse& spinResponse) {
    UI_OnSpinResponseBonus.emit(spinResponse);
  }
  static void SetOnAddCoins(std::int64_t coinsToAdd) { Slot_OnAddCoins.emit(coinsToAdd); }
  static void SetOnAddCoinsGoTo(std::int64_t coinsToAddGoTo) { Slot_OnAddCoinsGoTo.emit(coinsToAddGoTo); }
  static void SetUpdateMoneyTotal(std::int64_t totalMoney, bool showAnimation) {
    Slot_UpdateTotalMoney.emit(totalMoney, showAnimation);
  }
  static void SetOnLevelUpData(const SpinResponse& spinResponse) { Slot_OnLevelUpData.emit(spinResponse); }
  static void SetOnLevelUpDataExit() { Slot_OnLevelUpDataExit.emit(); }
  static void SetOnWinDialogExit() { Slot_OnWinDialogExit.emit(); }
  static void SetHideSpecificReelSymbol(std::int32_t reel, std::int32_t symbol_index) {
    Slot_HideSpecificReelSymbol.emit(reel, symbol_index);
  }
  static void SetOnShowBackground() { UI_OnShowBackground.emit(); }
  static void SetOnHideBackground() { UI_OnHideBackground.emit(); }
  static void SetOnUpdateMessages() { UI_OnUpdateMessages.emit(); }
  static void SetOnShowLoadedAd(const CompletionAction& callback) { UI_OnShowLoadedAd.emit(callback); }
  static void SetOnShowShopDialog() { UI_OnShowShopDialog.emit(); }
  static void SetOnBonusCollect() { UI_OnBonusCollect.emit(); }
  static void SetOnLevelProgress(float startProgress, float progress, bool levelUp, bool afterLevelUp) {
    UI_OnLevelProgress.emit(startProgress, progress, levelUp, afterLevelUp);
  }
  static void SetInteractableCanvasCallback(CanvasType::Type canvasType, CanvasType::State canvasState) {
    Global_InteractableCanvas.emit(canvasType, canvasState);
  }
  static void SetInteractableComponent(const std::vector<ComponentType::Type>& componentType,
                                       ComponentType::State componentState) {
    Global_InteractableComponent.emit(componentType, componentState);
  }
  static void SetOnActionThatWillEffectLevel() { UI_OnActionThatWillEffectLevel.emit(); }
};
