// RouletteTableChipComponent: one betting spot of the roulette table. A tap selects the spot
// (highlighting every spot a chip placed now would land on) or, on a selected spot, clears the
// selection; the controller's place control then puts chips on `activePlaceHolders`. Each spot
// shows the coins of its own key (type name, "_", currentNumber) from the round's chip map.
//
// A spot between numbers (a split, street or corner) carries Type SingleNumber, its Split and the
// straight spots it covers in `activePlaceHolders`; a straight or outside spot leaves the list
// empty and it becomes the spot itself at start. Taps come from an EventSystem2DRaycast on the
// same object (kind Roulette_Table), so the round's gating switches the table on and off.
//
// Connects to RouletteCallbacks when it wakes and disconnects when destroyed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "play/SceneRef.hpp"
#include "protocol/RouletteBet.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "rt/ui/Text.hpp"

class RouletteTableChipComponent : public rt::Component {
 public:
  std::vector<rt::ObjectId> activePlaceHolders;  // spots a tap here bets on
  SceneRef<rt::ParticleSystem> placeHolderClicked;
  SceneRef<rt::Text> coinValue;
  SceneRef<> chipActive;
  SceneRef<> chipPlaceHolder;
  SceneRef<rt::ParticleSystem> chipPlaceHolderParticleSystem;
  RouletteBet::Type Type = RouletteBet::Type::SingleNumber;
  RouletteBet::Split Split = RouletteBet::Split::No;
  std::int32_t currentNumber = -1;
  bool clicked = false;

  // This spot's key in the chip map.
  std::string betKey() const { return RouletteBet::betKey(Type, currentNumber); }

  void onClick();
  void PlaceBet(const std::map<std::string, std::int64_t>* betData);
  void onPlaceHolderClickHideOld(const std::vector<rt::ObjectId>* objectsNotToHide);
  void checkChipPositions();
  void showPlaceHolder(RouletteTableChipComponent& spot);
  void setDefaultPlaceHolder();
  void ClearTable();
  bool highlighted() const { return chipPlaceHolder.activeSelf(); }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override { bag_.clear(); }

 private:
  static void hideEffect(rt::ParticleSystem* effect);
  static void restartEffect(rt::ParticleSystem* effect);
  RouletteTableChipComponent* spotOf(rt::ObjectId id) const;
  rt::ConnectionBag bag_;
};
