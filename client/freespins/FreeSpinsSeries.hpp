// The free-spin series as the reel builder follows it from spin to spin, over the game's engine.
//
// The reel builder owns one FreeSpinsSeries next to its engine (the engine is owned by the game's
// controller and must outlive it) and calls, per spin:
//   onSpinClickEvents, after the engine spin:   generateReelsFreeSpinsHandler(buy, spinSymbolImages,
//                                               symbolFreeImages)
//   checkForScattersAndTriggers, when it sets showFreeSpinsDialog:  onFreeSpinsDialog(model, symbolImages)
//   the free-spins data text of the report:     freeSpinsData()
//   OnSpinAnimationEnd, step 1:                 if (endsThroughCatchAnimation())
//                                                 spinAnimationHasEnded(checkFreeSpinsOnCatchAnimation(w))
//   spinAnimationHasEnded, step 1:              resetFreeSpinsDataOnEnd() unless animateCurrentFreeSpin
// and at set-up, when an interrupted series is restored: preloadData(LoadedNumberOfFreeSpins).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "freespins/FreeSpinsGame.hpp"
#include "slothub/HandleSlotDataModel.hpp"

namespace SlotFunc {
class CasinoFunc;
}
class FreeSpinsAnimationWrapperComponent;

// The arguments of the reel builder's spinAnimationHasEnded(showLines, enableComponents, showAll,
// animateCurrentFreeSpin, animateCurrentSpin).
struct SpinAnimationEnd {
  bool showLines = false;
  bool enableComponents = false;
  bool showAll = false;
  bool animateCurrentFreeSpin = false;
  bool animateCurrentSpin = false;
  bool operator==(const SpinAnimationEnd&) const = default;
};

class FreeSpinsSeries {
 public:
  FreeSpinsSeries(SlotFunc::CasinoFunc& casinoFunc, FreeSpinsGame game) : casinoFunc_(&casinoFunc), game_(game) {}

  // Free games left after the last spin; -1 while no series runs.
  std::int32_t lastFreeSpinsNumber = -1;
  // The spin just played started a series / was the last free game of one.
  bool isStartingFreeGame = false;
  bool isLastFreeGame = false;

  FreeSpinsGame game() const { return game_; }
  SlotFunc::CasinoFunc& casinoFunc() const { return *casinoFunc_; }

  // Series bookkeeping after the engine has spun (buyFreeSpins is not used). Inside a series of
  // an expanding-symbol game the chosen symbol's entry of spinSymbolImages becomes its entry of
  // symbolFreeImages (a symbol outside either table is logged and left alone).
  void generateReelsFreeSpinsHandler(bool buyFreeSpins, SymbolImages& spinSymbolImages,
                                     const SymbolImages& symbolFreeImages);

  // Expanding-symbol games, when a spin starts a series: asks the engine for 5 candidates (the last
  // becomes the chosen symbol) and returns their pictures in order; candidates() keeps the numbers.
  SymbolImages getFreeSpinsSymbolChooseAnimationImages(const SymbolImages& symbolImages);
  const std::vector<std::int32_t>& candidates() const { return candidates_; }

  // What a spin that opens the free-spin dialog adds: the symbol choice (expanding-symbol games,
  // into model.symbolImagesLoad) or the series' special data kept by the engine ("x3",
  // "both sides pay", "alllines").
  void onFreeSpinsDialog(HandleSlotDataModel& model, const SymbolImages& symbolImages);

  // The free-spins data text reported with every spin: the chosen symbol as decimal text, the
  // special data of the game, or "".
  std::string freeSpinsData() const;

  // The reel run of this spin ends through checkFreeSpinsOnCatchAnimation: a free spin that did
  // not start the series (free games before or after it), or the last free game.
  bool endsThroughCatchAnimation() const;

  // End of a reel run inside a series: sets the wrapper's displayAll (null: none) and tells how the
  // spin ends. Expanding-symbol games animate when the chosen symbol paid, the SunGaze games always;
  // without a chosen symbol, and in every other game, the spin ends like an ordinary one.
  SpinAnimationEnd checkFreeSpinsOnCatchAnimation(FreeSpinsAnimationWrapperComponent* wrapper);

  // After the last free game: the engine's chosen symbol and both special-data texts are reset.
  void resetFreeSpinsDataOnEnd();

  // An interrupted series restored at set-up continues from this count.
  void preloadData(std::int32_t numberOfFreeSpinsLeft) { lastFreeSpinsNumber = numberOfFreeSpinsLeft; }

 private:
  SlotFunc::CasinoFunc* casinoFunc_;
  FreeSpinsGame game_;
  std::vector<std::int32_t> candidates_;
};
