/*
 * Serves a fixed table of figures per title; find compares titles exactly, in row order, and gives
 * null for an unknown one.
 */
#include "play/TitleFigures.hpp"

#include <array>
#include <cstdio>

namespace {
// {title, exact player return %, volatility, hit frequency %} rows, generated from docs/GAMES.md.
constexpr TitleFigures kFigures[] = {
#include "TitleFiguresTable.inc"
};
}  // namespace

std::string TitleFigures::line() const {
  // Ratios become percentages here: 0.95739 * 100 prints as 95.74. snprintf cuts longer text to
  // fit buf.
  char buf[128];
  std::snprintf(buf, sizeof buf, "Player return %.2f%%   Volatility %.2f   Hit frequency %.2f%%", playerReturn * 100.0,
                volatility, hitFrequency * 100.0);
  return buf;
}

std::span<const TitleFigures> TitleFigures::all() { return kFigures; }

const TitleFigures* TitleFigures::find(std::string_view title) {
  for (const TitleFigures& f : kFigures)
    if (f.title == title) return &f;
  return nullptr;
}
