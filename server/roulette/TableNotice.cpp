/*
 * Turns a table's round, player count and sync request into short texts and reads them back. The
 * field order written by roundNotice must match the order of the reads in parseTableNotice, since
 * the fields carry no labels. The parser picks the kind by the first letter, then consumes the
 * view from the front through next and gives nothing once a field fails.
 */
#include "server/roulette/TableNotice.hpp"

#include <charconv>

namespace orvanta::server::roulette {

namespace {
// Reads the next integer after spaces; false when there is none or it does not fit.
template <class Int>
bool next(std::string_view& text, Int& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}
}  // namespace

std::string roundNotice(const RoundRecord& r) {
  std::string s = "R " + std::to_string(r.roundId) + " " + std::to_string(r.phase) + " " + std::to_string(r.lengthMs) +
                  " " + std::to_string(r.elapsedMs) + " " + std::to_string(r.number) + " " +
                  std::to_string(r.seeds[0]) + " " + std::to_string(r.seeds[1]) + " ";
  // An empty history leaves the text ending in a space, which the parser skips before its list
  // loop; 7 and 12 give "7,12".
  for (std::size_t i = 0; i < r.history.size(); ++i) s += (i ? "," : "") + std::to_string(r.history[i]);
  return s;
}

std::string playersNotice(std::uint64_t process, std::int32_t players) {
  return "P " + std::to_string(process) + " " + std::to_string(players);
}

std::string syncNotice() { return "S"; }

std::optional<TableNotice> parseTableNotice(std::string_view text) {
  if (text.empty()) return std::nullopt;
  TableNotice n;
  const char kind = text.front();
  text.remove_prefix(1);
  // A sync must stand alone: "S 1" falls through to the last kind check and gives nothing.
  if (kind == 'S' && text.empty()) {
    n.kind = TableNotice::Kind::Sync;
    return n;
  }
  if (kind == 'P') {
    n.kind = TableNotice::Kind::Players;
    // from_chars takes no minus sign for the unsigned process, but the signed count needs its own
    // check.
    if (!next(text, n.process) || !next(text, n.players) || !text.empty() || n.players < 0) return std::nullopt;
    return n;
  }
  if (kind != 'R') return std::nullopt;
  n.kind = TableNotice::Kind::Round;
  RoundRecord& r = n.round;
  if (!next(text, r.roundId) || !next(text, r.phase) || !next(text, r.lengthMs) || !next(text, r.elapsedMs) ||
      !next(text, r.number) || !next(text, r.seeds[0]) || !next(text, r.seeds[1]))
    return std::nullopt;
  if (r.phase < 1 || r.phase > 3 || r.lengthMs < 0 || r.elapsedMs < 0) return std::nullopt;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty()) {
    std::int32_t number = 0;
    if (!next(text, number)) return std::nullopt;
    r.history.push_back(number);
    if (!text.empty()) {
      if (text.front() != ',') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  return n;
}

}  // namespace orvanta::server::roulette
