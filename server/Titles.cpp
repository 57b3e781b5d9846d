/*
 * Holds the fixed table of lobby games and answers questions about a row. What the table does not
 * store, such as all-ways play, is looked up in the engine's own title table through slotType.
 */
#include "server/Titles.hpp"

#include <array>

#include "sim/Titles.hpp"

namespace orvanta::server {

namespace {

// Lobby order is the order of this table. Return and volatility: docs/GAMES.md (a retune of the
// sheets changes both; tests/server/ReturnWatchTest.cpp compares them).
constexpr std::array<Title, 19> kTitles{{
    {1, "JadeCodex", "JadeCodex", 10, 1, "EXPANDING", 10, 0.95739, 6.41},
    {3, "FlintSpray", "FlintSpray", 10, 1, "MULTIPLIER", 15, 0.95848, 4.69},
    {4, "ZenithFlame", "ZenithFlame", 10, 2, "CLASSIC", 0, 0.95226, 6.13},
    {5, "DuneDawn", "DuneDawn", 10, 3, "MULTIPLIER", 15, 0.95855, 4.71},
    {6, "MageLedger", "MageLedger", 10, 4, "EXPANDING", 10, 0.95443, 6.81},
    {7, "RangerPlay", "RangerPlay", 10, 5, "CLASSIC", 0, 0.95501, 6.11},
    {8, "OmnipathFruits", "OmnipathFruits", 10, 6, "ALL WAYS", 5, 0.95528, 2.29},
    {9, "SunGaze", "SunGaze", 10, 8, "PYRAMID", 3, 0.95842, 4.12},
    {10, "OmnipathFruitsTwo", "OmnipathFruitsTwo", 10, 10, "ALL WAYS", 5, 0.95225, 2.51},
    {11, "SunGazeTwo", "SunGazeTwo", 10, 12, "PYRAMID", 3, 0.96009, 4.34},
    {12, "Cinderline20", "Cinderline20", 20, 14, "WILD REELS", 0, 0.95636, 3.47},
    {14, "CinderlineTallreach20", "CinderlineTallreach20", 20, 16, "WILD BLOCK", 0, 0.95637, 5.38},
    {15, "TwinEdge20", "TwinEdge20", 20, 18, "BOTH WAYS", 10, 0.95487, 3.03},
    {16, "CinderlineTallreachTrident20", "CinderlineTallreachTrident20", 20, 20, "WILD BLOCK", 0, 0.95671, 4.76},
    {17, "CinderlineRunestones20", "Cinderline20Runestones", 20, 22, "WILD REELS", 0, 0.95769, 3.93},
    {18, "TwinEdgeAntler20", "TwinEdgeAntler20", 20, 24, "BOTH WAYS", 10, 0.95496, 2.91},
    {19, "ZenithFlame27", "ZenithFlame27", 27, 26, "CLASSIC 27", 0, 0.95595, 6.08},
    {20, "ZenithFlame27_2", "ZenithFlame27_2", 27, 28, "CLASSIC 27", 0, 0.95688, 6.20},
    {kRouletteId, "Roulette", "", 0, 1, "ROULETTE", 0, 0, 0},
}};

}  // namespace

// The search goes by slotType, not name, and the two can differ: id 17 is named
// CinderlineRunestones20 but runs Cinderline20Runestones. The result is null for roulette and for
// a slotType the engine table lacks.
const orv::sim::TitleInfo* Title::engine() const {
    return isSlot() ? orv::sim::findTitle(slotType) : nullptr;
}

bool Title::allLines() const {
    const auto* e = engine();
    return e && e->allLines;
}

// Without an engine row this answers true, whereas allLines() answers false.
bool Title::freeOff() const {
    const auto* e = engine();
    return !e || e->freeOff;
}

// An all-ways title gives the word instead of its nominal 10 lines; ZenithFlame27 gives "27".
std::string Title::gameLines() const {
    if (allLines()) return "omnipath";
    return std::to_string(lines);
}

std::span<const Title> allTitles() { return kTitles; }

// The ids have gaps (no 2 or 13), so a row's position cannot be derived from its id. Returns null
// for an unknown id; the pointer otherwise stays valid for the life of the process.
const Title* findTitle(std::int32_t id) {
    for (const auto& t : kTitles)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace orvanta::server
