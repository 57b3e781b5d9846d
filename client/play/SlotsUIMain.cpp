/*
 * Runs the slot screen's controls, bet, texts and winning-line show in answer to hub signals.
 * start() connects the handlers, shows a bet and announces the preload. A spin then passes through
 * onSpinButtonClick(), which locks the controls at the start and frees them on the reply, and
 * onSpinEnd(), which shows the win and plays the lines. awaitingFreeSpinsStart_ and
 * seriesEndsAtPopUp_ track a free-spin pop-up that holds the controls. reportFailed_ and
 * slotStateStale_ mark a spin whose report failed or was refused, after which the slot state is
 * read again from the server once no spin runs.
 */
#include "play/SlotsUIMain.hpp"

#include <cstdlib>
#include <memory>
#include <utility>

#include "SlotFunc/CasinoFunc.hpp"
#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"
#include "play/Methods.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "play/WinAnimationDialog.hpp"
#include "rt/Log.hpp"
#include "rt/WhileAlive.hpp"
#include "rt/World.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/LineEffects.hpp"
#include "slothub/PayLinesDisplay.hpp"
#include "state/UserPrefs.hpp"

using State = SlotState::State;

namespace {

// "{3} {0:n0} x {1} = \n {3} {2:n0}"
std::string multiplicationText(std::int64_t win, std::int64_t multiplier, std::int64_t total, const std::string& rank) {
  // With win 10, multiplier 3, total 30 and rank R the text is "R 10 x 3 =" and, on the next line,
  // "R 30". The multiplier is written plainly, without the number format of the two amounts.
  return rank + " " + NumberFormat::n0(win) + " x " + std::to_string(multiplier) + " = \n " + rank + " " +
         NumberFormat::n0(total);
}

// The slot scene's LineWrapperComponent seen as a PayLinesDisplay.
class LineWrapperDisplay final : public PayLinesDisplay {
 public:
  explicit LineWrapperDisplay(LineWrapperComponent& wrapper) : wrapper_(&wrapper) {}
  void point(LineWrapperComponent& wrapper) { wrapper_ = &wrapper; }
  const Grid& linesGrid() const override { return wrapper_->linesAnimation; }
  void setLinesGrid(Grid grid) override { wrapper_->linesAnimation = std::move(grid); }
  void setShowLines(bool on) override { wrapper_->showLines = on; }
  void setClearLines(bool on) override { wrapper_->clearLines = on; }
  void resetLines() override { wrapper_->resetLines(); }

 private:
  // Not owned. It is valid only while the scene's wrapper lives, which is why linesDisplay() sets
  // it again before handing the adapter out.
  LineWrapperComponent* wrapper_;
};

}  // namespace

SlotsUIMain::~SlotsUIMain() = default;

SlotsUIMain* SlotsUIMain::find() {
  rt::World* world = rt::World::current();
  rt::GameObject* canvas = world != nullptr ? world->find("CanvasSlotUI") : nullptr;
  // Null when there is no current world, no such canvas or no SlotsUIMain on it, so callers must
  // check.
  return canvas != nullptr ? canvas->getComponent<SlotsUIMain>() : nullptr;
}

std::int64_t SlotsUIMain::currentBet() {
  // A selected ticket (1 or more) overrides the chosen bet. The ticket's bet is stored as text and
  // has to be parsed.
  if (UserPrefs::SelectedTicket.get() >= 1) return textnum::toInt64(UserPrefs::SelectedTicketBet.get());
  return UserPrefs::Bet.get();
}

// ---- lifecycle ----------------------------------------------------------------------------

