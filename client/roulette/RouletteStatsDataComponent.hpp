// RouletteStatsDataComponent: one row of the top-bets or top-winners panel: the player's id,
// both rank texts and the stake (isBet) or the win, with thousands separators.
#pragma once

#include "protocol/RouletteRecords.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/World.hpp"

class RouletteStatsDataComponent : public rt::Cloneable<RouletteStatsDataComponent> {
 public:
  rt::ObjectId UserIdValue, RankGlobalValue, RankValue, BetWinValue;  // labels
  bool isBet = true;

  void setData(const RouletteSendSocketDataUsers& user);
  void onCloned(const rt::CloneMap& map) override;
};
