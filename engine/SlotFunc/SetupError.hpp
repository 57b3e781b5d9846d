#pragma once
// The one error type of game set-up. SetupGame throws it for a missing sheet, a Summary of fewer
// than ten rows, an empty strip sheet name, a Symbols or Paytable row with too few cells, and the
// other malformed definitions listed in CasinoFunc.hpp. The engine stays exactly as it was before
// the failed call (a never set-up engine stays unusable: isSetUp() is false).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace SlotFunc {

class SetupError : public std::runtime_error {
public:
    SetupError(std::string sheet, int32_t row, std::string reason);

    // Name of the sheet (or of the setting) at fault.
    const std::string& sheet() const noexcept { return sheet_; }
    // Row of the sheet at fault, counted from 0; -1 when no single row is at fault.
    int32_t row() const noexcept { return row_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string sheet_;
    int32_t row_;
    std::string reason_;
};

// A text handed to the engine that does not read as the number it must be (setSpecialData).
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace SlotFunc