void SlotsUIMain::start() {
  using H = SlotUICallbacks;
  // The handlers capture this, so their connections are kept in bag_ and dropped together in
  // onDestroy().
  bag_ += H::Slot_OnSpinEnd.connect([this](std::int64_t win, std::int32_t left,
                                           const std::shared_ptr<HandleSlotDataModel>& model,
                                           const H::WinnerLines& winners, const H::WinnersAllLines* allLines,
                                           bool lastEnd, std::int64_t totalWon, bool showLines, bool enable,
                                           bool showAll, const H::Action& cb, const SpinResponse* reply) {
    onSpinEnd(win, left, model, winners, allLines, lastEnd, totalWon, showLines, enable, showAll, cb, reply);
  });
  bag_ += H::Slot_OnSpinClick.connect(
      [this](State p, State c, const SpinResponse* r) { onSpinButtonClick(p, c, r); });
  bag_ += H::Slot_OnBuyFreeSpinsClick.connect([this] { OnBuyFreeSpinsClick(); });
  bag_ += H::Slot_OnStartFreeSpinsClick.connect([this] { OnStartFreeSpinsClick(); });
  bag_ += H::Slot_OnFreeSpinsTriggered.connect(
      [this](const H::OnFreeSpinsTriggeredCallback& cb, const SymbolImages& images) { OnFreeSpinsTriggered(cb, images); });
  bag_ += H::Slot_OnExtraFreeSpinsTriggered.connect(
      [this](const H::OnExtraFreeSpinsTriggeredCallback& cb) { OnExtraFreeSpinsTriggered(cb); });
  bag_ += H::Slot_OnLastFreeSpin.connect(
      [this](const H::OnLastFreeSpinCallback& cb, HandleSlotData& data) { OnLastFreeSpin(cb, data); });
  bag_ += H::Slot_OnPreloadData.connect([this](SlotFunc::CasinoFunc& engine) { OnPreloadData(engine); });
  bag_ += H::Slot_OnCurrentBetChange.connect([this](const H::Action& cb) { onCurrentBetChange(cb); });
  bag_ += GlobalCallbacks::Global_InteractableCanvas.connect(
      [this](CanvasType::Type t, CanvasType::State s) { onInteractableCanvas(t, s); });
  bag_ += Api::SpinFailedHook.connect([this] {
    reportFailed_ = true;
    slotStateStale_ = true;
  });
  // Only the failure mark belongs to a single spin and is cleared for the next one.
  // slotStateStale_ stays set until a server reply has been applied.
  bag_ += H::Slot_OnSpinBeforeApiRequest.connect(
      [this](const H::OnSpinBeforeApiRequestCallback&, bool) { reportFailed_ = false; });
  bag_ += H::Slot_OnShowWinAnimation.set(
      [this](const H::OnShowWinAnimationEndCallback& cb, std::int64_t win) { OnShowWinAnimation(cb, win); });

  // An index outside the list falls back to the first bet: with five bets, 5 or -1 becomes 0. The
  // line below indexes without a check and relies on this.
  if (currentBetIndex < 0 || currentBetIndex >= std::int64_t(betAllowed.size())) currentBetIndex = 0;
  const std::int64_t bet = betAllowed[std::size_t(currentBetIndex)];
  showBet(bet);
  dialogBackground.setActive(false);
  UserPrefs::Bet.set(bet);
  UISlotEvents::enoughMoney();
  // Announced after the handlers are connected and the bet is stored, because the preload handler
  // passes UserPrefs::Bet on to the engine.
  SlotUICallbacks::SetOnPreloadData("SlotUI");

  // The reply may come after this screen is gone.
  Api::getAvailableTickets(rt::whileAlive(*this, [](SlotsUIMain& main, const TicketsAvailableResponse& reply) {
    if (auto* label = main.numberOfTickets.get()) label->setText(std::to_string(reply.data.tickets.size()));
  }));
}

void SlotsUIMain::onDestroy() {
  // The queued steps capture this, so the sequence must not outlive the component.
  seqLinesAnimation.kill();
  bag_.clear();
}

// ---- bet selection ------------------------------------------------------------------------

std::int64_t SlotsUIMain::getNextCurrentBetIndex(std::int64_t currentValueText, std::int32_t type) const {
  // The index stays at -1 when the value is not in the list. A step up then lands on the first
  // bet, and a step down gives -2, which wraps to the last.
  std::int64_t index = -1;
  for (std::size_t i = 0; i < betAllowed.size(); ++i) {
    if (betAllowed[i] == currentValueText) {
      index = std::int64_t(i);
      break;
    }
  }
  // Type 1 steps up and any other value steps down, wrapping at both ends. With bets 100, 200 and
  // 500, up from 500 gives index 3, past the last, and so 0; down from 100 gives -1 and so 2.
  index += type == 1 ? 1 : -1;
  const auto last = std::int64_t(betAllowed.size()) - 1;
  if (index > last) index = 0;
  if (index < 0) index = last;
  return index;
}

void SlotsUIMain::showBet(std::int64_t bet) {
  if (auto* label = currentBetTMP.get()) label->setText(NumberFormat::n0Rank(bet, UserPrefs::Rank.get()));
}

void SlotsUIMain::OnCurrentBetPlusClick() {
  // The step starts from the stored bet, not from currentBetIndex, because applyLoadedBet() can
  // store a ticket's bet without moving the index.
  currentBetIndex = getNextCurrentBetIndex(UserPrefs::Bet.get(), 1);
  const std::int64_t bet = betAllowed[std::size_t(currentBetIndex)];
  showBet(bet);
  UserPrefs::Bet.set(bet);
  UISlotEvents::onCurrentBetPlus();
}

void SlotsUIMain::OnCurrentBetMinusClick() {
  // Same source as the plus button, but a stored bet that is missing from the list goes to the
  // last entry instead of the first.
  currentBetIndex = getNextCurrentBetIndex(UserPrefs::Bet.get(), 0);
  const std::int64_t bet = betAllowed[std::size_t(currentBetIndex)];
  showBet(bet);
  UserPrefs::Bet.set(bet);
  UISlotEvents::onCurrentBetMinus();
}

