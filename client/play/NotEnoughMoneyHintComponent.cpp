/*
 * Keeps the idle picture of the spin control in step with whether the balance covers the bet, and
 * shows a timed hint after a refused press. update() runs the hint's countdown and calls refresh()
 * at each poll; the refusal signal goes to showHint(), which restarts the countdown and refreshes
 * at once.
 */
#include "play/NotEnoughMoneyHintComponent.hpp"

#include "format/NumberFormat.hpp"
#include "net/records/TextNumbers.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/SpinButtonComponent.hpp"
#include "rt/Log.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

std::string NotEnoughMoneyHintComponent::hintText(std::int64_t bet, const std::string& rank) {
  return "Not enough coins for a bet of " + NumberFormat::n0Rank(bet, rank) + ": lower the bet, or get coins";
}

bool NotEnoughMoneyHintComponent::betCovered() {
  std::int64_t bet = UserPrefs::Bet.get();
  if (SlotsUIMain* main = SlotsUIMain::find()) {
    // The bet selected on the slot screen goes before the stored one, which stands in when there
    // is no screen or the index lies outside betAllowed.
    const auto index = main->currentBetIndex;
    if (index >= 0 && index < std::int64_t(main->betAllowed.size())) bet = main->betAllowed[std::size_t(index)];
  }
  return textnum::toInt64(UserPrefs::Money.get()) >= bet;
}

void NotEnoughMoneyHintComponent::start() {
  hintPanel.setActive(false);
  bag_ += SlotUICallbacks::Slot_OnNotEnoughMoney.connect([this](std::int64_t bet) { showHint(bet); });
  refresh();
}

void NotEnoughMoneyHintComponent::update(float dt) {
  if (hintLeft_ > 0) {
    hintLeft_ -= dt;
    if (hintLeft_ <= 0) hintPanel.setActive(false);
  }
  sincePoll_ += dt;
  if (sincePoll_ < kPollSeconds) return;
  sincePoll_ = 0;
  refresh();
}

void NotEnoughMoneyHintComponent::refresh() {
  auto* button = getComponent<SpinButtonComponent>();
  // Outside Idle the picture belongs to another state, so a poll must not replace it.
  if (button == nullptr || button->slotState != SlotState::State::Idle) return;
  const bool covered = betCovered();
  button->showIdle(covered);
  if (covered && hintShown()) {
    hintPanel.setActive(false);
    hintLeft_ = 0;
  }
}

void NotEnoughMoneyHintComponent::showHint(std::int64_t bet) {
  if (auto* text = hint.get()) text->setText(hintText(bet, UserPrefs::Rank.get()));
  // Tested before the panel is switched on, so repeated presses under a visible hint are logged
  // once.
  if (!hintShown()) rt::log("slot screen: a spin was refused: the balance does not cover the bet");
  hintPanel.setActive(true);
  hintLeft_ = kHintSeconds;
  refresh();
}
