// The published figures of each title, as docs/GAMES.md gives them (its figures table, written
// from the simulator's runs by tools/games_report.py): the exact player return, the volatility
// (standard deviation of a round's win, in bets) and the hit frequency. The build reads the table
// from docs/GAMES.md when it configures, so the paytable shows what the documentation publishes.
//   if (const TitleFigures* f = TitleFigures::find("JadeCodex")) text = f->line();
#pragma once

#include <span>
#include <string>
#include <string_view>

struct TitleFigures {
  std::string_view title;  // SlotType name
  double playerReturn;     // ratio, e.g. 0.95739
  double volatility;
  double hitFrequency;     // ratio

  // "Player return 95.74%   Volatility 6.41   Hit frequency 38.53%"
  std::string line() const;

  static std::span<const TitleFigures> all();
  static const TitleFigures* find(std::string_view title);
};
