// The sheet reader and the cell parsing on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SlotFunc/Sheet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const SlotFunc::Sheet& sheet : {SlotFunc::parseSheetText(text), SlotFunc::parseSheetLines(text)}) {
        if (sheet.empty()) __builtin_trap();  // there is always the row of absent cells
        for (const auto& row : sheet) {
            for (const auto& cell : row) {
                (void)SlotFunc::parseInt32OrZero(cell);
                if (cell) {
                    (void)SlotFunc::trimSymbolName(*cell);
                    (void)SlotFunc::trimWhiteSpace(*cell);
                }
            }
        }
    }
    return 0;
}
