#include "server/Titles.hpp"

#include <array>

#include "sim/Titles.hpp"

namespace orvanta::server {

namespace {

// Lobby order is the order of this table. Return and volatility: docs/GAMES.md (a retune of the
// sheets changes both; tests/server/ReturnWatchTest.cpp compares them).
constexpr std::array<Title, 19> kTitles{{
    {1, "JadeCodex", "JadeCodex", 10, 1, "EXPANDING", 10, 0.9573, 6.41},
    {3, "FlintSpray", "FlintSpray", 10, 1, "MULTIPLIER", 15, 0.9576, 4.68},
    {4, "ZenithFlame", "ZenithFlame", 10, 2, "CLASSIC", 0, 0.9521, 6.14},
    {5, "DuneDawn", "DuneDawn", 10, 3, "MULTIPLIER", 15, 0.9580, 4.71},
    {6, "MageLedger", "MageLedger", 10, 4, "EXPANDING", 10, 0.9540, 6.82},
    {7, "RangerPlay", "RangerPlay", 10, 5, "CLASSIC", 0, 0.9550, 6.07},
    {8, "OmnipathFruits", "OmnipathFruits", 10, 6, "ALL WAYS", 5, 0.9554, 2.29},
    {9, "SunGaze", "SunGaze", 10, 8, "PYRAMID", 3, 0.9582, 4.11},
    {10, "OmnipathFruitsTwo", "OmnipathFruitsTwo", 10, 10, "ALL WAYS", 5, 0.9519, 2.51},
    {11, "SunGazeTwo", "SunGazeTwo", 10, 12, "PYRAMID", 3, 0.9595, 4.33},
    {12, "Cinderline20", "Cinderline20", 20, 14, "WILD REELS", 0, 0.9565, 3.47},
    {14, "CinderlineTallreach20", "CinderlineTallreach20", 20, 16, "WILD BLOCK", 0, 0.9563, 5.39},
    {15, "TwinEdge20", "TwinEdge20", 20, 18, "BOTH WAYS", 10, 0.9550, 3.03},
    {16, "CinderlineTallreachTrident20", "CinderlineTallreachTrident20", 20, 20, "WILD BLOCK", 0, 0.9567, 4.77},
    {17, "CinderlineRunestones20", "Cinderline20Runestones", 20, 22, "WILD REELS", 0, 0.9577, 3.94},
    {18, "TwinEdgeAntler20", "TwinEdgeAntler20", 20, 24, "BOTH WAYS", 10, 0.9548, 2.91},
    {19, "ZenithFlame27", "ZenithFlame27", 27, 26, "CLASSIC 27", 0, 0.9558, 5.98},
    {20, "ZenithFlame27_2", "ZenithFlame27_2", 27, 28, "CLASSIC 27", 0, 0.9563, 6.23},
    {kRouletteId, "Roulette", "", 0, 1, "ROULETTE", 0, 0, 0},
}};

}  // namespace

const orv::sim::TitleInfo* Title::engine() const {
    return isSlot() ? orv::sim::findTitle(slotType) : nullptr;
}

bool Title::allLines() const {
    const auto* e = engine();
    return e && e->allLines;
}

bool Title::freeOff() const {
    const auto* e = engine();
    return !e || e->freeOff;
}

std::string Title::gameLines() const {
    if (allLines()) return "omnipath";
    return std::to_string(lines);
}

std::span<const Title> allTitles() { return kTitles; }

const Title* findTitle(std::int32_t id) {
    for (const auto& t : kTitles)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace orvanta::server
