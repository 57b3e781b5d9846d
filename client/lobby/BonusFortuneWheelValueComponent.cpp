/*
 * Joins a prize card's text with the stored rank for one wheel segment; without a label, writing
 * is skipped and reading gives empty text.
 */
#include "lobby/BonusFortuneWheelValueComponent.hpp"

#include "state/UserPrefs.hpp"

void BonusFortuneWheelValueComponent::setValues(const TakeBonusResponseDataPrizeCard& value) {
  if (rt::Text* t = label()) t->setText(value.description + "\n" + value.value + "." + UserPrefs::Rank.get());
}

std::string BonusFortuneWheelValueComponent::text() const {
  rt::Text* t = label();
  return t != nullptr ? t->text() : std::string();
}
