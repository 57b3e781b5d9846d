/*
 * Cuts comma-separated text into rows of cells and reads single cells as integers or trimmed
 * names. Both parsers collect views of the lines and hand them to sheetFromLines, which copies the
 * cells, so a sheet does not depend on the text it came from. The set-up error's message and the
 * search for the assets folder are built here too.
 */
#include "SlotFunc/Sheet.hpp"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "SlotFunc/SetupError.hpp"

namespace SlotFunc {

// The base class is initialised before the members, so the message is complete before sheet and
// reason are moved from. A negative row leaves out the row part.
SetupError::SetupError(std::string sheet, int32_t row, std::string reason)
    : std::runtime_error("sheet '" + sheet + "'" + (row >= 0 ? " row " + std::to_string(row) : std::string()) +
                         ": " + reason),
      sheet_(std::move(sheet)),
      row_(row),
      reason_(std::move(reason)) {}

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isTrimSetChar(char c) { return c == '*' || c == ' ' || c == '\'' || c == '\n'; }

template <typename Pred>
std::string_view trimBy(std::string_view text, Pred pred) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && pred(text[begin])) ++begin;
    while (end > begin && pred(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

SheetRow splitCells(std::string_view line) {
    SheetRow row;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // The rest of the line is a cell even when empty: "a,,b" gives three cells, "a," two and
        // an empty line one.
        if (comma == std::string_view::npos) {
            row.emplace_back(std::string(line.substr(start)));
            return row;
        }
        row.emplace_back(std::string(line.substr(start, comma - start)));
        start = comma + 1;
    }
}

}  // namespace

Sheet sheetFromLines(const std::vector<std::string_view>& lines) {
    Sheet sheet;
    sheet.reserve(lines.size() + 1);
    for (std::string_view line : lines) sheet.push_back(splitCells(line));
    sheet.emplace_back(lines.size(), std::nullopt);
    return sheet;
}

Sheet parseSheetText(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return sheetFromLines(lines);
}

Sheet parseSheetLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        lines.push_back(text.substr(start, end - start));
        // Steps over the '\r' of a "\r\n" pair; otherwise the '\n' would count as a second
        // terminator and add an empty row.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return sheetFromLines(lines);
}

std::optional<int32_t> tryParseInt32(std::string_view text) {
    text = trimBy(text, isWhiteSpace);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // One more than INT32_MAX passes here to let "-2147483648" through; the range test after
        // the sign rejects the positive 2147483648.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t parseInt32OrZero(std::string_view text) { return tryParseInt32(text).value_or(0); }

int32_t parseInt32OrZero(const SheetCell& cell) { return cell ? parseInt32OrZero(std::string_view(*cell)) : 0; }

std::string trimSymbolName(std::string_view text) { return std::string(trimBy(text, isTrimSetChar)); }

std::string trimWhiteSpace(std::string_view text) { return std::string(trimBy(text, isWhiteSpace)); }

std::string findAssetsRoot() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec);
    // The added name "x" is removed again by the loop's first parent_path(), so the search starts
    // in the current folder itself.
    if (ec) dir = fs::current_path(ec) / "x";
    for (dir = dir.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        // An "assets" folder without game sheets (a build tree's generated files) is not it.
        const fs::path candidate = dir / "assets";
        if (fs::is_directory(candidate / "GameSettings", ec)) return candidate.string();
        // The root is its own parent, so without this stop the loop would not end.
        if (dir == dir.root_path()) break;
    }
    return {};
}

}  // namespace SlotFunc
