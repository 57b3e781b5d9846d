// What the client knows of each game beyond its engine settings (those come from the title table
// shared with the simulator, sim/Titles.hpp): the server's slot id and the tile picture, the
// object of the slot scene that carries the controller, the reel holder it plays on, the scene
// geometry of its reels and the texts of its free-spin pop-ups.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "slothub/SlotType.hpp"

namespace orv::sim {
struct TitleInfo;
}

enum class ReelHolder : std::uint8_t { Reels3x5, Reels3x3, Reels5x5Pyramid };

// Object names of the three reel holders in the slot scene.
constexpr std::string_view reelHolderName(ReelHolder h) {
    switch (h) {
        case ReelHolder::Reels3x5: return "reelsHolder3x5";
        case ReelHolder::Reels3x3: return "reelsHolder3x3";
        case ReelHolder::Reels5x5Pyramid: return "reelsHolder5x5_pyramid";
    }
    return "";
}

struct SlotCatalogEntry {
    SlotType::Name type;
    std::int32_t slotId;            // the server's id of the game, stored as SlotId
    std::int32_t picture;           // index into the lobby's game pictures
    std::string_view loadSlotField; // LoadSlot's field for the game object
    std::string_view objectName;    // the scene object carrying the controller
    std::string_view controller;    // controller class
    ReelHolder holder;
    // Scene data of the controller (overwrites its creation defaults).
    std::int32_t sceneRows;
    std::int32_t sceneReels;
    std::int32_t fakeSymbols;       // numberOfFakeSymbolsToLoad
    float cellWidth;
    float cellHeight;
    float cellScale;
    float speed;
    // Free-spin pop-up texts; empty for the games without free-spin pop-ups.
    std::string_view freeSpinsText;
    std::string_view extraFreeSpinsText;
    bool popupWithSymbols;          // FreeSpinPopup (symbol choice) rather than FreeSpinPopupFlintSpray
};

std::span<const SlotCatalogEntry> slotCatalog();
const SlotCatalogEntry& catalogEntry(SlotType::Name type);
// The game of a server slot id; empty for ids without a game in the slot scene (e.g. 2, 13, 23).
const SlotCatalogEntry* catalogEntryForSlotId(std::int32_t slotId);
// The engine settings row of the game (the shared title table).
const orv::sim::TitleInfo& titleInfo(SlotType::Name type);
