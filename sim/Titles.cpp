/*
 * Answers questions about the titles and their flags from constant tables, without reading files
 * or keeping mutable state. A title is found by its name, and its row carries the flag that
 * setFlag switches on; the same flag leads through folderOfFlag to the sheet folder, which equals
 * the folder in the title's row. The flag is therefore the key that joins the tables, and its
 * spelling has to agree in all of them. Lookups scan linearly and hand out pointers, spans and
 * views into static storage, so callers may keep them for the whole run. The tables are
 * compile-time constants, which makes them usable even during static initialisation.
 */
#include "sim/Titles.hpp"

#include <array>

namespace orv::sim {
namespace {

// Marks rows whose controller does not set pWildsOff. This differs from false: applyTitle skips
// the setting for an empty optional but writes an explicit false.
constexpr std::optional<bool> kUnset = std::nullopt;

// clang-format off
constexpr std::array<TitleInfo, 18> kTitles{{
    {"JadeCodex", 0, "SlotJadeCodexMain", "Jade", "game_Jade_099.xlsx", "jadeCodex", "GameSettings/JadeCSV/", false, kUnset, false, false, 10, 10, 10, "Transmuter", true},
    {"FlintSpray", 1, "SlotFlintSprayMain", "FlintSpray", "game_FlintSpray_000", "flintSpray", "GameSettings/FlintSprayCSV/", false, true, false, false, 10, 3, 15, "", true},
    {"ZenithFlame", 2, "SlotZenithFlameMain", "ZenithFlame", "game_ZenithFlame_000", "zenithFlame", "GameSettings/ZenithFlameCSV/", true, true, false, false, 10, 3, 0, "", false},
    {"MageLedger", 3, "SlotMageLedgerMain", "MageLedger", "game_MageLedger_000.xlsx", "mageLedger", "GameSettings/MageLedgerCSV/", false, kUnset, false, false, 10, 10, 10, "MageLedger", true},
    {"DuneDawn", 4, "SlotDuneDawnMain", "DuneDawn", "game_DuneDawn_000", "duneDawn", "GameSettings/DuneDawnCSV/", false, false, false, false, 10, 3, 15, "", true},
    {"RangerPlay", 5, "SlotRangerPlayMain", "RangerPlay", "game_RangerPlay_000", "rangerPlay", "GameSettings/RangerPlayCSV/", true, true, false, false, 10, 3, 0, "", false},
    {"OmnipathFruits", 6, "SlotOmnipathFruitsMain", "OmnipathFruits", "game_OmnipathFruits_000", "omnipathFruits", "GameSettings/OmnipathFruitsCSV/", false, true, true, false, 10, 1, 15, "", true},
    {"OmnipathFruitsTwo", 7, "SlotOmnipathFruitsGlassMain", "OmnipathFruitsTwo", "595.42game_OmnipathFruitsTwo_000", "omnipathFruitsTwo", "GameSettings/OmnipathFruitsTwoCSV/", false, true, true, false, 10, 1, 15, "", true},
    {"SunGaze", 8, "SlotSunGazeMain", "SunGaze", "2521.14game_SunGaze_000", "sunGaze", "GameSettings/SunGazeCSV/", false, false, true, true, 10, 1, 15, "SunGaze", true},
    {"SunGazeTwo", 9, "SlotSunGazeTwoMain", "SunGazeTwo", "2521.14game_SunGaze_000", "sunGazeTwo", "GameSettings/SunGazeTwoCSV/", false, false, true, true, 10, 1, 15, "SunGazeTwo", true},
    {"Cinderline20", 10, "SlotCinderline20Main", "Cinderline20", "game_Jade_099.xlsx", "cinderline", "GameSettings/Cinderline20CSV/", true, kUnset, false, false, 20, 1, 10, "Cinderline20", false},
    {"CinderlineTallreach20", 11, "SlotCinderlineTallreach20Main", "CinderlineTallreach20", "game_Jade_099.xlsx", "cinderlineTallreach", "GameSettings/CinderlineTallreach20CSV/", true, kUnset, false, false, 20, 1, 10, "CinderlineTallreach20Mirage", false},
    {"TwinEdge20", 12, "SlotTwinEdge20Main", "SlotTwinEdge20", "game_Jade_099.xlsx", "TwinEdgeScatterGame", "GameSettings/TwinEdgeCSV/", false, kUnset, false, false, 20, 1, 10, "", true},
    {"CinderlineTallreachTrident20", 13, "SlotCinderlineTallreach20TridentMain", "CinderlineTallreachTrident20", "game_Jade_099.xlsx", "cinderlineTallreachTrident", "GameSettings/CinderlineTallreach20TridentCSV/", true, kUnset, false, false, 20, 1, 10, "CinderlineTallreach20Trident", false},
    {"Cinderline20Runestones", 14, "SlotCinderlineRunestones20Main", "CinderlineRunestones20", "game_Jade_099.xlsx", "cinderlineRunestones", "GameSettings/Cinderline20RunestonesCSV/", true, kUnset, false, false, 20, 1, 10, "Cinderline20Runestones", false},
    {"TwinEdgeAntler20", 15, "SlotTwinEdgeAntler20Main", "TwinEdgeAntler20Main", "game_Jade_099.xlsx", "TwinEdgeScatterGameAntler", "GameSettings/TwinEdgeAntlerCSV/", false, kUnset, false, false, 20, 1, 10, "", true},
    {"ZenithFlame27", 16, "SlotZenithFlame27Main", "ZenithFlame27", "game_ZenithFlame_000", "zenithFlame27", "GameSettings/ZenithFlame27CSV/", true, true, false, false, 27, 3, 0, "", false},
    {"ZenithFlame27_2", 17, "SlotZenithFlame27_2Main", "ZenithFlame27_2", "game_ZenithFlame_000", "rangerPlay27", "GameSettings/RangerPlay27CSV/", true, true, false, false, 27, 3, 0, "", false},
}};
// clang-format on

// Game flags in the order the engine tries them for the resource folder.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kFlagFolders{{
    {"jadeCodex", "GameSettings/JadeCSV/"},
    {"flintSpray", "GameSettings/FlintSprayCSV/"},
    {"zenithFlame", "GameSettings/ZenithFlameCSV/"},
    {"mageLedger", "GameSettings/MageLedgerCSV/"},
    {"duneDawn", "GameSettings/DuneDawnCSV/"},
    {"rangerPlay", "GameSettings/RangerPlayCSV/"},
    {"rangerPlay27", "GameSettings/RangerPlay27CSV/"},
    {"zenithFlame27", "GameSettings/ZenithFlame27CSV/"},
    {"omnipathFruits", "GameSettings/OmnipathFruitsCSV/"},
    {"omnipathFruitsTwo", "GameSettings/OmnipathFruitsTwoCSV/"},
    {"sunGaze", "GameSettings/SunGazeCSV/"},
    {"sunGazeTwo", "GameSettings/SunGazeTwoCSV/"},
    {"cinderline", "GameSettings/Cinderline20CSV/"},
    {"cinderlineRunestones", "GameSettings/Cinderline20RunestonesCSV/"},
    {"cinderlineTallreach", "GameSettings/CinderlineTallreach20CSV/"},
    {"cinderlineTallreachTrident", "GameSettings/CinderlineTallreach20TridentCSV/"},
    {"TwinEdgeScatterGame", "GameSettings/TwinEdgeCSV/"},
    {"TwinEdgeScatterGameAntler", "GameSettings/TwinEdgeAntlerCSV/"},
}};

