/*
 * Maps games to fixed dialog texts and builds the two texts that carry a number. Games with the
 * same wording share a case group, and a game outside the groups gets an empty text. The fixed
 * texts are views of string literals, so they stay valid for the whole run.
 */
#include "freespins/FreeSpinsGame.hpp"

#include "format/NumberFormat.hpp"

namespace freespins {

std::string_view triggerText(G g) {
  switch (g) {
    case G::JadeCodex:
    case G::MageLedger:
      return "10 Free Spins";
    case G::FlintSpray:
    case G::DuneDawn:
      return "15 Free Spins - x3 multiplier";
    case G::OmnipathFruits:
    case G::OmnipathFruitsTwo:
      return "5 Free Spins - During free spins all symbols pay on any position.";
    case G::SunGaze:
    case G::SunGazeTwo:
      return "3 Free Spins - Middle reel is full with wilds";
    case G::TwinEdge20:
    case G::TwinEdgeAntler20:
      return "10 Free Spins - pays from both sides";
    default:
      return "";
  }
}

// The groups are wider than in triggerText: only the count is named here, so the ten-spin games
// share one text.
std::string_view extraText(G g) {
  switch (g) {
    case G::JadeCodex:
    case G::MageLedger:
    case G::TwinEdge20:
    case G::TwinEdgeAntler20:
      return "10 Extra free spins";
    case G::FlintSpray:
    case G::DuneDawn:
      return "15 Extra free spins";
    case G::OmnipathFruits:
    case G::OmnipathFruitsTwo:
      return "5 Extra free spins";
    case G::SunGaze:
    case G::SunGazeTwo:
      return "3 Extra free spins";
    default:
      return "";
  }
}

std::string lastFreeSpinText(std::int64_t totalFreeSpinsMoneyWon) {
  return "You have won : " + NumberFormat::n0(totalFreeSpinsMoneyWon);
}

// For 7 the result is "You have (7 ) free spins left. ", including the space at the end.
std::string continueText(std::int32_t freeSpinsLeft) {
  return "You have (" + std::to_string(freeSpinsLeft) + " ) free spins left. ";
}

}  // namespace freespins