void SlotsUIMain::setMaxBet() {
  const std::int64_t money = textnum::toInt64(UserPrefs::Money.get());
  std::size_t best = 0;
  for (std::size_t i = 1; i < betAllowed.size(); ++i) {
    // The comparison is strict, so a tie keeps the earlier entry: with bets 100, 500 and 1000 and
    // a balance of 750, both 500 and 1000 are 250 away and 500 stays.
    if (std::llabs(betAllowed[i] - money) < std::llabs(betAllowed[best] - money)) best = i;
  }
  UserPrefs::Bet.set(betAllowed[best]);
  currentBetIndex = std::int64_t(best);
  showBet(betAllowed[best]);
  UISlotEvents::onCurrentBetPlus();
}

void SlotsUIMain::onCurrentBetChange(const SlotUICallbacks::Action&) {
  // Only a ticket's bet is drawn here, since the methods that change the plain bet show it
  // themselves.
  if (UserPrefs::SelectedTicket.get() >= 1) showBet(textnum::toInt64(UserPrefs::SelectedTicketBet.get()));
}

// ---- buttons and texts --------------------------------------------------------------------

void SlotsUIMain::setButtons(bool interactable) {
  // Each control holds a single on/off state with no memory of who set it, so the last call wins.
  // That is why applySlotState() checks for a waiting pop-up before it enables anything. Controls
  // missing from the scene are skipped.
  for (const auto* ref : {&spinButton, &plusButton, &minusButton, &buyFreeSpinsButton, &betMaxButton, &autoButton,
                          &paytableButton}) {
    if (auto* b = ref->get()) b->setInteractable(interactable);
  }
}

PayLinesDisplay* SlotsUIMain::linesDisplay() const {
  // Looked up by name on each call, so a replaced lines object is picked up. A component that is
  // itself a PayLinesDisplay is preferred, then a LineWrapperComponent behind the adapter. With
  // neither the result is null, and callers skip the drawing.
  rt::GameObject* lines = world().find("linesWrapperEffects");
  if (lines == nullptr) return nullptr;
  if (auto* display = lines->getComponent<PayLinesDisplay>()) return display;
  auto* wrapper = lines->getComponent<LineWrapperComponent>();
  if (wrapper == nullptr) return nullptr;
  // Pointed afresh at every look-up: the adapter is used only within the caller's step.
  if (lineWrapperAdapter_)
    static_cast<LineWrapperDisplay&>(*lineWrapperAdapter_).point(*wrapper);
  else
    lineWrapperAdapter_ = std::make_unique<LineWrapperDisplay>(*wrapper);
  return lineWrapperAdapter_.get();
}

void SlotsUIMain::disableElements() {
  // Besides locking the controls, this wipes the last win and its lines, so it suits the start of
  // a spin or series. onSpinEnd() locks with setButtons(false) instead, which keeps the win just
  // made on show.
  setWin(0);
  if (PayLinesDisplay* d = linesDisplay()) d->resetLines();
  setButtons(false);
}

void SlotsUIMain::enableElements() { setButtons(true); }

void SlotsUIMain::enableFreeSpinElements() {
  // Switches spin on and leaves the other controls as they are, so bet, buy and auto stay locked
  // through a free-spin series if they were locked before it.
  if (auto* b = spinButton.get()) b->setInteractable(true);
}

void SlotsUIMain::setWin(std::int64_t win) {
  if (auto* text = currentWin.get())
    text->setText(win == 0 ? std::string("0") : NumberFormat::n0Rank(win, UserPrefs::Rank.get()));
}

void SlotsUIMain::stopAnimations() {
  if (!seqLinesAnimation.isActive()) return;
  // Killing the sequence skips its own clearing step, so the line on show has to be removed from
  // the display here.
  if (PayLinesDisplay* d = linesDisplay()) {
    d->resetLines();
    d->setClearLines(true);
    d->setShowLines(false);
  }
  seqLinesAnimation.kill();
}

void SlotsUIMain::setFreeSpinsInfoData(std::int32_t freeSpinsCurrent, std::int64_t totalWon) {
  freeSpinsWrapper.setActive(true);
  if (auto* t = freeSpinsNumber.get()) t->setText(std::to_string(freeSpinsCurrent));
  if (auto* t = freeSpinsTotalWin.get()) t->setText(NumberFormat::n0Rank(totalWon, UserPrefs::Rank.get()));
}

