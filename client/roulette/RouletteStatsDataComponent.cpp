/*
 * Writes one player's record into four labels, with isBet choosing between stake and win for the
 * last; cloning maps the four links together, so a copied row fills its own labels and leaves the
 * template's alone.
 */
#include "roulette/RouletteStatsDataComponent.hpp"

#include <string>

#include "format/NumberFormat.hpp"
#include "roulette/RoulettePanelRow.hpp"

void RouletteStatsDataComponent::setData(const RouletteSendSocketDataUsers& user) {
  rt::World& w = world();
  roulette::row::setText(w, UserIdValue, std::to_string(user.UserId));
  roulette::row::setText(w, RankGlobalValue, user.RankGlobal);
  roulette::row::setText(w, RankValue, user.Rank);
  roulette::row::setText(w, BetWinValue, NumberFormat::n0(isBet ? user.BetAmount : user.BetWin));
}

void RouletteStatsDataComponent::onCloned(const rt::CloneMap& map) {
  for (rt::ObjectId* id : {&UserIdValue, &RankGlobalValue, &RankValue, &BetWinValue}) *id = map.map(*id);
}
