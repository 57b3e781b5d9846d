/*
 * Picks one colour class for the number and uses it for both the label and the picture, so the two
 * tints agree; cloning re-points both links, letting a copied row change its own objects.
 */
#include "roulette/RouletteHistoryWinNumberComponent.hpp"

#include <string>

#include "roulette/RoulettePanelRow.hpp"
#include "roulette/RouletteTableRules.hpp"

void RouletteHistoryWinNumberComponent::setData(std::int32_t number) {
  const std::size_t c = std::size_t(roulette::numberColourIndex(number));
  roulette::row::setText(world(), winNubmer, std::to_string(number));
  roulette::row::setTextColor(world(), winNubmer, numbersText[c]);
  roulette::row::setImageColor(world(), background, numbersBackground[c]);
}

void RouletteHistoryWinNumberComponent::onCloned(const rt::CloneMap& map) {
  winNubmer = map.map(winNubmer);
  background = map.map(background);
}