void SlotsUIMain::setFreeSpins(std::int32_t n) {
  // This label is separate from freeSpinsNumber, which setFreeSpinsInfoData() fills in the
  // free-spin panel, so a changed count has to be written to both.
  if (auto* t = freeSpins.get()) t->setText(std::to_string(n));
}

// Writes up to two products: the engine's clean win times its multiplier, and the win before the
// server's buff times that buff. With clean win 10, multiplier 3, total and booked win 30 and no
// buff, the text is 10 x 3 = 30. With a buff of 2 and a booked win of 60, 30 x 2 = 60 is added
// after it. When neither product applies, the booked amount stands alone.
std::string SlotsUIMain::showWinText(std::int64_t winBeforeCalc, const SpinResponse* spinResponse,
                                     const std::optional<SlotFunc::models::SpinData>& spinData) {
  std::string rank;
  std::int64_t m = 0;
  std::int64_t current_win = 0;
  if (spinResponse != nullptr) {
    const auto& user = spinResponse->data.spin.userData;
    // A spin that raises the rank shows its win with the rank held before it.
    rank = user.rank_up ? user.previous_rank : user.rank;
    m = spinResponse->data.spin.buffsData.next_win_multiplier;
    current_win = user.current_win;
  }
  std::string text;
  // The engine's multiplied win is written as a sum only when it is the whole win: in the
  // expanding-symbol free games the total also holds the line wins, and "10 x 10 = 130" would
  // tell the player a wrong product; and the amount shown is the one the server booked (the
  // big-win dialog counts that one). Such a spin shows the booked amount alone.
  if (spinData && spinData->cleanWin > 0 && spinData->cleanWin != spinData->totalWin && spinData->multiplier > 0 &&
      spinData->cleanWin * spinData->multiplier == spinData->totalWin &&
      (spinResponse == nullptr || m > 0 || current_win == spinData->totalWin)) {
    text = multiplicationText(spinData->cleanWin, spinData->multiplier, spinData->totalWin, rank);
    if (winBeforeCalc <= 0 || m <= 0) return text;
  } else if (winBeforeCalc <= 0 || m <= 0) {
    // Without a reply the booked win is still 0 here, so the text is "0".
    return current_win <= 0 ? std::string("0") : NumberFormat::n0Rank(current_win, rank);
  }
  // The first part is empty unless the engine's product was written above, so a spin with only the
  // server's buff shows one product.
  return text + multiplicationText(winBeforeCalc, m, current_win, rank);
}

// ---- hub handlers -------------------------------------------------------------------------

void SlotsUIMain::onSpinButtonClick(State previousState, State currentState, const SpinResponse* spinResponse) {
  // The same signal also brings the reply. Only the change from Idle to Spinning is a start, and
  // only then may the last win be wiped.
  if (previousState == State::Idle && currentState == State::Spinning) {
    stopAnimations();
    disableElements();
  }
  if (spinResponse != nullptr && spinResponse->status != Api::STATUS_SUCCESS) {
    rt::logWarning("slot screen: the server refused the spin (status " + spinResponse->status +
                   "): the slot state is read again once it has ended");
    // Only marked at this point, because the reels may still be turning; onSpinEnd() does the
    // reading.
    slotStateStale_ = true;
  }
  if (spinResponse != nullptr) {
    // The reply may bring a new rank (a level-up): the bet is shown with the stored rank text.
    showBet(currentBet());
    // The server's count decides: with 0 left all the controls come back, with 3 left only spin
    // does. onSpinEnd() can lock them again for a pop-up.
    if (spinResponse->data.spin.freeSpins.number_of_free_spins_left <= 0)
      enableElements();
    else
      enableFreeSpinElements();
  }
}

