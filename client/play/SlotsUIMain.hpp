// SlotsUIMain: the slot heads-up controller on the object "CanvasSlotUI" of the scene "SlotUI".
// It owns the bet list and the chosen bet, enables and disables the slot buttons around a spin,
// fills the free-spin box, writes the win text, shows the winning lines one after another and
// opens the big-win dialog when the reel controller asks for it.
//
// Found by others through find() (the component on "CanvasSlotUI" of the current world). It
// registers its hub handlers when it starts and drops them when destroyed (ConnectionBag); the
// scene builder fills the SceneRef fields. The persisted values it reads and writes are those of
// UserPrefs ("bet", "Money", "Rank", "ticket_id", "ticket_bet", the "Loaded_" keys).
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SlotFunc/SpinData.hpp"
#include "SlotFunc/SymbolsAllLines.hpp"
#include "hubs/CanvasType.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/PayLinesDisplay.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace SlotFunc {
class CasinoFunc;
}
struct SpinResponse;
struct LoadSlotDataResponse;

class SlotsUIMain : public rt::Component {
 public:
  static constexpr std::array<std::int64_t, 17> kBetAllowed = {
      10, 20, 50, 100, 250, 500, 1000, 5000, 10000, 25000, 50000, 100000, 250000, 500000, 1000000, 5000000, 10000000};

  // ---- set in the scene ----
  SceneRef<rt::Text> currentBetTMP, currentWinLabel, freeSpinsLabel, currentWin, freeSpins;
  SceneRef<rt::Button> spinButton, plusButton, minusButton, buyFreeSpinsButton, paytableButton, betMaxButton,
      autoButton;
  SceneRef<> dialogBackground, freeSpinsPopUp, winAnimationObject, freeSpinsWrapper;
  SceneRef<rt::Text> freeSpinsNumber, freeSpinsTotalWin, freeSpinsBet;
  SceneRef<rt::CanvasGroup> slotUIMainCanvas, ticketsCanvas, paytableCanvas;
  SceneRef<rt::Text> numberOfTickets;

  // ---- state ----
  std::vector<std::int64_t> betAllowed{kBetAllowed.begin(), kBetAllowed.end()};
  std::int64_t currentBetIndex = 0;
  SlotFunc::CasinoFunc* casinoFuncGlobal = nullptr;  // the game's engine (owned by its controller)
  SlotUICallbacks::WinnerLines winnersGlobal;
  std::optional<SlotUICallbacks::WinnersAllLines> globalWinnersAllLines;
  rt::Sequence seqLinesAnimation;
  rt::RoutineHandle winnerLinesAnimation;
  std::int32_t logCounter = 1;

  SlotsUIMain() = default;
  ~SlotsUIMain() override;

  // The component on "CanvasSlotUI" of the current world, or null.
  static SlotsUIMain* find();

  // ---- bet selection ----
  // Position of currentValueText in betAllowed (-1 when absent) plus 1 (type 1) or minus 1,
  // wrapping at both ends.
  std::int64_t getNextCurrentBetIndex(std::int64_t currentValueText, std::int32_t type) const;
  void OnCurrentBetPlusClick();
  void OnCurrentBetMinusClick();
  // The bet nearest to the balance (earlier bet on a tie), even when above it.
  void setMaxBet();
  void onCurrentBetChange(const SlotUICallbacks::Action& callback);
  void showBet(std::int64_t bet);

  // ---- buttons and texts ----
  void disableElements();
  void enableElements();
  void enableFreeSpinElements();
  void setWin(std::int64_t win);
  void clearWin() { setWin(0); }
  void stopAnimations();
  void setFreeSpinsInfoData(std::int32_t freeSpinsCurrent, std::int64_t totalWon);
  void setFreeSpins(std::int32_t n);
  // The text for currentWin after a spin.
  static std::string showWinText(std::int64_t winBeforeCalc, const SpinResponse* spinResponse,
                                 const std::optional<SlotFunc::models::SpinData>& spinData);

