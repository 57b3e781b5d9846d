// SlotUICallbacks: the event hub between the components of a slot screen (the game scene with its
// controller and reels, "SlotUI" and "CasinoLobbyLevel"). One static slot per event, named "Slot_"
// followed by its handler type, and one raise operation per slot ("Set..."); raising a slot with no
// handler does nothing. Handlers run synchronously, in the order they were connected.
//
// A component connects when it starts and keeps the Connection in its ConnectionBag, so the
// handler goes with the component:
//     bag += SlotUICallbacks::Slot_OnSpinEnd.connect([this](auto&&... a) { onSpinEnd(a...); });
// Five slots hold exactly one handler (rt::SoleSignal, set() replaces the previous one):
// Slot_OnCurrentBetPlusClick, Slot_OnCurrentBetMinusClick, Slot_OnShowWinAnimationClicked,
// Slot_OnShowWinAnimation and Slot_OnSceneLoad.
//
// "Or none" arguments: an empty std::function for callbacks, a null pointer for the spin reply and
// the all-ways results. Arguments are valid only during the call; a handler that keeps one copies it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SlotFunc/SymbolsAllLines.hpp"
#include "hubs/ReplyCallbacks.hpp"
#include "rt/Signal.hpp"
#include "slothub/HandleSlotDataModel.hpp"
#include "slothub/SlotState.hpp"

namespace SlotFunc {
class CasinoFunc;
}
struct SpinResponse;
class HandleSlotData;

class SlotUICallbacks {
 public:
  using Action = std::function<void()>;
  using WinnerLines = std::vector<std::vector<std::int32_t>>;
  using WinPositions = std::vector<std::vector<std::int32_t>>;
  using SpinView = std::vector<std::vector<std::int64_t>>;
  using WinnersAllLines = SlotFunc::models::SymbolsAllLinesMap;

  // ---- callback types passed through operations ----
  // win, lastFreeSpinsNumber, total_free_spins_money_won, numberOfFreeSpinsLeft, extras_data,
  // free_spins_extras_data
  using OnSpinBeforeApiRequestCallback = std::function<void(std::int64_t, std::int32_t, std::int64_t,
                                                            std::int32_t, const std::string&, const std::string&)>;
  using OnSpinAfterApiRequestCallback = ReplyCallbacks::OnSpinAfterApiRequestCallback;
  using OnFreeSpinsTriggeredCallback = std::function<void(const SymbolImages&)>;
  using OnExtraFreeSpinsTriggeredCallback = std::function<void()>;
  using OnLastFreeSpinCallback = std::function<void(HandleSlotData&)>;
  using OnShowWinAnimationEndCallback = std::function<void()>;
  using OnComponentClick = std::function<void(bool)>;  // isClicked
  using OnSettingsLoad = ReplyCallbacks::OnSettingsLoad;
  using OnLoadSlotDataAfterApiResponse = ReplyCallbacks::OnLoadSlotDataAfterApiResponse;
  using OnLoadLevelDataAfterApiResponse = ReplyCallbacks::OnLoadLevelDataAfterApiResponse;

  // ---- handler types of the slots ----
  using OnEnableSpinButton = std::function<void()>;
  using OnSpinButtonEvent = std::function<void()>;
  using OnSpinClick = std::function<void(SlotState::State, SlotState::State, const SpinResponse*)>;
  using OnCurrentBetPlusClick = std::function<void(const Action&)>;
  using OnCurrentBetMinusClick = std::function<void(const Action&)>;
  using OnCurrentBetChange = std::function<void(const Action&)>;
  // win, numberOfFreeSpinsLeft, handleSlotDataModel, winners, winnersAllLines (null: none),
  // lastFreeSpinsGameEnd, totalFreeSpinsMoneyWon, showLines, enableComponents, showAll, callback
  // (empty: none), spinResponse (null: none)
  using OnSpinEnd = std::function<void(std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&,
                                       const WinnerLines&, const WinnersAllLines*, bool, std::int64_t, bool, bool,
                                       bool, const Action&, const SpinResponse*)>;
  using OnBuyFreeSpinsClick = std::function<void()>;
  using OnFreeSpinsTriggered = std::function<void(const OnFreeSpinsTriggeredCallback&, const SymbolImages&)>;
  using OnSpinAfterLoadSymbols = std::function<void(const SpinView&, const SymbolImages&)>;
  using OnBuffDataAfterSpinResponse = std::function<void(const SpinResponse&, bool)>;
  using OnSpinAnimationEnd = std::function<void()>;
  using OnSlotDataChange = std::function<void()>;
  using OnStartFreeSpinsClick = std::function<void()>;
  using OnReelStop = std::function<void()>;
  using OnLineShow = std::function<void()>;
  using OnWinShaderAnimation = std::function<void(const WinPositions&)>;
  using OnFreeSpinsSymbolPop = std::function<void()>;
  using OnExtraFreeSpinsTriggered = std::function<void(const OnExtraFreeSpinsTriggeredCallback&)>;
  using OnLastFreeSpin = std::function<void(const OnLastFreeSpinCallback&, HandleSlotData&)>;
  using OnLoadedDataContinueFreeSpins = std::function<void(std::int32_t)>;
  using OnSpinBeforeApiRequest = std::function<void(const OnSpinBeforeApiRequestCallback&, bool)>;
  using OnPreloadData = std::function<void(SlotFunc::CasinoFunc&)>;
  using OnSceneLoad = std::function<void(const std::string&)>;
  using OnLevelUp = std::function<void(const SpinResponse&)>;
  using OnShowWinAnimation = std::function<void(const OnShowWinAnimationEndCallback&, std::int64_t)>;
  using OnShowWinAnimationClicked = std::function<void(std::int64_t)>;

