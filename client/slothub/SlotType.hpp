// The eighteen slot games of the shared slot scene. The value is part of the game's identity in
// code (controllers declare it, the reel builder branches on it); the text is the enumerator's name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct SlotType {
    enum class Name : std::int32_t {
        JadeCodex = 0,
        FlintSpray = 1,
        ZenithFlame = 2,
        MageLedger = 3,
        DuneDawn = 4,
        RangerPlay = 5,
        OmnipathFruits = 6,
        OmnipathFruitsTwo = 7,
        SunGaze = 8,
        SunGazeTwo = 9,
        Cinderline20 = 10,
        CinderlineTallreach20 = 11,
        TwinEdge20 = 12,
        CinderlineTallreachTrident20 = 13,
        Cinderline20Runestones = 14,
        TwinEdgeAntler20 = 15,
        ZenithFlame27 = 16,
        ZenithFlame27_2 = 17,
    };
    static constexpr int kCount = 18;

    static constexpr std::array<std::string_view, kCount> kNames{
        "JadeCodex",    "FlintSpray",   "ZenithFlame",           "MageLedger",
        "DuneDawn",     "RangerPlay",   "OmnipathFruits",        "OmnipathFruitsTwo",
        "SunGaze",      "SunGazeTwo",   "Cinderline20",          "CinderlineTallreach20",
        "TwinEdge20",   "CinderlineTallreachTrident20",          "Cinderline20Runestones",
        "TwinEdgeAntler20", "ZenithFlame27", "ZenithFlame27_2"};

    static constexpr std::string_view toString(Name n) { return kNames[static_cast<std::size_t>(n)]; }
    static constexpr std::int32_t value(Name n) { return static_cast<std::int32_t>(n); }
    static constexpr std::optional<Name> fromValue(std::int32_t v) {
        if (v < 0 || v >= kCount) return std::nullopt;
        return static_cast<Name>(v);
    }

    // The groups several steps of the reel builder branch on.
    static constexpr bool isCinderline(Name n) {
        return n == Name::Cinderline20 || n == Name::CinderlineTallreach20 ||
               n == Name::CinderlineTallreachTrident20 || n == Name::Cinderline20Runestones;
    }
    static constexpr bool isExpandingSymbolGame(Name n) { return n == Name::JadeCodex || n == Name::MageLedger; }
    static constexpr bool isSunGaze(Name n) { return n == Name::SunGaze || n == Name::SunGazeTwo; }
    static constexpr bool isTriggerFlagGame(Name n) {
        return n == Name::ZenithFlame || n == Name::RangerPlay || n == Name::ZenithFlame27 ||
               n == Name::ZenithFlame27_2;
    }
};