  // ---- hub handlers ----
  void onSpinButtonClick(SlotState::State previousState, SlotState::State currentState,
                         const SpinResponse* spinResponse);
  void onSpinEnd(std::int64_t win, std::int32_t numberOfFreeSpinsLeft,
                 const std::shared_ptr<HandleSlotDataModel>& handleSlotDataModel,
                 const SlotUICallbacks::WinnerLines& winners, const SlotUICallbacks::WinnersAllLines* winnersAllLines,
                 bool lastFreeSpinsGameEnd, std::int64_t totalFreeSpinsMoneyWon, bool showLines, bool enableComponents,
                 bool showAll, const SlotUICallbacks::Action& callback, const SpinResponse* spinResponse);
  void OnPreloadData(SlotFunc::CasinoFunc& casinoFunc);
  void preloadedValues();
  // After a refused spin report (the server answered with another status than "200") or a failed
  // one, the engine's series state may differ from the server's: the slot state is read again
  // from the server as entering the slot does ("slots/loadslotdata") and applied to the engine
  // and the screen (free games left, series total, bet, special data). A refused report reads it
  // once that spin has ended; a failed one when the error dialog's retry is pressed. Does nothing
  // unless a report was refused or failed since the state was last applied; a read that fails, or
  // whose reply comes while another spin runs, is made again at the next spin end or retry.
  void readSlotStateAgain();
  void applySlotState(const LoadSlotDataResponse& reply);
  bool slotStateStale() const { return slotStateStale_; }
  void OnLastFreeSpin(const SlotUICallbacks::OnLastFreeSpinCallback& callback, HandleSlotData& handleSlotData);
  void OnShowWinAnimation(const SlotUICallbacks::OnShowWinAnimationEndCallback& callback, std::int64_t spinWin);
  void showAnimationDialog(const SlotUICallbacks::OnShowWinAnimationEndCallback& callback, std::int64_t spinWin);
  void OnFreeSpinsTriggered(const SlotUICallbacks::OnFreeSpinsTriggeredCallback& callback,
                            const SymbolImages& symbolImagesLoad);
  void OnExtraFreeSpinsTriggered(const SlotUICallbacks::OnExtraFreeSpinsTriggeredCallback& callback);
  void OnStartFreeSpinsClick();
  // Between the end of a spin that opens a free-spin pop-up and that pop-up's start button
  // (Slot_OnStartFreeSpinsClick) the spin button is not interactable, whatever other dialog
  // comes first.
  bool awaitingFreeSpinsStart() const { return awaitingFreeSpinsStart_; }
  static bool opensFreeSpinPopUp(const HandleSlotDataModel* model);
  void OnBuyFreeSpinsClick();
  void OnLoadedDataContinueFreeSpins(std::int32_t n);
  void onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState);

  // ---- winning lines ----
  void winnerLinesAnimationFunction();
  void winnerLinesAnimationFunctionAllLines();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  PayLinesDisplay* linesDisplay() const;
  void setButtons(bool interactable);
  void playLines(const std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>>& lines);
  static std::int64_t currentBet();  // "bet", or the ticket bet while a ticket is selected

  // Drives the slot scene's line wrapper when it does not implement PayLinesDisplay itself.
  mutable std::unique_ptr<PayLinesDisplay> lineWrapperAdapter_;
  bool awaitingFreeSpinsStart_ = false;
  bool seriesEndsAtPopUp_ = false;  // the awaited pop-up is a series' last: start gives every control back
  bool reportFailed_ = false;       // the running spin's report failed: it ends without a reply
  bool slotStateStale_ = false;     // a report was refused or failed: the server's slot state is read again
  // The bet of the "Loaded_" keys onto the bet list and the engine.
  void applyLoadedBet();
  rt::ConnectionBag bag_;
};