// The flags choose what a call does: enableComponents handles controls and texts, showLines plays
// the lines, and showAll does both. In the full case the spin button is stopped first, then the
// controls are set, the lines queued, the win text written and the callback run, with the server
// read coming last.
void SlotsUIMain::onSpinEnd(std::int64_t win, std::int32_t numberOfFreeSpinsLeft,
                            const std::shared_ptr<HandleSlotDataModel>& handleSlotDataModel,
                            const SlotUICallbacks::WinnerLines& winners,
                            const SlotUICallbacks::WinnersAllLines* winnersAllLines, bool /*lastFreeSpinsGameEnd*/,
                            std::int64_t totalFreeSpinsMoneyWon, bool showLines, bool enableComponents, bool showAll,
                            const SlotUICallbacks::Action& callback, const SpinResponse* spinResponse) {
  const bool enable = enableComponents || showAll;
  if (enable && spinResponse == nullptr && reportFailed_) {
    // A spin whose report failed ends without a reply: nothing was booked on this screen, so no
    // win is shown, and the controls come back (the reply that would have switched them on never
    // arrives). The balance is read again from the server when the error dialog is retried.
    reportFailed_ = false;
    if (SpinButtonComponent* button = UISlotEvents::getSpinButtonScript()) button->onSpinStop();
    if (numberOfFreeSpinsLeft > 0)
      enableFreeSpinElements();
    else
      enableElements();
    setWin(0);
    setFreeSpins(numberOfFreeSpinsLeft);
    // This early return runs the callback too, so a caller waiting for the spin's end can go on.
    if (callback) callback();
    return;
  }
  if (enable) {
    if (SpinButtonComponent* button = UISlotEvents::getSpinButtonScript()) button->onSpinStop();
    if (numberOfFreeSpinsLeft > 0) {
      setFreeSpinsInfoData(numberOfFreeSpinsLeft, totalFreeSpinsMoneyWon);
      freeSpinsWrapper.setActive(true);
    } else {
      freeSpinsWrapper.setActive(false);
    }
    // A spin that opens a free-spin pop-up (trigger, extra spins, series end) keeps the spin
    // control until that pop-up's start button: the pop-up may open only after a big-win or
    // level-up dialog, and a press before then would play the series under it.
    if (opensFreeSpinPopUp(handleSlotDataModel.get())) {
      // Every control, not just spin: at a series' end the reply has switched them all on, and
      // the tickets control would start a bought series under the pop-up.
      awaitingFreeSpinsStart_ = true;
      // Remembered for OnStartFreeSpinsClick(), which receives no count: 0 left gives every
      // control back at the pop-up's start button, 8 left gives back spin alone.
      seriesEndsAtPopUp_ = numberOfFreeSpinsLeft <= 0;
      setButtons(false);
    } else if (numberOfFreeSpinsLeft > 0) {
      // With no series and no pop-up nothing is enabled here, as the reply has already switched
      // the controls on in onSpinButtonClick().
      enableFreeSpinElements();
    }
  }
  if (showLines || showAll) {
    if (winnersAllLines != nullptr) {
      // Copied into the member because the animation method takes no argument and reads its lines
      // from there.
      globalWinnersAllLines = *winnersAllLines;
      winnerLinesAnimationFunctionAllLines();
    }
    if (!winners.empty()) {
      winnersGlobal = winners;
      winnerLinesAnimationFunction();
    }
  }
  if (enable) {
    // An empty value for spinData to refer to when the spin ended without a model.
    static const std::optional<SlotFunc::models::SpinData> kNone;
    const auto& spinData = handleSlotDataModel ? handleSlotDataModel->spinData : kNone;
    if (auto* text = currentWin.get()) text->setText(showWinText(win, spinResponse, spinData));
    setFreeSpins(numberOfFreeSpinsLeft);
  }
  // Runs before the server read below. Should it start another spin, applySlotState() notices that
  // spin and leaves the state stale until it has ended.
  if (callback) callback();
  // A refused report: the server kept its own slot state, read once the spin has ended (a failed
  // report ends above and waits for the error dialog's retry).
  if (enable && slotStateStale_) readSlotStateAgain();
}

void SlotsUIMain::OnPreloadData(SlotFunc::CasinoFunc& casinoFunc) {
  // Only a pointer is kept, so the engine must outlive its use by this screen. It is stored first
  // because preloadedValues() returns at once without it.
  casinoFuncGlobal = &casinoFunc;
  setFreeSpins(casinoFunc.getNumberOfFreeGames());
  preloadedValues();
}

void SlotsUIMain::preloadedValues() {
  if (casinoFuncGlobal == nullptr) return;
  const auto& s = casinoFuncGlobal->getGameSettings();
  // In these games the buy control is deactivated as an object, not just greyed, so a later
  // setButtons(true) does not bring it back into view.
  const bool noBuy = s.pRangerPlay() || s.pZenithFlame() || s.pZenithFlame27() || s.pRangerPlay27() ||
                     s.pCinderline() || s.pCinderlineRunestones() || s.pCinderlineTallreach() ||
                     s.pCinderlineTallreachTrident();
  if (rt::GameObject* buy = buyFreeSpinsButton.object()) buy->setActive(!noBuy);

  // Without loaded data the engine simply takes the bet chosen in start(). Otherwise
  // applyLoadedBet() settles the bet and passes it on itself.
  if (UserPrefs::LoadedIsDataLoaded.get() != 1) {
    casinoFuncGlobal->setBetInCoins(UserPrefs::Bet.get());
    return;
  }
  applyLoadedBet();
  const std::int32_t loadedLeft = UserPrefs::LoadedNumberOfFreeSpins.get();
  if (loadedLeft > 0) {
    disableElements();
    awaitingFreeSpinsStart_ = true;  // the continuation pop-up's start gives the spin button back
    setFreeSpinsInfoData(loadedLeft, textnum::toInt64(UserPrefs::LoadedTotalFreeSpinsMoenyWon.get()));
    freeSpinsWrapper.setActive(true);
    // Announced last, so a handler that reacts at once finds the controls locked, the waiting flag
    // set and the panel filled.
    SlotUICallbacks::SetOnLoadedDataContinueFreeSpins(loadedLeft);
  }
}

