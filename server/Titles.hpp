// Titles: the games the server offers in the lobby, by the slot ids the client knows. Each slot
// title names the engine game it runs (game flag and sheet folder below assets/GameSettings/),
// its lines as shown on the tile ("omnipath" for all-ways titles), its unlock level, its type
// label, and the free games one trigger awards (0 for titles without free games).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvanta::server {

// The engine game flag a title switches on (one per title).
enum class GameFlag {
    JadeCodex,
    FlintSpray,
    ZenithFlame,
    MageLedger,
    DuneDawn,
    RangerPlay,
    OmnipathFruits,
    OmnipathFruitsTwo,
    SunGaze,
    SunGazeTwo,
    Cinderline,
    CinderlineTallreach,
    TwinEdgeScatterGame,
    CinderlineTallreachTrident,
    CinderlineRunestones,
    TwinEdgeScatterGameAntler,
    ZenithFlame27,
    RangerPlay27,
    None,  // the roulette tile
};

struct Title {
    std::int32_t id;
    std::string_view name;
    GameFlag flag;
    std::string_view folder;  // sheet folder below GameSettings/ (empty for the roulette tile)
    std::int32_t lines;       // paylines (the all-ways titles keep their nominal count)
    bool allLines;            // all-ways evaluation: game_lines "omnipath"
    bool freeOff;
    bool wildsOff;
    bool reelsAreNotPerfect;
    std::int32_t unlockLevel;
    std::string_view types;
    std::int32_t freeGamesPerTrigger;

    bool isSlot() const { return flag != GameFlag::None; }
    std::string gameLines() const;
};

inline constexpr std::int32_t kRouletteId = 23;

std::span<const Title> allTitles();
const Title* findTitle(std::int32_t id);

}  // namespace orvanta::server
