/*
 * Fills one row of the player's bets panel, taking its colours from the bet key, and remaps its
 * object ids on cloning so that a row writes to its own parts and not the template's.
 */
#include "roulette/RouletteCurrentBetsComponent.hpp"

#include "format/NumberFormat.hpp"
#include "roulette/RoulettePanelRow.hpp"
#include "roulette/RouletteTableRules.hpp"

void RouletteCurrentBetsComponent::setData(const std::string& key, const std::string& label, std::int64_t amount) {
  rt::World& w = world();
  // Other keys leave currentNumber unchanged.
  if (key.find("SingleNumber") != std::string::npos) currentNumber = roulette::straightNumberOf(key);
  roulette::row::setImageColor(w, numberBackground,
                               numbersBackground[std::size_t(roulette::betBackgroundIndex(key))]);
  roulette::row::setTextColor(w, number, numbersText[std::size_t(roulette::betTextIndex(key))]);
  // Without sprites the background keeps its image.
  if (!gradient.empty())
    if (auto* image = roulette::row::component<rt::Image>(w, background)) image->setSprite(gradient[0]);
  roulette::row::setText(w, number, label);
  roulette::row::setText(w, bet, NumberFormat::n0(amount));
}

void RouletteCurrentBetsComponent::onCloned(const rt::CloneMap& map) {
  for (rt::ObjectId* id : {&numberBackground, &number, &bet, &background}) *id = map.map(*id);
}