// The same eighteen names as in kFlagFolders, in another order: rangerPlay27 comes seventh there
// and thirteenth here. The array size is written out, so one name too many does not compile, but a
// raised size with no new name would silently leave an empty view at the end.
constexpr std::array<std::string_view, 18> kGameFlags{
    "jadeCodex", "flintSpray", "zenithFlame", "mageLedger", "duneDawn", "rangerPlay",
    "omnipathFruits", "omnipathFruitsTwo", "sunGaze", "sunGazeTwo", "cinderline", "cinderlineTallreach",
    "rangerPlay27", "TwinEdgeScatterGame", "TwinEdgeScatterGameAntler", "cinderlineTallreachTrident",
    "cinderlineRunestones", "zenithFlame27"};

// Flags that setFlag accepts but that no title row uses. They have no sheet folder either, so
// folderOfFlag returns an empty view for them.
constexpr std::array<std::string_view, 6> kExtraFlags{"cinderlineWilds", "fateAndFeralWilds", "gildedMaiden",
                                                      "helmSiege", "volleyFlash", "sparkComets"};

}  // namespace

// Row i holds the title with value i, from 0 to 17, so a title's value can serve as an index as
// long as new rows keep that order.
std::span<const TitleInfo> titles() { return kTitles; }

// Matches the whole name, case included, and looks at `name` only, not at gameName: "TwinEdge20"
// finds row 12, while that row's gameName "SlotTwinEdge20" gives nullptr.
const TitleInfo* findTitle(std::string_view name) {
    for (const auto& t : kTitles)
        if (t.name == name) return &t;
    // Callers must test for this before reading the row.
    return nullptr;
}

// Takes the flag, not the title name, and the two can differ: title ZenithFlame27_2 runs under the
// flag "rangerPlay27", which yields "GameSettings/RangerPlay27CSV/", while "zenithFlame27" yields
// the folder of title ZenithFlame27.
std::string_view folderOfFlag(std::string_view flag) {
    for (const auto& [f, folder] : kFlagFolders)
        if (f == flag) return folder;
    // An empty view is the only sign of an unknown flag, and extra flags such as "helmSiege" end
    // here too.
    return {};
}

std::span<const std::string_view> gameFlagNames() { return kGameFlags; }
std::span<const std::string_view> extraFlagNames() { return kExtraFlags; }

}  // namespace orv::sim
