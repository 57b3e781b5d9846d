/*
 * Turns a game's Symbols, Paytable and Summary sheets into the rows a paytable screen draws, with
 * pays in coins at a given bet. PaytableReels::find supplies the engine that read() takes its
 * sheets from, along with the pictures and the title. read() fills a local result and throws at
 * the first bad pay cell, so a caller gets a whole table or none. The small static functions word
 * the lines and size the grid.
 */
#include "play/PaytableData.hpp"

#include <cmath>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/Sheet.hpp"
#include "format/NumberFormat.hpp"
#include "net/records/TextNumbers.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "slot/ReelsGenerationHelper.hpp"

namespace {

const SlotFunc::SheetCell* cellAt(const SlotFunc::Sheet& sheet, std::size_t row, std::size_t cell) {
  // Rows may differ in length and a cell may be absent, so both cases give null, and trimmed()
  // turns that into empty text.
  if (row >= sheet.size() || cell >= sheet[row].size() || !sheet[row][cell]) return nullptr;
  return &sheet[row][cell];
}

std::string trimmed(const SlotFunc::SheetCell* cell) { return cell ? SlotFunc::trimWhiteSpace(**cell) : std::string(); }

}  // namespace

PaytableReels PaytableReels::find(rt::World& world) {
  PaytableReels r;
  rt::GameObject* camera = world.find("MainCamera");
  auto* reels = camera ? camera->getComponent<ReelsGenerationHelper>() : nullptr;
  if (reels == nullptr) return r;
  // The engine can be null even when the controller exists, so callers test `engine`. `pictures`
  // points into the controller and must not be used after it is gone.
  r.engine = reels->casinoFunc;
  r.pictures = &reels->symbolImages;
  r.title = reels->currentSlotType;
  return r;
}

rt::Sprite PaytableReels::picture(std::int64_t i) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (pictures == nullptr || i < 0 || static_cast<std::size_t>(i) >= pictures->size()) return {};
  return (*pictures)[static_cast<std::size_t>(i)];
}

std::string PaytableData::classNameOf(const std::string& classText) {
  if (classText == "Scatter") return "Scatter";
  if (classText == "Wild") return "Wild";
  if (classText == "WildScatter") return "Wild & Scatter";
  return {};
}

std::string PaytableData::payLine(std::int32_t count, std::int64_t coins) {
  return std::to_string(count) + " - " + NumberFormat::n0(coins);
}

std::int32_t PaytableData::regularRows(std::int32_t numberOfSymbols, std::int32_t specialCount) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(numberOfSymbols - specialCount) * 0.5));
}

float PaytableData::gridHeight(std::int32_t numberOfSymbols, std::int32_t specialCount) {
  // With 10 symbols, 2 of them special, this is 4 rows x 170 plus 2 x 230 = 1140.
  float h = static_cast<float>(regularRows(numberOfSymbols, specialCount)) * 170.0f;
  if (specialCount > 0) h += static_cast<float>(specialCount) * 230.0f;
  return h;
}

PaytableData PaytableData::read(SlotFunc::CasinoFunc& engine, std::int64_t bet) {
  const SlotFunc::Sheet symbols = engine.getDataFromCSVToArr("Symbols");
  const SlotFunc::Sheet paytable = engine.getDataFromCSVToArr("Paytable");
  const SlotFunc::Sheet summary = engine.getDataFromCSVToArr("Summary");
  PaytableData d;
  d.extraText = summary.size() > 10 ? trimmed(cellAt(summary, 10, 0)) : std::string();
  d.numberOfSymbols = textnum::toInt32(trimmed(cellAt(summary, 3, 0)));
  // Whole-number division: a bet of 125 counts as 12, and a bet below 10 makes all pays 0 coins.
  const std::int64_t lineBet = bet / 10;
  // The index is unsigned, so it is tested before it is lowered: the loop ends after row 0 and
  // does not run for an empty sheet.
  for (std::size_t i = symbols.size(); i-- > 0;) {
    // Skipped before the Paytable test, so a blank symbol row needs no pays.
    if (trimmed(cellAt(symbols, i, 0)).empty()) continue;
    PaytableSymbol s;
    s.index = static_cast<std::int64_t>(i);
    s.classText = trimmed(cellAt(symbols, i, 1));
    s.className = classNameOf(s.classText);
    s.special = !s.className.empty();
    // The two sheets are matched by row number: symbol row i takes its pays from Paytable row i.
    if (i >= paytable.size() || paytable[i].empty() || !paytable[i][0]) {
      throw PaytableError("Paytable row " + std::to_string(i) + ": no pays for the symbol \"" +
                          trimmed(cellAt(symbols, i, 0)) + "\"");
    }
    const std::size_t n = paytable[i].size();
    // With the six cells 500, 100, 20, 0, 0, 0 and a bet of 50, the factor is 5 and the lines are
    // 5 for 2500, 4 for 500 and 3 for 100 coins.
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const SlotFunc::SheetCell* cell = cellAt(paytable, i, k);
      const std::string text = trimmed(cell);
      // An absent cell is not taken as "0"; it goes on to the error below.
      if (cell && text == "0") continue;
      const auto value = textnum::parseInt64(text);
      if (!cell || !value) {
        throw PaytableError("Paytable row " + std::to_string(i) + " cell " + std::to_string(k) + ": \"" +
                            (cell ? **cell : std::string("<absent>")) + "\" is not a whole number");
      }
      std::int64_t coins = 0;
      // Checked multiplication: a product beyond 64 bits throws here and never shows up as a
      // wrapped amount.
      if (__builtin_mul_overflow(*value, lineBet, &coins)) {
        throw PaytableError("Paytable row " + std::to_string(i) + " cell " + std::to_string(k) + ": " + text +
                            " coins at the bet " + std::to_string(bet) + " are beyond the largest amount");
      }
      s.pays.emplace_back(static_cast<std::int32_t>(n - 1 - k), coins);
    }
    d.symbols.push_back(std::move(s));
  }
  return d;
}
