/*
 * Gates a press of the spin control, passes the resulting state change on to the reels, and
 * carries a spin's outcome to the server and its reply back. A fresh spin runs from onSpin to
 * onSpinBeforeApiRequestCallback, which is handed over through SlotUICallbacks, then to
 * Api::onSpin and onSpinAfterApiRequestCallback. onAfterApiResponseSpin ends the path by
 * announcing the start together with the response. Nothing is stored in this class: the state
 * lives in the button's slotState, the SlotEventData flags and UserPrefs.
 */
#include "play/UISlotEvents.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/TextNumbers.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/SpinButtonComponent.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

using State = SlotState::State;

rt::GameObject* UISlotEvents::getSpinButton() {
  rt::World* world = rt::World::current();
  return world != nullptr ? world->find("SpinButton") : nullptr;
}

SpinButtonComponent* UISlotEvents::getSpinButtonScript() {
  rt::GameObject* button = getSpinButton();
  return button != nullptr ? button->getComponent<SpinButtonComponent>() : nullptr;
}

// The stored bet is the fallback also when currentBetIndex lies outside betAllowed, as it does for
// an empty list. A balance equal to the bet is enough: 500 against 500 stores 1.
bool UISlotEvents::enoughMoney() {
  std::int64_t bet = UserPrefs::Bet.get();
  if (SlotsUIMain* main = SlotsUIMain::find()) {
    const auto index = main->currentBetIndex;
    if (index >= 0 && index < std::int64_t(main->betAllowed.size())) bet = main->betAllowed[std::size_t(index)];
  }
  const bool enough = textnum::toInt64(UserPrefs::Money.get()) >= bet;
  UserPrefs::EnoughMoney.set(enough ? 1 : 0);
  return enough;
}

void UISlotEvents::onSpin(bool buyFreeSpin) {
  if (!SlotEventData::isAnimationComplete) return;
  SlotsUIMain* main = SlotsUIMain::find();
  SpinButtonComponent* button = getSpinButtonScript();
  if (main == nullptr || button == nullptr) {
    rt::logWarning("UISlotEvents.onSpin: no slot screen (CanvasSlotUI / SpinButton)");
    return;
  }
  // The balance test comes before the buttons are switched off: a spin that cannot start must
  // leave the screen usable.
  if (!buyFreeSpin && !enoughMoney() && button->slotState == State::Idle) return;
  // A press in the Spinning state is a stop request, so the controls are left as they are.
  if (button->slotState != State::Spinning) {
    main->disableElements();
    if (auto* spin = main->spinButton.get()) spin->setInteractable(false);
  }

  // Read the state before onSpinClick, which can change it: the pair of old and new state is what
  // tells a start from a stop.
  const State previousState = button->slotState;
  button->onSpinClick();
  const State currentState = button->slotState;

  // While spinMainFuncComplete is false, the change from Spinning to Stop is the one that still
  // goes through.
  if (!SlotEventData::spinMainFuncComplete && !(previousState == State::Spinning && currentState == State::Stop))
    return;

  // A start does not raise SetOnSpinClick here. That event needs the server's response and comes
  // later, from onAfterApiResponseSpin. The data of the last spin is reset before the request
  // callback is handed over.
  if (previousState == State::Idle && currentState == State::Spinning) {
    UserPrefs::resetOnSpinData();
    main->disableElements();
    SlotUICallbacks::SetOnSpinBeforeApiRequest(&UISlotEvents::onSpinBeforeApiRequestCallback, buyFreeSpin);
    return;
  }
  SlotUICallbacks::SetOnSpinClick(previousState, currentState, nullptr);
}

void UISlotEvents::onSpinBeforeApiRequestCallback(std::int64_t win, std::int32_t lastFreeSpinsNumber,
                                                  std::int64_t total_free_spins_money_won,
                                                  std::int32_t numberOfFreeSpinsLeft, const std::string& extras_data,
                                                  const std::string& free_spins_extras_data) {
  Api::onSpin(win, lastFreeSpinsNumber, total_free_spins_money_won, numberOfFreeSpinsLeft, extras_data,
              free_spins_extras_data, &UISlotEvents::onSpinAfterApiRequestCallback,
              UserPrefs::SelectedTicket.get());
}

void UISlotEvents::onSpinAfterApiRequestCallback(const SpinResponse& response) {
  GlobalCallbacks::SetOnSpinResponse(response);
  SlotUICallbacks::SetBuffDataAfterSpinResponse(response, false);
}

void UISlotEvents::onAfterApiResponseSpin(const SpinResponse& spinResponse) {
  // The two states are fixed values and not read from the button: they repeat the change for which
  // onSpin returned early.
  SlotUICallbacks::SetOnSpinClick(State::Idle, State::Spinning, &spinResponse);
}

void UISlotEvents::onCurrentBetPlus() { SlotUICallbacks::SetOnCurrentBetPlus(); }
void UISlotEvents::onCurrentBetMinus() { SlotUICallbacks::SetOnCurrentBetMinus(); }
void UISlotEvents::onBuyFreeSpinsClick() { SlotUICallbacks::SetOnBuyFreeSpinsClick(); }
