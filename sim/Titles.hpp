#pragma once
// The eighteen titles as their slot controllers configure the engine: one row per `SlotType.Name`
// with the values fixed in each controller's code, plus the folder the engine reads its sheets from
// (chosen by the game flag). The simulator uses it to play a title exactly as the client does; the
// client and the tests read the same rows instead of repeating them.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace SlotFunc::models {
struct CasinoSettings;
}

namespace orv::sim {

struct TitleInfo {
    std::string_view name;          // SlotType.Name
    int32_t value;                  // SlotType.Name value, 0 .. 17
    std::string_view controller;    // controller class
    std::string_view gameName;      // pGameName
    std::string_view fileName;      // pFileName
    std::string_view flag;          // the CasinoSettings game flag field that is switched on
    std::string_view folder;        // sheet folder below the assets root, e.g. "GameSettings/JadeCSV/"
    bool freeOff;                   // pFreeOff
    std::optional<bool> wildsOff;   // pWildsOff, when the controller sets it
    bool allLines;                  // pAllLines (false when not set)
    bool reelsAreNotPerfect;        // pReelsAreNotPerfect (false when not set)
    int32_t lines;                  // GameSettings pNumberOfLines
    int32_t freeGamesMultiplier;    // GameSettings pFreeGamesMultiplier
    int32_t freeSpins;              // GameSettings pNumberOfFreeSpins; 0 when not set
    std::string_view sceneObject;   // object carrying the controller; "" when none is required
    bool freeSpinGame;              // shows the free-spin pop-ups
};

// Values every controller sets alike.
inline constexpr std::string_view kBaseReelsSheet = "BaseReels";
inline constexpr std::string_view kFreeReelsSheet = "FreeSpinsReels";
inline constexpr std::string_view kControllerGenerations = "2m";
inline constexpr std::string_view kControllerProgress = "1m";
inline constexpr int64_t kControllerBetInCoins = 10;

// All eighteen, in SlotType.Name order.
std::span<const TitleInfo> titles();
// The row of a SlotType.Name ("JadeCodex", "ZenithFlame27_2", ...); nullptr when unknown.
const TitleInfo* findTitle(std::string_view name);
// Sheet folder of a game flag field name ("jadeCodex" -> "GameSettings/JadeCSV/"); "" when the name
// is not one of the eighteen game flags.
std::string_view folderOfFlag(std::string_view flag);

// The game flag and extra flag field names of CasinoSettings that the simulator may switch on.
std::span<const std::string_view> gameFlagNames();
std::span<const std::string_view> extraFlagNames();

// Switches on the CasinoSettings flag field `name` (a game flag or an extra flag); false when the
// name is neither.
bool setFlag(SlotFunc::models::CasinoSettings& settings, std::string_view name);

// Fills `settings` as the title's controller does (common values, the title's flag, pFreeOff,
// pWildsOff, pAllLines, pReelsAreNotPerfect, sheet names, generations, progress, bet). The folder
// is left to the caller.
void applyTitle(SlotFunc::models::CasinoSettings& settings, const TitleInfo& title);

}  // namespace orv::sim
