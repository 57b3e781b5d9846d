// What both paytable screens show, read from a game's definition sheets through the engine's
// sheet reader: per symbol (from the last Symbols row to the first, rows without a name skipped)
// its index, class name ("Wild", "Scatter", "Wild & Scatter" or nothing) and pay lines at a bet,
// plus the Summary's extra text (row 10, empty when the sheet is shorter) and symbol count (row 3).
//
// Pay lines of Paytable row i with n cells: cells 0 .. n-2, labelled n-1 down to 1; a cell that
// is the text "0" gives no line; any other cell must be a 64-bit integer and pays it times
// (bet / 10). The last cell is never shown. A cell that is not an integer, or a symbol without a
// Paytable row, makes read() fail with a PaytableError naming the sheet, row and cell, so a
// screen can keep what it shows instead of showing half a table.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "slothub/HandleSlotDataModel.hpp"
#include "slothub/SlotType.hpp"

namespace SlotFunc {
class CasinoFunc;
}
namespace rt {
class World;
}

class PaytableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PaytableSymbol {
  std::int64_t index = 0;
  std::string classText;  // the Symbols class cell as written
  std::string className;  // as shown
  bool special = false;   // Wild, Scatter or WildScatter
  std::vector<std::pair<std::int32_t, std::int64_t>> pays;  // (count, coins), highest count first
};

// The reel controller of the slot screen ("MainCamera"'s ReelsGenerationHelper): its engine, its
// symbol pictures and the running title. Null engine when there is none.
struct PaytableReels {
  SlotFunc::CasinoFunc* engine = nullptr;
  const SymbolImages* pictures = nullptr;
  SlotType::Name title = SlotType::Name::JadeCodex;

  static PaytableReels find(rt::World& world);
  // Symbol i's picture, or an empty sprite.
  rt::Sprite picture(std::int64_t i) const;
};

struct PaytableData {
  std::vector<PaytableSymbol> symbols;  // from the last Symbols row to the first
  std::string extraText;
  std::int32_t numberOfSymbols = 0;  // Summary row 3, 0 when it does not parse

  // Throws PaytableError (and SlotFunc::SetupError for a missing sheet).
  static PaytableData read(SlotFunc::CasinoFunc& engine, std::int64_t bet);

  static std::string classNameOf(const std::string& classText);
  // "{0} - {1:n0}" per line.
  static std::string payLine(std::int32_t count, std::int64_t coins);
  // Rows of regular tiles: half the regular count, a half going to the even neighbour.
  static std::int32_t regularRows(std::int32_t numberOfSymbols, std::int32_t specialCount);
  // R x 170, plus specialCount x 230 when there is a special tile.
  static float gridHeight(std::int32_t numberOfSymbols, std::int32_t specialCount);
};
