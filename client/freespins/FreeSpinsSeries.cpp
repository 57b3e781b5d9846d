/*
 * Follows a free-spin series by comparing the count left after the previous spin with the engine's
 * present count. generateReelsFreeSpinsHandler must run first after each engine spin, because it
 * sets the start and last flags that endsThroughCatchAnimation and resetFreeSpinsDataOnEnd read.
 * The chosen symbol and the special texts live in the engine; this class stores, reads and resets
 * them at the right moments of the series.
 */
#include "freespins/FreeSpinsSeries.hpp"

#include <string>

#include "SlotFunc/CasinoFunc.hpp"
#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "rt/Log.hpp"

using freespins::G;

namespace {

// Testing the sign first keeps a negative index from becoming a large unsigned one.
bool inRange(std::int64_t index, std::size_t size) { return index >= 0 && static_cast<std::uint64_t>(index) < size; }

}  // namespace

void FreeSpinsSeries::generateReelsFreeSpinsHandler(bool /*buyFreeSpins*/, SymbolImages& spinSymbolImages,
                                                    const SymbolImages& symbolFreeImages) {
  // The count before this spin, while left is the count after it. From -1 with 10 left, the spin
  // starts a series and 10 is stored; the next spin goes from 10 to 9 and is neither start nor
  // end; from 1 to 0 is the last game and stores -1.
  std::int32_t last = lastFreeSpinsNumber;
  const std::int32_t left = casinoFunc_->getNumberOfFreeGames();
  if (last < 1) {
    last = -1;
    isLastFreeGame = false;
  } else {
    // Reached only when a series was already running before this spin, so the starting spin keeps
    // the ordinary picture. The caller's table is changed in place and not restored here.
    if (freespins::isExpandingSymbolGame(game_)) {
      const std::int64_t chosen = casinoFunc_->getJadeCodexGameSymbol();
      if (chosen >= 0) {
        if (inRange(chosen, spinSymbolImages.size()) && inRange(chosen, symbolFreeImages.size()))
          spinSymbolImages[static_cast<std::size_t>(chosen)] = symbolFreeImages[static_cast<std::size_t>(chosen)];
        else
          rt::logError("free spins: no free-spin picture for symbol " + std::to_string(chosen));
      }
    }
    // If the final free game wins more games, left is above 0 and the series carries on.
    isLastFreeGame = last == 1 && left == 0;
  }
  isStartingFreeGame = last == -1 ? left > 0 : (last >= 1 && last == left);
  // Outside a series, with -1 and nothing left, the marker stays at -1 instead of becoming 0.
  if (last >= 0 || left >= 1) last = left;
  if (isLastFreeGame) last = -1;
  lastFreeSpinsNumber = last;
}

// A candidate without a picture is skipped, so the result can be shorter than candidates() and
// positions then no longer match.
SymbolImages FreeSpinsSeries::getFreeSpinsSymbolChooseAnimationImages(const SymbolImages& symbolImages) {
  candidates_ = casinoFunc_->getNumberOfRandomSymbolsForJadeCodexFreeGame(5);
  SymbolImages images;
  images.reserve(candidates_.size());
  for (std::int32_t symbol : candidates_) {
    if (inRange(symbol, symbolImages.size()))
      images.push_back(symbolImages[static_cast<std::size_t>(symbol)]);
    else
      rt::logError("free spins: no picture for candidate symbol " + std::to_string(symbol));
  }
  return images;
}

void FreeSpinsSeries::onFreeSpinsDialog(HandleSlotDataModel& model, const SymbolImages& symbolImages) {
  switch (game_) {
    case G::JadeCodex:
    case G::MageLedger:
      model.symbolImagesLoad = getFreeSpinsSymbolChooseAnimationImages(symbolImages);
      break;
    case G::FlintSpray:
    case G::DuneDawn:
      casinoFunc_->setFlintSpraySpecialData("x3");
      break;
    case G::TwinEdge20:
    case G::TwinEdgeAntler20:
      casinoFunc_->setFlintSpraySpecialData("both sides pay");
      break;
    case G::OmnipathFruits:
    case G::OmnipathFruitsTwo:
    case G::SunGaze:
    case G::SunGazeTwo:
      casinoFunc_->setAllLinesSpecialData("alllines");
      break;
    default:
      break;
  }
}

// The groups mirror onFreeSpinsDialog: each game reads back the value that was stored for it
// there.
std::string FreeSpinsSeries::freeSpinsData() const {
  switch (game_) {
    case G::JadeCodex:
    case G::MageLedger:
      return std::to_string(casinoFunc_->getJadeCodexGameSymbol());
    case G::FlintSpray:
    case G::DuneDawn:
    case G::TwinEdge20:
    case G::TwinEdgeAntler20:
      return casinoFunc_->getFlintSpraySpecialData();
    case G::OmnipathFruits:
    case G::OmnipathFruitsTwo:
    case G::SunGaze:
    case G::SunGazeTwo:
      return casinoFunc_->getAllLinesSpecialData();
    default:
      return "";
  }
}

// On the last free game both counts are already used up, so running is false and only
// isLastFreeGame lets the spin through.
bool FreeSpinsSeries::endsThroughCatchAnimation() const {
  const bool running = lastFreeSpinsNumber > 0 || casinoFunc_->getNumberOfFreeGames() > 0;
  return (!isStartingFreeGame && running) || isLastFreeGame;
}

SpinAnimationEnd FreeSpinsSeries::checkFreeSpinsOnCatchAnimation(FreeSpinsAnimationWrapperComponent* wrapper) {
  // Set ahead of the early return, so it also applies when no symbol was chosen.
  if (wrapper) wrapper->displayAll = true;
  bool showLines = false;
  if (freespins::isExpandingSymbolGame(game_)) {
    const std::int64_t chosen = casinoFunc_->getJadeCodexGameSymbol();
    // Without a chosen symbol there is nothing to reveal: end as an ordinary spin, so the spin
    // end still reaches the win presentation.
    if (chosen < 0) return {false, false, true, false, false};
    // One row for the chosen symbol with an amount above 0 is enough to animate.
    for (const auto& row : casinoFunc_->getFreeSymbolMoneyCurrentSpin())
      if (row[1] == chosen && row[2] > 0) showLines = true;
  } else if (freespins::isSunGaze(game_)) {
    showLines = true;
  }
  // showAll and animateCurrentFreeSpin are always opposites here: a win to animate gives true,
  // false, false, true, false, and an ordinary end gives false, false, true, false, false.
  return {showLines, false, !showLines, showLines, false};
}

// Until the last game the values are still needed by later spins. All three are reset whatever the
// game.
void FreeSpinsSeries::resetFreeSpinsDataOnEnd() {
  if (!isLastFreeGame) return;
  casinoFunc_->resetJadeCodexGameSymbol();
  casinoFunc_->resetFlintSpraySpecialData();
  casinoFunc_->resetAllLinesSpecialData();
}
