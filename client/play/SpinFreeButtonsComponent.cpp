#include "play/SpinFreeButtonsComponent.hpp"

#include "play/AutoSpinComponent.hpp"
#include "play/PlayServices.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "rt/Input.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

using State = SlotState::State;

void SpinFreeButtonsComponent::awake() {
  bag_ += SlotUICallbacks::Slot_OnEnableSpinButton.connect([this] { OnEnableSpinButton(); });
  bag_ += SlotUICallbacks::Slot_OnSpinButtonEvent.connect([this] { onSpinButtonAuto(); });
  if (auto* button = getComponent<rt::Button>()) bag_ += button->onClick.connect([this] { onPointerClick(); });
}

void SpinFreeButtonsComponent::update(float) {
  if (!world().input().keyDown(rt::Key::Space)) return;
  isFreeSpins = false;
  // One key press is one press: with several controls on the screen only the first of them
  // passes it on (otherwise a second control would turn the start into a stop at once).
  if (world().findObjectOfType<SpinFreeButtonsComponent>() != this) return;
  onSpinButton();
}

void SpinFreeButtonsComponent::onPointerClick() {
  if (!isAuto) onSpinButton();
}

void SpinFreeButtonsComponent::onSpinButtonAuto() {
  if (!isAuto) return;
  isFreeSpins = false;
  onSpinButton();
}

void SpinFreeButtonsComponent::onSpinButton() {
  SpinButtonComponent* spin = UISlotEvents::getSpinButtonScript();
  const State state = spin != nullptr ? spin->slotState : State::Idle;
  const AutoSpinComponent* autoSpin = autoSpinComponent.get();
  if (autoSpin != nullptr && !autoSpin->isSpinsStopped && !isAuto && state != State::Spinning) return;
  if (state == State::Idle) disableSpinButton = isFreeSpins ? false : !UISlotEvents::enoughMoney();
  if (!SlotEventData::isAnimationComplete) return;
  if (!isFreeSpins) {
    if (disableSpinButton) return;
    disableSpinButton = true;
  }
  onClickedSpinButton();
}

void SpinFreeButtonsComponent::onClickedSpinButton() {
  if (auto* button = getComponent<rt::Button>(); button != nullptr && !button->isInteractable()) return;
  if (isFreeSpins) {
    UserPrefs::SelectedTicket.set(-1);
    UserPrefs::SelectedTicketBet.set("0");
    if (PlayServices::showTicketsDialog)
      PlayServices::showTicketsDialog(ticketDialog.object());
    else
      rt::logWarning("SpinFreeButtonsComponent: no tickets dialog installed");
    return;
  }
  UISlotEvents::onSpin(false);
}