  // ---- slots, in declaration order ----
  static inline rt::Signal<> Slot_OnEnableSpinButton;
  static inline rt::Signal<> Slot_OnSpinButtonEvent;
  static inline rt::Signal<SlotState::State, SlotState::State, const SpinResponse*> Slot_OnSpinClick;
  static inline rt::SoleSignal<const Action&> Slot_OnCurrentBetPlusClick;
  static inline rt::SoleSignal<const Action&> Slot_OnCurrentBetMinusClick;
  static inline rt::Signal<const Action&> Slot_OnCurrentBetChange;
  static inline rt::Signal<std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&,
                           const WinnerLines&, const WinnersAllLines*, bool, std::int64_t, bool, bool, bool,
                           const Action&, const SpinResponse*>
      Slot_OnSpinEnd;
  static inline rt::Signal<> Slot_OnBuyFreeSpinsClick;
  static inline rt::Signal<const OnFreeSpinsTriggeredCallback&, const SymbolImages&> Slot_OnFreeSpinsTriggered;
  static inline rt::Signal<const SpinView&, const SymbolImages&> Slot_OnSpinAfterLoadSymbols;
  static inline rt::Signal<const SpinResponse&, bool> Slot_OnBuffDataAfterSpinResponse;
  static inline rt::Signal<> Slot_OnSpinAnimationEnd;
  static inline rt::Signal<> Slot_OnSlotDataChange;
  static inline rt::Signal<> Slot_OnStartFreeSpinsClick;
  static inline rt::Signal<> Slot_OnReelStop;
  static inline rt::Signal<> Slot_OnLineShow;
  static inline rt::Signal<const WinPositions&> Slot_OnWinShaderAnimation;
  static inline rt::Signal<> Slot_OnFreeSpinsSymbolPop;
  static inline rt::Signal<const OnExtraFreeSpinsTriggeredCallback&> Slot_OnExtraFreeSpinsTriggered;
  static inline rt::Signal<const OnLastFreeSpinCallback&, HandleSlotData&> Slot_OnLastFreeSpin;
  static inline rt::Signal<std::int32_t> Slot_OnLoadedDataContinueFreeSpins;
  static inline rt::Signal<const OnSpinBeforeApiRequestCallback&, bool> Slot_OnSpinBeforeApiRequest;
  static inline rt::Signal<SlotFunc::CasinoFunc&> Slot_OnPreloadData;
  static inline rt::SoleSignal<const std::string&> Slot_OnSceneLoad;
  static inline rt::Signal<const SpinResponse&> Slot_OnLevelUp;
  static inline rt::SoleSignal<const OnShowWinAnimationEndCallback&, std::int64_t> Slot_OnShowWinAnimation;
  static inline rt::SoleSignal<std::int64_t> Slot_OnShowWinAnimationClicked;
  // A spin press was refused because the balance does not cover the bet (the bet is passed):
  // the slot screen shows why; the shop may offer coins.
  static inline rt::Signal<std::int64_t> Slot_OnNotEnoughMoney;

