#include "play/SpinFreeButtonsComponent.hpp"

#include "play/AutoSpinComponent.hpp"
#include "play/PlayServices.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "rt/Input.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/render/SceneWalk.hpp"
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
  // One key press is one press: with several controls on the screen only one of them passes it
  // on (otherwise a second control would turn the start into a stop at once).
  if (keyInstance(world()) != this) return;
  // The key is a press of the spin control: it is taken only where a click would reach that
  // control, so nothing starts under a dialog (big win, level-up, error, free-spin pop-up).
  if (!reachable()) return;
  onSpinButton();
}

SpinFreeButtonsComponent* SpinFreeButtonsComponent::keyInstance(rt::World& world) {
  // The clicked instance of the spin control itself: a first instance on another control (the
  // tickets control, switched off during free spins) would swallow the key.
  SpinFreeButtonsComponent* first = nullptr;
  rt::GameObject* spin = UISlotEvents::getSpinButton();
  for (rt::GameObject* o : world.allObjects(false)) {
    for (auto* c : o->getComponents<SpinFreeButtonsComponent>()) {
      if (!c->enabled()) continue;
      if (first == nullptr) first = c;
      if (o == spin && !c->isAuto) return c;
    }
  }
  return first;
}

bool SpinFreeButtonsComponent::reachable() const {
  const rt::Vec3 at = gameObject().position();
  const std::vector<rt::HitTarget> hits = rt::hitTargetsAt(world(), {at.x, at.y});
  if (hits.empty()) return false;
  for (rt::GameObject* o = hits.front().object; o != nullptr; o = o->parent())
    if (o == &gameObject()) return hits.front().interactable;
  return false;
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
  // Refused for the balance: the screen says why (the hint and the disabled picture).
  if (state == State::Idle && !isFreeSpins && disableSpinButton)
    SlotUICallbacks::Slot_OnNotEnoughMoney.emit(UserPrefs::Bet.get());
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
