#pragma once
// The sheet reader and the tolerant cell parsing every sheet consumer shares.
//
// A sheet is rows of cells split at every comma: no quoting, no escaping, cells kept untrimmed.
// The result always holds one more row than the text has lines: that last row holds as many ABSENT
// cells (std::nullopt) as there are lines. Text cut at '\n' (resource form) leaves a trailing '\r'
// in each row's last cell and gives a row of one empty cell after a trailing line feed; lines read
// from a file (file form) lose their terminators ("\r\n", "\n" or "\r") and a final terminator
// adds no line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SlotFunc {

using SheetCell = std::optional<std::string>;
using SheetRow = std::vector<SheetCell>;
using Sheet = std::vector<SheetRow>;

// Resource form: the whole text, cut at each line feed.
Sheet parseSheetText(std::string_view text);
// File form: the text as read line by line.
Sheet parseSheetLines(std::string_view text);
// Rows and the extra absent row from already separated lines.
Sheet sheetFromLines(const std::vector<std::string_view>& lines);

// 32-bit signed integer with optional sign, leading and trailing white space tolerated; anything
// else (absent, empty, overflow, trailing text) gives std::nullopt.
std::optional<int32_t> tryParseInt32(std::string_view text);
// tryParseInt32 or 0.
int32_t parseInt32OrZero(const SheetCell& cell);
int32_t parseInt32OrZero(std::string_view text);
inline int32_t parseInt32OrZero(const std::string& text) { return parseInt32OrZero(std::string_view(text)); }
inline int32_t parseInt32OrZero(const char* text) { return parseInt32OrZero(std::string_view(text)); }

// Removes '*', ' ', '\'' and '\n' from both ends (not '\r', not '\t').
std::string trimSymbolName(std::string_view text);
// Removes white space (' ', '\t', '\n', '\v', '\f', '\r') from both ends.
std::string trimWhiteSpace(std::string_view text);

// The assets root: $ORVANTA_ASSETS when set and not empty, else the first "assets" folder with a
// GameSettings/ folder found beside the executable or in one of its parent folders; "" when none
// exists.
std::string findAssetsRoot();

}  // namespace SlotFunc
