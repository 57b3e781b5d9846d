// Titles: the games the server offers in the lobby, by the slot ids the client knows. Each slot
// title names the engine title it runs (its row in sim/Titles.hpp, the table the client's
// controllers and the simulator read too), its lines as shown on the tile ("omnipath" for all-ways
// titles), its unlock level, its type label, the free games one trigger awards (0 for titles
// without free games), and its measured return and volatility.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orv::sim {
struct TitleInfo;
}

namespace orvanta::server {

struct Title {
    std::int32_t id;
    std::string_view name;
    // The engine title it plays (a `SlotType.Name` of the shared title table, which holds its game
    // flag, sheet folder and the engine settings its controller makes); empty for the roulette tile.
    std::string_view slotType;
    std::int32_t lines;       // paylines (the all-ways titles keep their nominal count)
    std::int32_t unlockLevel;
    std::string_view types;
    std::int32_t freeGamesPerTrigger;
    // The title's exact player return (coins won per coin bet, the base game and its free games)
    // and the standard deviation of one paid round's win in bets, as docs/GAMES.md states them
    // (./dev games); the return watch compares players against them.
    double playerReturn;
    double volatility;

    bool isSlot() const { return !slotType.empty(); }
    // The engine title's row; nullptr for the roulette tile.
    const orv::sim::TitleInfo* engine() const;
    bool allLines() const;  // all-ways evaluation: game_lines "omnipath"
    bool freeOff() const;
    std::string gameLines() const;
};

inline constexpr std::int32_t kRouletteId = 23;

std::span<const Title> allTitles();
const Title* findTitle(std::int32_t id);

}  // namespace orvanta::server
