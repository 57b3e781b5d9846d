#pragma once
// Geometry and multipliers a per-game controller keeps for its presentation. The engine never
// reads this record: it takes the same values from the game's Summary sheet.
#include <cstdint>

namespace SlotFunc::models {

struct GameSettings {
    int32_t numberOfReels = 5;
    int32_t numberOfRows = 2;
    int32_t numberOfLines = 25;
    int32_t scaterMultiplier = 0;
    int32_t wildLineMultiplier = 0;
    int32_t freeGamesMultiplier = 0;
    int32_t maxScattersOnScreen = 0;
    int32_t numberOfFreeSpins = 0;

    int32_t pNumberOfReels() const { return numberOfReels; }
    void pNumberOfReels(int32_t value) { numberOfReels = value; }
    int32_t pNumberOfRows() const { return numberOfRows; }
    void pNumberOfRows(int32_t value) { numberOfRows = value; }
    void pNumberOfLines(int32_t value) { numberOfLines = value; }
    void pScaterMultiplier(int32_t value) { scaterMultiplier = value; }
    void pFreeGamesMultiplier(int32_t value) { freeGamesMultiplier = value; }
    void pMaxScattersOnScreen(int32_t value) { maxScattersOnScreen = value; }
    void pNumberOfFreeSpins(int32_t value) { numberOfFreeSpins = value; }
};

}  // namespace SlotFunc::models
