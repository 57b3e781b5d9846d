#include "server/Titles.hpp"

#include <array>

namespace orvanta::server {

namespace {

using F = GameFlag;

// Lobby order is the order of this table.
constexpr std::array<Title, 19> kTitles{{
    {1, "JadeCodex", F::JadeCodex, "JadeCSV", 10, false, false, false, false, 1, "EXPANDING", 10},
    {3, "FlintSpray", F::FlintSpray, "FlintSprayCSV", 10, false, false, true, false, 1,
     "MULTIPLIER", 15},
    {4, "ZenithFlame", F::ZenithFlame, "ZenithFlameCSV", 10, false, true, true, false, 2,
     "CLASSIC", 0},
    {5, "DuneDawn", F::DuneDawn, "DuneDawnCSV", 10, false, false, false, false, 3, "MULTIPLIER",
     15},
    {6, "MageLedger", F::MageLedger, "MageLedgerCSV", 10, false, false, false, false, 4,
     "EXPANDING", 10},
    {7, "RangerPlay", F::RangerPlay, "RangerPlayCSV", 10, false, true, true, false, 5, "CLASSIC",
     0},
    {8, "OmnipathFruits", F::OmnipathFruits, "OmnipathFruitsCSV", 10, true, false, true, false, 6,
     "ALL WAYS", 5},
    {9, "SunGaze", F::SunGaze, "SunGazeCSV", 10, true, false, false, true, 8, "PYRAMID", 3},
    {10, "OmnipathFruitsTwo", F::OmnipathFruitsTwo, "OmnipathFruitsTwoCSV", 10, true, false, true,
     false, 10, "ALL WAYS", 5},
    {11, "SunGazeTwo", F::SunGazeTwo, "SunGazeTwoCSV", 10, true, false, false, true, 12,
     "PYRAMID", 3},
    {12, "Cinderline20", F::Cinderline, "Cinderline20CSV", 20, false, true, false, false, 14,
     "WILD REELS", 0},
    {14, "CinderlineTallreach20", F::CinderlineTallreach, "CinderlineTallreach20CSV", 20, false,
     true, false, false, 16, "WILD BLOCK", 0},
    {15, "TwinEdge20", F::TwinEdgeScatterGame, "TwinEdgeCSV", 20, false, false, false, false, 18,
     "BOTH WAYS", 10},
    {16, "CinderlineTallreachTrident20", F::CinderlineTallreachTrident,
     "CinderlineTallreach20TridentCSV", 20, false, true, false, false, 20, "WILD BLOCK", 0},
    {17, "CinderlineRunestones20", F::CinderlineRunestones, "Cinderline20RunestonesCSV", 20,
     false, true, false, false, 22, "WILD REELS", 0},
    {18, "TwinEdgeAntler20", F::TwinEdgeScatterGameAntler, "TwinEdgeAntlerCSV", 20, false, false,
     false, false, 24, "BOTH WAYS", 10},
    {19, "ZenithFlame27", F::ZenithFlame27, "ZenithFlame27CSV", 27, false, true, true, false, 26,
     "CLASSIC 27", 0},
    {20, "ZenithFlame27_2", F::RangerPlay27, "RangerPlay27CSV", 27, false, true, true, false, 28,
     "CLASSIC 27", 0},
    {kRouletteId, "Roulette", F::None, "", 0, false, true, true, false, 1, "ROULETTE", 0},
}};

}  // namespace

std::string Title::gameLines() const {
    if (allLines) return "omnipath";
    return std::to_string(lines);
}

std::span<const Title> allTitles() { return kTitles; }

const Title* findTitle(std::int32_t id) {
    for (const auto& t : kTitles)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace orvanta::server
