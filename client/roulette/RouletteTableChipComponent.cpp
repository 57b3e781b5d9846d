/*
 * Keeps one spot's highlight and coin display in step with the rest of the table through two
 * signals. A tap sends out the list of spots that may stay lit; a spot that is not in it switches
 * itself off, and the tapped spot then lights the ones listed and records itself in RouletteData.
 * A null list clears the highlights. The chip map arrives separately and redraws the coins without
 * touching the selection.
 */
#include "roulette/RouletteTableChipComponent.hpp"

#include <algorithm>

#include "format/NumberFormat.hpp"
#include "roulette/RouletteCallbacks.hpp"
#include "roulette/RouletteData.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"

void RouletteTableChipComponent::awake() {
  bag_ += RouletteCallbacks::Roulette_OnPlaceBet.connect(
      [this](const RouletteCallbacks::ChipMap* betData) { PlaceBet(betData); });
  bag_ += RouletteCallbacks::Roulette_OnChipPlaceHolderClick.connect(
      [this](const std::vector<rt::ObjectId>* keep) { onPlaceHolderClickHideOld(keep); });
}

void RouletteTableChipComponent::start() { setDefaultPlaceHolder(); }

void RouletteTableChipComponent::setDefaultPlaceHolder() {
  // Fills only an empty list, so a split keeps the straight spots it was given.
  if (activePlaceHolders.empty()) activePlaceHolders.push_back(gameObject().id());
}

RouletteTableChipComponent* RouletteTableChipComponent::spotOf(rt::ObjectId id) const {
  rt::GameObject* o = world().get(id);
  return o != nullptr ? o->getComponent<RouletteTableChipComponent>() : nullptr;
}

void RouletteTableChipComponent::hideEffect(rt::ParticleSystem* effect) {
  if (effect == nullptr) return;
  effect->stop(true);
  effect->gameObject().setActive(false);
}

void RouletteTableChipComponent::restartEffect(rt::ParticleSystem* effect) {
  if (effect == nullptr) return;
  // The object must be active again before play, because hideEffect switches it off.
  effect->gameObject().setActive(true);
  effect->stop(true);
  effect->play();
}

void RouletteTableChipComponent::onClick() {
  if (clicked) {
    chipPlaceHolder.setActive(false);
    RouletteCallbacks::SetOnChipPlaceHolderClick(nullptr);
    hideEffect(placeHolderClicked.get());
    RouletteData::SelectedPalceHolder = {};
    clicked = false;
    return;
  }
  // A copy: handlers may change the list while it is being delivered.
  const std::vector<rt::ObjectId> keep = activePlaceHolders;
  // Goes out before this spot's own state is set: a split is absent from its own list, so this
  // call also resets the split's flag and effects. Setting clicked earlier would lose it.
  RouletteCallbacks::SetOnChipPlaceHolderClick(&keep);
  restartEffect(placeHolderClicked.get());
  RouletteData::SelectedPalceHolder = gameObject().id();
  checkChipPositions();
  clicked = true;
}

void RouletteTableChipComponent::onPlaceHolderClickHideOld(const std::vector<rt::ObjectId>* objectsNotToHide) {
  const rt::ObjectId self = gameObject().id();
  if (objectsNotToHide != nullptr &&
      std::find(objectsNotToHide->begin(), objectsNotToHide->end(), self) != objectsNotToHide->end())
    return;
  clicked = false;
  chipPlaceHolder.setActive(false);
  hideEffect(placeHolderClicked.get());
  hideEffect(chipPlaceHolderParticleSystem.get());
}

void RouletteTableChipComponent::checkChipPositions() {
  if (activePlaceHolders.empty()) {
    activePlaceHolders.push_back(gameObject().id());
    showPlaceHolder(*this);
    return;
  }
  for (rt::ObjectId id : activePlaceHolders) {
    RouletteTableChipComponent* spot = spotOf(id);
    if (spot == nullptr) continue;
    // A spot that bets on itself shows the placeholder's effect alone, so the one onClick has just
    // started is stopped again.
    if (spot == this) hideEffect(placeHolderClicked.get());
    showPlaceHolder(*spot);
  }
}

void RouletteTableChipComponent::showPlaceHolder(RouletteTableChipComponent& spot) {
  spot.chipPlaceHolder.setActive(true);
  restartEffect(spot.chipPlaceHolderParticleSystem.get());
}

void RouletteTableChipComponent::PlaceBet(const std::map<std::string, std::int64_t>* betData) {
  if (betData != nullptr) {
    // A null map and a map without this key end the same way: the text is blanked and the chip
    // hidden.
    const auto it = betData->find(betKey());
    if (it != betData->end()) {
      chipActive.setActive(true);
      coinValue.setActive(true);
      if (rt::Text* t = coinValue.get()) t->setText(NumberFormat::n0(it->second));
      return;
    }
  }
  if (rt::Text* t = coinValue.get()) t->setText("");
  chipActive.setActive(false);
  coinValue.setActive(false);
}

void RouletteTableChipComponent::ClearTable() {
  chipActive.setActive(false);
  chipPlaceHolder.setActive(false);
  hideEffect(placeHolderClicked.get());
  hideEffect(chipPlaceHolderParticleSystem.get());
}