void SlotsUIMain::applyLoadedBet() {
  const std::int64_t loadedBet = UserPrefs::LoadedBet.get();
  const std::int32_t loadedLeft = UserPrefs::LoadedNumberOfFreeSpins.get();
  if (loadedBet > 0) {
    // A ticket series still in progress keeps its own bet, which need not be in betAllowed, so
    // that branch leaves currentBetIndex alone. Any other loaded bet is looked up in the list:
    // with 100, 200 and 500, a loaded 200 gives index 1, while 300 is not found and falls back to
    // index 0, so 100 is stored.
    if (UserPrefs::LoadedFromTicket.get() <= 0 || loadedLeft <= 0) {
      std::int64_t index = 0;
      for (std::size_t i = 0; i < betAllowed.size(); ++i) {
        if (betAllowed[i] == loadedBet) {
          index = std::int64_t(i);
          break;
        }
      }
      currentBetIndex = index;
      UserPrefs::Bet.set(betAllowed[std::size_t(index)]);
      showBet(betAllowed[std::size_t(index)]);
    } else {
      showBet(loadedBet);
      UserPrefs::Bet.set(loadedBet);
    }
  }
  // Comes after both branches because it passes on the bet they stored. A loaded bet of 0 or less
  // leaves the earlier one in force.
  if (casinoFuncGlobal != nullptr) casinoFuncGlobal->setBetInCoins(UserPrefs::Bet.get());
}

void SlotsUIMain::readSlotStateAgain() {
  // Stale until a reply is applied: a read that fails (error dialog) is made again by its retry.
  if (!slotStateStale_) return;
  // The reply may come after this screen is gone.
  Api::onEnterSlotLoadData(
      rt::whileAlive(*this, [](SlotsUIMain& me, const LoadSlotDataResponse& reply) { me.applySlotState(reply); }));
}

void SlotsUIMain::applySlotState(const LoadSlotDataResponse& reply) {
  if (reply.status != Api::STATUS_SUCCESS) {
    rt::logWarning("slot screen: the slot state could not be read again (status " + reply.status + ")");
    return;  // still stale: read again at the next spin end or retry
  }
  SpinButtonComponent* button = UISlotEvents::getSpinButtonScript();
  if (Api::spinClicked || (button != nullptr && button->slotState != SlotState::State::Idle)) {
    // A new spin started before the state came: it is applied at that spin's end, not under it.
    rt::log("slot screen: a spin runs: the slot state is read again at its end");
    // slotStateStale_ is still true on this return, which is what makes onSpinEnd() ask again.
    return;
  }
  slotStateStale_ = false;
  // Taken before the loaded state is applied, to compare with the count read afterwards. 0 before
  // and 5 after means a series new to this screen, which opens the pop-up; 6 before and 5 after is
  // a known one that just continues.
  const bool wasInSeries = casinoFuncGlobal != nullptr && casinoFuncGlobal->getNumberOfFreeGames() > 0;
  // The preferences are written first because the steps below work from them: applyLoadedBet()
  // reads the loaded bet, ticket and spin count there. The engine is asked for its free games only
  // after the builder has run.
  UserPrefs::applyResumeState(reply);
  UserPrefs::applyResumedTicket(reply);
  rt::GameObject* camera = world().find("MainCamera");
  if (auto* builder = camera != nullptr ? camera->getComponent<ReelsGenerationHelper>() : nullptr)
    builder->applyLoadedSlotState();
  if (UserPrefs::LoadedIsDataLoaded.get() == 1) applyLoadedBet();
  const std::int32_t left = casinoFuncGlobal != nullptr ? casinoFuncGlobal->getNumberOfFreeGames() : 0;
  rt::log("slot screen: slot state read again from the server: " + std::to_string(left) + " free games left");
  setFreeSpins(left);
  if (left > 0) {
    setFreeSpinsInfoData(left, casinoFuncGlobal->getTotalFreeSpinsWonMoeny());
    freeSpinsWrapper.setActive(true);
    if (!wasInSeries) {
      // A series the screen did not know of starts as on entering the slot: at its pop-up.
      disableElements();
      awaitingFreeSpinsStart_ = true;
      SlotUICallbacks::SetOnLoadedDataContinueFreeSpins(left);
      return;
    }
  } else {
    freeSpinsWrapper.setActive(false);
  }
  // A pop-up still waits for its start button, and OnStartFreeSpinsClick() will give the controls
  // back. Enabling them here would allow a spin under it.
  if (awaitingFreeSpinsStart_) return;
  if (left > 0)
    enableFreeSpinElements();
  else
    enableElements();
}

