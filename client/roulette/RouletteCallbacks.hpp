// RouletteCallbacks: the event hub of the roulette screen. One static signal per event and one
// raise operation each; raising with no handler does nothing. Components connect when they start
// (or are created) and keep the Connection in their ConnectionBag.
//
//   Roulette_OnRouletteSendSocketData  every decoded server message, before the controller's
//                                      own handling (the wheel)
//   Roulette_OnPlaceBet                the round's chips changed; null: every chip is gone (spots)
//   Roulette_OnClearTable              the table was cleared
//   Roulette_OnChipPlaceHolderClick    a spot was selected: the spots that stay highlighted;
//                                      null: nothing stays (spots)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"

struct RouletteSendSocketData;

class RouletteCallbacks {
 public:
  using ChipMap = std::map<std::string, std::int64_t>;

  static inline rt::Signal<const RouletteSendSocketData&> Roulette_OnRouletteSendSocketData;
  static inline rt::Signal<const ChipMap*> Roulette_OnPlaceBet;
  static inline rt::Signal<> Roulette_OnClearTable;
  static inline rt::Signal<const std::vector<rt::ObjectId>*> Roulette_OnChipPlaceHolderClick;

  static void SetOnRouletteSendSocketData(const RouletteSendSocketData& data) {
    Roulette_OnRouletteSendSocketData.emit(data);
  }
  static void SetOnPlaceBet(const ChipMap* betData) { Roulette_OnPlaceBet.emit(betData); }
  static void SetOnClearTable() { Roulette_OnClearTable.emit(); }
  static void SetOnChipPlaceHolderClick(const std::vector<rt::ObjectId>* objectsNotToHide) {
    Roulette_OnChipPlaceHolderClick.emit(objectsNotToHide);
  }
};
