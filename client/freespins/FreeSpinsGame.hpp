// The games as the free-spin presentation tells them apart, and the texts of their pop-ups.
//
// FreeSpinsGame is the slot screen's own game enumeration (SlotType::Name, kept in the slot hub
// that both the reels and this module build on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "slothub/SlotType.hpp"

using FreeSpinsGame = SlotType::Name;

namespace freespins {

using G = FreeSpinsGame;

// JadeCodex, MageLedger: a symbol is chosen at the start of a series and expands in free games.
constexpr bool isExpandingSymbolGame(G g) { return g == G::JadeCodex || g == G::MageLedger; }
// SunGaze, SunGazeTwo: the middle reel is full of wilds during free games.
constexpr bool isSunGaze(G g) { return g == G::SunGaze || g == G::SunGazeTwo; }
// The four Cinderline games expand wilds in the base game.
constexpr bool isCinderline(G g) {
  return g == G::Cinderline20 || g == G::CinderlineTallreach20 || g == G::CinderlineTallreachTrident20 ||
         g == G::Cinderline20Runestones;
}
// Cinderline20 and its Runestones variant expand whole reels; the Tallreach pair single cells.
constexpr bool expandsWholeReels(G g) { return g == G::Cinderline20 || g == G::Cinderline20Runestones; }

enum class FreeSpinPopupKind { None, SymbolChoice, Plain };

// Which pop-up a game shows: FreeSpinPopup (symbol choice) for the expanding-symbol games,
// FreeSpinPopupFlintSpray for the other six free-spin games, none for the remaining eight.
constexpr FreeSpinPopupKind popupKind(G g) {
  switch (g) {
    case G::JadeCodex:
    case G::MageLedger:
      return FreeSpinPopupKind::SymbolChoice;
    case G::FlintSpray:
    case G::DuneDawn:
    case G::OmnipathFruits:
    case G::OmnipathFruitsTwo:
    case G::SunGaze:
    case G::SunGazeTwo:
    case G::TwinEdge20:
    case G::TwinEdgeAntler20:
      return FreeSpinPopupKind::Plain;
    default:
      return FreeSpinPopupKind::None;
  }
}
constexpr bool isFreeSpinGame(G g) { return popupKind(g) != FreeSpinPopupKind::None; }

// The pop-up texts; "" for a game without free-spin pop-ups.
std::string_view triggerText(G g);
std::string_view extraText(G g);
// "You have won : " followed by the series total in "{0:n0}".
std::string lastFreeSpinText(std::int64_t totalFreeSpinsMoneyWon);
// "You have (" n " ) free spins left. "
std::string continueText(std::int32_t freeSpinsLeft);

}  // namespace freespins
