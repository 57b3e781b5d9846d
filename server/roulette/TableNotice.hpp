// TableNotice: what the server processes of one table tell one another through the database's
// notifications (RouletteService on PostgreSQL), as short texts well under the 8,000-byte limit
// of a notification:
//
//   "R ROUND PHASE LENGTH_MS ELAPSED_MS NUMBER SEED SEED H,H,..."  the holder's round, at every
//       phase change (and when asked): round id, phase 1..3, the phase's length and the time
//       since it began, the winning number (-1 in phase 1), the seeds, WinHistory (may be empty)
//   "P PROCESS COUNT"   a process's players at the table (when it changes, and every few seconds)
//   "S"                 a process that (re)connected asks the holder for the round under way
//
// The bettors are not in the notice: every process reads them from the round's rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::server::roulette {

inline constexpr const char* kTableChannel = "orvanta_roulette";

struct RoundRecord {
  std::int64_t roundId = 0;
  std::int32_t phase = 1;
  std::int64_t lengthMs = 0;
  std::int64_t elapsedMs = 0;
  std::int32_t number = -1;
  std::array<std::int32_t, 2> seeds{0, 0};
  std::vector<std::int32_t> history;
};

struct TableNotice {
  enum class Kind { Round, Players, Sync };
  Kind kind = Kind::Sync;
  RoundRecord round;          // Round
  std::uint64_t process = 0;  // Players
  std::int32_t players = 0;   // Players
};

std::string roundNotice(const RoundRecord& round);
std::string playersNotice(std::uint64_t process, std::int32_t players);
std::string syncNotice();
// Nothing for a text that is none of the three (a notice of a later version, say).
std::optional<TableNotice> parseTableNotice(std::string_view text);

}  // namespace orvanta::server::roulette