void SlotsUIMain::OnLastFreeSpin(const SlotUICallbacks::OnLastFreeSpinCallback& callback,
                                 HandleSlotData& handleSlotData) {
  // The ticket is cleared before the bet is used again: with SelectedTicket at -1, currentBet()
  // returns the plain bet and no longer the ticket's.
  UserPrefs::LoadedFromTicket.set(-1);
  UserPrefs::SelectedTicketBet.set("0");
  UserPrefs::SelectedTicket.set(-1);
  OnCurrentBetPlusClick();
  if (callback) callback(handleSlotData);
}

void SlotsUIMain::OnShowWinAnimation(const SlotUICallbacks::OnShowWinAnimationEndCallback& callback,
                                     std::int64_t spinWin) {
  showAnimationDialog(callback, spinWin);
}

void SlotsUIMain::showAnimationDialog(const SlotUICallbacks::OnShowWinAnimationEndCallback& callback,
                                      std::int64_t spinWin) {
  // Includes a ticket's bet, so the win is rated against the stake the spin was really played
  // with.
  const std::int64_t bet = currentBet();
  rt::GameObject* dialogObject = winAnimationObject.object();
  WinAnimationDialog* dialog = dialogObject != nullptr ? dialogObject->getComponent<WinAnimationDialog>() : nullptr;
  if (dialog == nullptr) {
    // No dialog in the scene: the spin cycle must still go on.
    if (callback) callback();
    return;
  }
  // The size of the win against the bet picks the type, and both limits are inclusive. With a bet
  // of 200, a win of 20000 gives 101, 10000 gives 51 and 9999 gives 1.
  dialog->typeTimes = spinWin >= 100 * bet ? 101 : spinWin >= 50 * bet ? 51 : 1;
  dialog->spinWin = spinWin;
  dialogObject->setActive(true);
  dialogBackground.setActive(true);
  dialog->animateMoney(callback);
}

void SlotsUIMain::OnFreeSpinsTriggered(const SlotUICallbacks::OnFreeSpinsTriggeredCallback& callback,
                                       const SymbolImages& symbolImagesLoad) {
  // Locking the controls for the pop-up is left to onSpinEnd(), so only the callback has to run
  // here.
  if (callback) callback(symbolImagesLoad);
}

void SlotsUIMain::OnExtraFreeSpinsTriggered(const SlotUICallbacks::OnExtraFreeSpinsTriggeredCallback& callback) {
  if (callback) callback();
}

bool SlotsUIMain::opensFreeSpinPopUp(const HandleSlotDataModel* model) {
  // One flag is enough, and a spin that ended without a model opens nothing.
  return model != nullptr && (model->showFreeSpinsDialog || model->showExtraFreeSpinsDialog || model->isLastFreeSpin);
}

void SlotsUIMain::OnStartFreeSpinsClick() {
  awaitingFreeSpinsStart_ = false;
  if (seriesEndsAtPopUp_) {
    // Cleared once used. The resume paths set only awaitingFreeSpinsStart_, so a leftover true
    // would give back every control in the middle of a series.
    seriesEndsAtPopUp_ = false;
    enableElements();
  } else {
    enableFreeSpinElements();
  }
}

// The controls stay locked until another handler, such as OnStartFreeSpinsClick(), enables them.
void SlotsUIMain::OnBuyFreeSpinsClick() { disableElements(); }

void SlotsUIMain::OnLoadedDataContinueFreeSpins(std::int32_t n) { SlotUICallbacks::SetOnLoadedDataContinueFreeSpins(n); }

void SlotsUIMain::onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState) {
  using T = CanvasType::Type;
  const bool opened = canvasState == CanvasType::State::Active;
  // At most one of the three canvases ends up taking input. Opening the paytable turns main and
  // tickets off and paytable on, and closing it leaves only main on. The bonus, settings, shop and
  // level-up dialogs turn all three off while they are open.
  bool main = false, tickets = false, paytable = false;
  switch (canvasType) {
    case T::Dialog_Tickets:
      main = !opened;
      tickets = opened;
      break;
    case T::Dialog_Bonus:
      // Closing the bonus wheel gives the slot controls back (they would otherwise stay dead
      // until some other dialog closed).
      main = !opened;
      break;
    case T::Dialog_Paytable:
      main = !opened;
      paytable = opened;
      break;
    case T::Dialog_Settings:
    case T::Dialog_Shop:
    case T::Dialog_LevelUp:
      main = !opened;
      break;
    default:
      // Other canvas types must leave here: falling through would switch all three canvases off.
      return;
  }
  Methods::setInteractable(slotUIMainCanvas.get(), main);
  Methods::setInteractable(ticketsCanvas.get(), tickets);
  Methods::setInteractable(paytableCanvas.get(), paytable);
}

