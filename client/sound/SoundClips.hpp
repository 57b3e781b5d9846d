// The names of every sound the client plays. A clip name is also its file name: the build's
// sound generator (SoundGen.cpp) writes "<name>.wav" for each entry of allClips() into the
// sounds folder, and SdlAudioBackend plays that file when a screen asks for the name.
// Header only and free of other headers so that the generator shares the list.
#pragma once

#include <string_view>

namespace sounds {

// Slot screen (scene AudioSources of "SlotAudio" and of the free-spin animation objects).
inline constexpr std::string_view kReelStop = "slot_reelStop";                 // each reel as it stops
inline constexpr std::string_view kLineShow = "slot_lineShow";                 // each winning line shown
inline constexpr std::string_view kFreeSpinsSymbolPop = "slot_freeSpinsSymbolPop";
inline constexpr std::string_view kFreeSpinsMoveSymbol = "freeSpinsMoveSymbol";
// Played by GameSounds on the slot screen's signals.
inline constexpr std::string_view kSpinStart = "slot_spinStart";               // the reels start
inline constexpr std::string_view kSpinEnd = "slot_spinEnd";                   // the last reel has stopped
inline constexpr std::string_view kReelsSpin = "slot_reelsSpin";               // loops while the reels turn
inline constexpr std::string_view kAnticipation = "slot_anticipation";         // a reel waits for a scatter
inline constexpr std::string_view kFreeSpinsTrigger = "slot_freeSpinsTrigger";
inline constexpr std::string_view kCountUp = "win_countUp";                    // loops while a win counts up
inline constexpr std::string_view kWinBig = "win_big";                         // the three big-win classes
inline constexpr std::string_view kWinMega = "win_mega";
inline constexpr std::string_view kWinSuper = "win_super";
inline constexpr std::string_view kLevelUp = "level_up";
inline constexpr std::string_view kCoinsCollect = "coins_collect";             // coins collected into the balance
inline constexpr std::string_view kButtonClick = "ui_click";                   // any button
// The lobby's bonus wheel and the roulette table.
inline constexpr std::string_view kWheelTick = "bonus_wheelTick";              // a segment passing the pointer
inline constexpr std::string_view kWheelWin = "bonus_wheelWin";                // the wheel stopped on a prize
inline constexpr std::string_view kBallRoll = "roulette_ballRoll";             // loops while the ball runs
inline constexpr std::string_view kBallDrop = "roulette_ballDrop";             // the ball falls into a pocket

inline constexpr std::string_view kAllClips[] = {
    kReelStop, kLineShow, kFreeSpinsSymbolPop, kFreeSpinsMoveSymbol, kSpinStart, kSpinEnd, kReelsSpin, kAnticipation,
    kFreeSpinsTrigger, kCountUp, kWinBig, kWinMega, kWinSuper, kLevelUp, kCoinsCollect, kButtonClick,
    kWheelTick, kWheelWin, kBallRoll, kBallDrop};

constexpr bool isKnownClip(std::string_view name) {
    for (std::string_view c : kAllClips)
        if (c == name) return true;
    return false;
}

}  // namespace sounds
