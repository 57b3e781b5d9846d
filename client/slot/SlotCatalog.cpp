/*
 * Keeps one constant row per game with its ids, scene names, reel geometry and pop-up texts, and
 * hands rows out by game, by server slot id or as a whole. The table is fixed at compile time, so
 * references and pointers into it stay valid for the whole run. Access by game is a plain array
 * index, which ties the row order to the values of SlotType::Name. Engine settings take another
 * path: they are looked up by the game's name in the simulator's title table.
 */
#include "slot/SlotCatalog.hpp"

#include <array>
#include <stdexcept>

#include "sim/Titles.hpp"

namespace {

using N = SlotType::Name;
using H = ReelHolder;

// The spin counts are part of the text, so a changed freeSpins value in the title table does not
// reach them. Two games share each pair, for example JadeCodex and MageLedger, so an edit shows in
// both.
constexpr std::string_view kJadeFree = "10 Free Spins";
constexpr std::string_view kJadeExtra = "10 Extra free spins";
constexpr std::string_view kFlintFree = "15 Free Spins - x3 multiplier";
constexpr std::string_view kFlintExtra = "15 Extra free spins";
constexpr std::string_view kFruitsFree = "5 Free Spins - During free spins all symbols pay on any position.";
constexpr std::string_view kFruitsExtra = "5 Extra free spins";
constexpr std::string_view kSunFree = "3 Free Spins - Middle reel is full with wilds";
constexpr std::string_view kSunExtra = "3 Extra free spins";
constexpr std::string_view kTwinFree = "10 Free Spins - pays from both sides";
constexpr std::string_view kTwinExtra = "10 Extra free spins";

// Scene geometry: 3x5 cells 150 x 140, 3x3 cells 170 x 150, the pyramid 140 x 104 (integer
// heights keep the wrap line on the cell grid).
// clang-format off
constexpr std::array<SlotCatalogEntry, SlotType::kCount> kCatalog{{
    {N::JadeCodex, 1, 0, "Transmuter", "Transmuter", "SlotJadeCodexMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kJadeFree, kJadeExtra, true},
    {N::FlintSpray, 3, 1, "FlintSpray", "FlintSpray", "SlotFlintSprayMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kFlintFree, kFlintExtra, false},
    {N::ZenithFlame, 4, 2, "ZenithFlame", "ZenithFlame", "SlotZenithFlameMain", H::Reels3x3, 3, 3, 10, 170, 150, 1, 2000, {}, {}, false},
    {N::MageLedger, 6, 4, "MageLedger", "MageLedger", "SlotMageLedgerMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kJadeFree, kJadeExtra, true},
    {N::DuneDawn, 5, 3, "DuneDawn", "DuneDawn", "SlotDuneDawnMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kFlintFree, kFlintExtra, false},
    {N::RangerPlay, 7, 5, "RangerPlay", "RangerPlay", "SlotRangerPlayMain", H::Reels3x3, 3, 3, 10, 170, 150, 1, 2000, {}, {}, false},
    {N::OmnipathFruits, 8, 6, "OmnipathFruits", "OmnipathFruits", "SlotOmnipathFruitsMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kFruitsFree, kFruitsExtra, false},
    {N::OmnipathFruitsTwo, 10, 8, "OmnipathFruitsGlass", "OmnipathFruitsGlass", "SlotOmnipathFruitsGlassMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kFruitsFree, kFruitsExtra, false},
    {N::SunGaze, 9, 7, "SunGaze", "SunGaze", "SlotSunGazeMain", H::Reels5x5Pyramid, 5, 5, 12, 140, 104, 1, 2000, kSunFree, kSunExtra, false},
    {N::SunGazeTwo, 11, 9, "SunGazeTwo", "SunGazeTwo", "SlotSunGazeTwoMain", H::Reels5x5Pyramid, 5, 5, 12, 140, 104, 1, 2000, kSunFree, kSunExtra, false},
    {N::Cinderline20, 12, 10, "Cinderline20", "Cinderline20", "SlotCinderline20Main", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, {}, {}, false},
    {N::CinderlineTallreach20, 14, 11, "CinderlineTallreach20", "CinderlineTallreach20Mirage", "SlotCinderlineTallreach20Main", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, {}, {}, false},
    {N::TwinEdge20, 15, 12, "TwinEdge20", "TwinEdge20", "SlotTwinEdge20Main", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kTwinFree, kTwinExtra, false},
    {N::CinderlineTallreachTrident20, 16, 13, "CinderlineTallreachTrident20", "CinderlineTallreach20Trident", "SlotCinderlineTallreach20TridentMain", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, {}, {}, false},
    {N::Cinderline20Runestones, 17, 14, "Cinderline20Runestones", "Cinderline20Runestones", "SlotCinderlineRunestones20Main", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, {}, {}, false},
    {N::TwinEdgeAntler20, 18, 15, "TwinEdgeAntler20", "TwinEdgeAntler20", "SlotTwinEdgeAntler20Main", H::Reels3x5, 3, 5, 12, 150, 140, 1, 2000, kTwinFree, kTwinExtra, false},
    {N::ZenithFlame27, 19, 16, "ZenithFlame27", "ZenithFlame27", "SlotZenithFlame27Main", H::Reels3x3, 3, 3, 9, 170, 150, 1, 2000, {}, {}, false},
    {N::ZenithFlame27_2, 20, 17, "ZenithFlame27_2", "ZenithFlame27_2", "SlotZenithFlame27_2Main", H::Reels3x3, 3, 3, 9, 170, 150, 1, 2000, {}, {}, false},
}};
// clang-format on

}  // namespace

std::span<const SlotCatalogEntry> slotCatalog() { return kCatalog; }

// There is no range check, and row i must belong to the game whose enum value is i. The slot ids
// follow their own order: MageLedger's row has 6 and stands before DuneDawn's with 5.
const SlotCatalogEntry& catalogEntry(SlotType::Name type) { return kCatalog[static_cast<std::size_t>(type)]; }

// A linear search, because the server ids have gaps and are not in row order: 10 finds
// OmnipathFruitsTwo, while 13 runs through the table and gives nullptr.
const SlotCatalogEntry* catalogEntryForSlotId(std::int32_t slotId) {
    for (const auto& e : kCatalog)
        if (e.slotId == slotId) return &e;
    return nullptr;
}

// The key is the text from SlotType::toString, which must match the title table's own name for the
// game. A missing row means the two tables disagree, so it throws instead of returning null, and
// callers use the reference unchecked.
const orv::sim::TitleInfo& titleInfo(SlotType::Name type) {
    const orv::sim::TitleInfo* info = orv::sim::findTitle(SlotType::toString(type));
    if (info == nullptr) throw std::logic_error("no title row for " + std::string(SlotType::toString(type)));
    return *info;
}