  // ---- raise operations ----
  static void SetOnEnableSpinButton() { Slot_OnEnableSpinButton.emit(); }
  static void SetOnSpinButtonEvent() { Slot_OnSpinButtonEvent.emit(); }
  // Also raises GlobalCallbacks::SetOnActionThatWillEffectLevel after the handlers.
  static void SetOnSpinClick(SlotState::State previousState, SlotState::State currentState,
                             const SpinResponse* spinResponse = nullptr);
  static void SetOnCurrentBetPlus(const Action& callback = {}) { Slot_OnCurrentBetPlusClick.emit(callback); }
  static void SetOnCurrentBetMinus(const Action& callback = {}) { Slot_OnCurrentBetMinusClick.emit(callback); }
  static void SetOnCurrentBetPlusClick(const Action& callback = {}) { SetOnCurrentBetPlus(callback); }
  static void SetOnCurrentBetMinusClick(const Action& callback = {}) { SetOnCurrentBetMinus(callback); }
  static void SetOnCurrentBetChange(const Action& callback = {}) { Slot_OnCurrentBetChange.emit(callback); }
  static void SetOnSpinEnd(std::int64_t win, std::int32_t numberOfFreeSpinsLeft,
                           const std::shared_ptr<HandleSlotDataModel>& handleSlotDataModel, const WinnerLines& winners,
                           const WinnersAllLines* winnersAllLines, bool lastFreeSpinsGameEnd,
                           std::int64_t totalFreeSpinsMoneyWon, bool showLines, bool enableComponents, bool showAll,
                           const Action& callback, const SpinResponse* spinResponse) {
    Slot_OnSpinEnd.emit(win, numberOfFreeSpinsLeft, handleSlotDataModel, winners, winnersAllLines,
                        lastFreeSpinsGameEnd, totalFreeSpinsMoneyWon, showLines, enableComponents, showAll, callback,
                        spinResponse);
  }
  static void SetOnBuyFreeSpinsClick() { Slot_OnBuyFreeSpinsClick.emit(); }
  static void SetOnFreeSpinsTriggered(const OnFreeSpinsTriggeredCallback& callback, const SymbolImages& images) {
    Slot_OnFreeSpinsTriggered.emit(callback, images);
  }
  static void SetOnSpinAfterLoadSymbols(const SpinView& spinView, const SymbolImages& spinSymbolImages) {
    Slot_OnSpinAfterLoadSymbols.emit(spinView, spinSymbolImages);
  }
  static void SetBuffDataAfterSpinResponse(const SpinResponse& spinResponse, bool isFirstLoad) {
    Slot_OnBuffDataAfterSpinResponse.emit(spinResponse, isFirstLoad);
  }
  static void SetOnBuffDataAfterSpinResponse(const SpinResponse& spinResponse, bool isFirstLoad) {
    SetBuffDataAfterSpinResponse(spinResponse, isFirstLoad);
  }
  static void SetOnSpinAnimationEnd() { Slot_OnSpinAnimationEnd.emit(); }
  static void SetOnSlotDataChange() { Slot_OnSlotDataChange.emit(); }
  static void SetOnStartFreeSpinsClick() { Slot_OnStartFreeSpinsClick.emit(); }
  static void SetOnReelStop() { Slot_OnReelStop.emit(); }
  static void SetOnLineShow() { Slot_OnLineShow.emit(); }
  static void SetOnWinShaderAnimation(const WinPositions& index) { Slot_OnWinShaderAnimation.emit(index); }
  static void SetOnFreeSpinsSymbolPop() { Slot_OnFreeSpinsSymbolPop.emit(); }
  static void SetOnExtraFreeSpinsTriggered(const OnExtraFreeSpinsTriggeredCallback& callback) {
    Slot_OnExtraFreeSpinsTriggered.emit(callback);
  }
  static void SetOnLastFreeSpin(const OnLastFreeSpinCallback& callback, HandleSlotData& handleSlotData) {
    Slot_OnLastFreeSpin.emit(callback, handleSlotData);
  }
  static void SetOnLoadedDataContinueFreeSpins(std::int32_t freeSpinsLeft) {
    Slot_OnLoadedDataContinueFreeSpins.emit(freeSpinsLeft);
  }
  static void SetOnSpinBeforeApiRequest(const OnSpinBeforeApiRequestCallback& callback, bool buyFreeSpin) {
    Slot_OnSpinBeforeApiRequest.emit(callback, buyFreeSpin);
  }
  // The game's engine, once the companion scenes have announced themselves (Slot_OnPreloadData).
  static void SetOnPreloadData(SlotFunc::CasinoFunc& casinoFunc) { Slot_OnPreloadData.emit(casinoFunc); }
  // A companion scene announces itself (Slot_OnSceneLoad): "SlotUI", "CasinoLobbyLevel".
  static void SetOnPreloadData(const std::string& sceneName) { Slot_OnSceneLoad.emit(sceneName); }
  static void SetOnPreloadData(const char* sceneName) { SetOnPreloadData(std::string(sceneName)); }
  static void SetOnSceneLoad(const std::string& sceneName) { Slot_OnSceneLoad.emit(sceneName); }
  static void SetOnLevelUp(const SpinResponse& spinResponse) { Slot_OnLevelUp.emit(spinResponse); }
  static void SetOnShowWinAnimation(const OnShowWinAnimationEndCallback& callback, std::int64_t win) {
    Slot_OnShowWinAnimation.emit(callback, win);
  }
  static void SetOnShowWinAnimationClicked(std::int64_t win) { Slot_OnShowWinAnimationClicked.emit(win); }

  // Drops every handler of every slot (between test cases; scene teardown does it by itself).
  static void reset();
};