// ---- winning lines ------------------------------------------------------------------------

void SlotsUIMain::winnerLinesAnimationFunction() {
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> lines;
  for (const auto& line : winnersGlobal) {
    // An empty line would otherwise take up half a second of the show with nothing marked.
    if (line.empty()) continue;
    auto& cells = lines.emplace_back();
    // The index is the reel and the value is the row, with -1 for a reel the line does not use: 1,
    // 1, 2, -1, -1 becomes the cells (0,1), (1,1) and (2,2).
    for (std::size_t reel = 0; reel < line.size(); ++reel)
      if (line[reel] != -1) cells.emplace_back(std::int32_t(reel), line[reel]);
  }
  playLines(lines);
}

void SlotsUIMain::winnerLinesAnimationFunctionAllLines() {
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> lines;
  if (globalWinnersAllLines) {
    for (const auto& [symbol, record] : *globalWinnersAllLines) {
      (void)symbol;
      // Records without a winning line get no step in the show.
      if (!record.hasWinningLine) continue;
      auto& cells = lines.emplace_back();
      // Here the position gives both reel and row, and the value is only tested against -1. Reels
      // {-1, 4} and {4, -1} become the cells (0,1) and (1,0), played together as one step for the
      // symbol.
      const auto& reels = record.symbolsLineInsideReels;
      for (std::size_t reel = 0; reel < reels.size(); ++reel)
        for (std::size_t row = 0; row < reels[reel].size(); ++row)
          if (reels[reel][row] != -1) cells.emplace_back(std::int32_t(reel), std::int32_t(row));
    }
  }
  playLines(lines);
}

void SlotsUIMain::playLines(const std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>>& lines) {
  // The marks grid is taken from the display once per sequence and shared by its steps; without
  // a display it is sized from the lines so that the symbols still highlight.
  auto grid = std::make_shared<PayLinesDisplay::Grid>();
  if (PayLinesDisplay* d = linesDisplay()) *grid = d->linesGrid();
  // The grid is grown before any step runs because mark() indexes it without checking sizes. On an
  // empty grid the cell (4,2) creates five columns and gives the last one three rows of -1.
  // Negative cells are skipped here and in mark() alike.
  for (const auto& cells : lines) {
    for (const auto& [reel, row] : cells) {
      if (reel < 0 || row < 0) continue;
      if (grid->size() <= std::size_t(reel)) grid->resize(std::size_t(reel) + 1);
      auto& column = (*grid)[std::size_t(reel)];
      if (column.size() <= std::size_t(row)) column.resize(std::size_t(row) + 1, -1);
    }
  }
  // Captures the shared grid by value, since the steps run after this method has returned. A cell
  // holds 1 while its line shows and 2 once that time is over, so later steps still carry the
  // marks of earlier lines. A cell used again by a later line goes back to 1.
  auto mark = [grid](const std::vector<std::pair<std::int32_t, std::int32_t>>& cells, std::int32_t value) {
    for (const auto& [reel, row] : cells)
      if (reel >= 0 && row >= 0) (*grid)[std::size_t(reel)][std::size_t(row)] = value;
  };

  seqLinesAnimation = world().tweens().sequence();
  seqLinesAnimation.setTarget(gameObject());
  for (const auto& cells : lines) {
    // Each line adds a show step, a 0.5 s wait and two closing steps. With two lines the first
    // shows at 0 s, the second at 0.5 s, and the display is cleared at 1 s. The display is looked
    // up again in each step, so none holds a pointer across the wait.
    seqLinesAnimation.appendCallback([this, grid, cells, mark] {
      mark(cells, 1);
      if (PayLinesDisplay* d = linesDisplay()) {
        // The display receives a copy of the grid, so a later mark reaches it only through another
        // setLinesGrid() call, as after the wait.
        d->setLinesGrid(*grid);
        d->setShowLines(true);
        d->setClearLines(false);
      }
      SlotUICallbacks::SetOnWinShaderAnimation(*grid);
      SlotUICallbacks::SetOnLineShow();
    });
    seqLinesAnimation.appendInterval(0.5);
    seqLinesAnimation.appendCallback([this, grid, cells, mark] {
      mark(cells, 2);
      if (PayLinesDisplay* d = linesDisplay()) d->setLinesGrid(*grid);
    });
    // Clears the display after each line, the last included, so that lines appear one at a time
    // and none is left standing.
    seqLinesAnimation.appendCallback([this] {
      if (PayLinesDisplay* d = linesDisplay()) {
        d->resetLines();
        d->setShowLines(false);
        d->setClearLines(true);
      }
    });
  }
}
