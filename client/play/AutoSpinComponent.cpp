/*
 * Runs a series of automatic spins by raising the spin button event and counting spin ends.
 * Signals connected in start() drive it: a spin end lowers the counter and schedules the next
 * press, and a spin start marks the last press as answered. spinsLeft is -1 when idle and 0 while
 * the last spin runs; pressOwed_ remembers a press that has not led to a spin, so the free-spin
 * start button can repeat it.
 */
#include "play/AutoSpinComponent.hpp"

#include <string>

#include "hubs/GlobalCallbacks.hpp"
#include "slothub/SlotEventData.hpp"

void AutoSpinComponent::start() {
  spinsLeft = -1;
  using H = SlotUICallbacks;
  bag_ += H::Slot_OnSpinEnd.connect([this](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>& m,
                                           const H::WinnerLines&, const H::WinnersAllLines*, bool, std::int64_t, bool,
                                           bool, bool, const H::Action&, const SpinResponse*) { OnSpinEnd(m); });
  // A spin start closes the choices: the open panel would stand over the last reel while it plays.
  bag_ += H::Slot_OnSpinBeforeApiRequest.connect([this](const H::OnSpinBeforeApiRequestCallback&, bool) {
    // The press was answered, so a later free-spin click must not repeat it.
    pressOwed_ = false;
    autoSpinWrapper.setActive(false);
  });
  bag_ += H::Slot_OnStartFreeSpinsClick.connect([this] { OnStartFreeSpinsClick(); });
  // The choice buttons and the stop button are bound here so the scene needs no code of its own.
  auto bind = [this](const SceneRef<rt::Button>& ref, std::int32_t n) {
    // A scene may leave a button out. n is captured by value because it is gone when the click
    // comes.
    if (auto* b = ref.get()) bag_ += b->onClick.connect([this, n] { StartSpins(n); });
  };
  bind(autoSpin100, 100);
  bind(autoSpin50, 50);
  bind(autoSpin25, 25);
  bind(autoSpin10, 10);
  if (auto* b = autoSpin.get()) bag_ += b->onClick.connect([this] { autoSpinToggle(); });
  if (auto* b = stopAutoSpin.get()) bag_ += b->onClick.connect([this] { StopSpins(); });
}

void AutoSpinComponent::showCounter(bool on) {
  if (auto* t = autoSpinsNumberLeft.get()) t->gameObject().setActive(on);
}

void AutoSpinComponent::autoSpinToggle() {
  if (auto* t = autoSpinsNumberLeft.get()) t->setText("");
  autoSpinWrapper.setActive(!autoSpinWrapper.activeSelf());
}

void AutoSpinComponent::StartSpins(std::int32_t numberOfAutoSpins) {
  if (auto* t = autoSpinsNumberLeft.get()) t->setText(std::to_string(numberOfAutoSpins));
  spinsLeft = numberOfAutoSpins;
  autoSpinWrapper.setActive(false);
  press();
  if (auto* b = autoSpin.get()) b->gameObject().setActive(false);
  if (auto* b = stopAutoSpin.get()) b->gameObject().setActive(true);
  showCounter(true);
  // Set after press(), so handlers that run during this first press still see the earlier value.
  isSpinsStopped = false;
}

void AutoSpinComponent::StopSpins() {
  autoSpinWrapper.setActive(false);
  spinsLeft = -1;
  if (auto* b = autoSpin.get()) b->gameObject().setActive(true);
  if (auto* b = stopAutoSpin.get()) b->gameObject().setActive(false);
  showCounter(false);
  isSpinsStopped = true;
  // Drops the owed press, so a later free-spin click does not revive the series.
  pressOwed_ = false;
}

void AutoSpinComponent::onFinishAutoSpins() {
  if (auto* b = autoSpin.get()) b->gameObject().setActive(true);
  if (auto* b = stopAutoSpin.get()) b->gameObject().setActive(false);
}

void AutoSpinComponent::OnSpinEnd(const std::shared_ptr<HandleSlotDataModel>& model) {
  // A null model passes this test, leaving only isAnimationComplete to decide.
  if ((model && (model->animateCurrentFreeSpin || model->animateCurrentSpin)) || !SlotEventData::isAnimationComplete)
    return;
  if (spinsLeft > 0) {
    --spinsLeft;
    // Not cancelled by StopSpins: a pending press still arrives and passes the controls' guards.
    after(kNextSpinDelay, [this] { press(); });
    GlobalCallbacks::SetOnLevelUpDataExit();
    GlobalCallbacks::SetOnWinDialogExit();
    if (auto* t = autoSpinsNumberLeft.get()) t->setText(std::to_string(spinsLeft));
  } else if (!isSpinsStopped) {
    // After StartSpins(10), ten ends bring the counter to 0 and the eleventh arrives here. With no
    // series running, isSpinsStopped keeps manual spins out.
    StopSpins();
  }
}

void AutoSpinComponent::press() {
  // Set before the event, because a handler may clear it during the call.
  pressOwed_ = true;
  // A press that starts a spin clears pressOwed_ before this returns.
  SlotUICallbacks::SetOnSpinButtonEvent();
}

void AutoSpinComponent::OnStartFreeSpinsClick() {
  if (isSpinsStopped || !pressOwed_) return;
  // Cleared before the wait, so a second click within the delay schedules no second press.
  pressOwed_ = false;
  // The stop state is tested again when the delay ends, as the player may stop in between.
  after(kNextSpinDelay, [this] {
    if (!isSpinsStopped) press();
  });
}
