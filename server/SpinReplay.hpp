// SpinReplay: plays a reported spin again on the server. For every slot title it keeps an engine
// set up from the title's sheets exactly as the title's controller sets it up on the client, and
// for one report it finds the reel stops (and, for the titles whose base game shapes the outcome,
// the shaping draw) under which the engine shows the reported window, plays that game with the
// series state the server holds, and returns what the engine paid: the win, the free games owed
// after it, and whether the window could be shown at all.
//
// What a report can claim is therefore limited to a window the strips can show; the win, the free
// games and the series' special symbol follow from the engine. The expanding symbol of the
// JadeCodex and MageLedger free games is drawn on the device when a series starts and cannot be
// recomputed: replay() only checks that it is a symbol the choice can give (not a scatter or a
// wild) and the server keeps it for the whole series.
//
// replay() is thread-safe (one engine per title, used under that title's lock) and allocates
// nothing per call beyond the parsed window. A title whose sheets do not load has no engine; its
// spins are refused (available() is false, missingReason() says why).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace orvanta::server {

struct SeriesState {
    std::int32_t freeGamesOwed = 0;     // free games the server still owes (0: a base game)
    std::int64_t expandingSymbol = -1;  // the series' expanding symbol, -1 when none
};

struct ReplayedSpin {
    enum class Verdict { Played, BadWindow, NotOnStrips, BadSymbol, NoEngine };
    Verdict verdict = Verdict::NoEngine;
    std::string why;                    // for the log, when not Played
    std::int64_t win = 0;               // coins the engine paid for this game
    std::int32_t freeGamesLeft = 0;     // free games owed after this game
    bool startsSeries = false;          // a base game that awarded free games
    std::int64_t expandingSymbol = -1;  // the series' symbol after this game (-1: none)
    bool played() const { return verdict == Verdict::Played; }
};

class SpinReplay {
public:
    // Sets up the engine of every slot title from <assetsRoot>/GameSettings/ and logs a line for
    // each title that has none.
    static std::shared_ptr<SpinReplay> load(const std::string& assetsRoot);
    ~SpinReplay();

    bool available(std::int32_t slotId) const;
    std::string missingReason(std::int32_t slotId) const;
    // Whether the title's free games pay an expanding symbol chosen on the device.
    bool hasExpandingSymbol(std::int32_t slotId) const;

    // Plays the game whose window `extrasData` reports (the strip positions shown, one array per
    // reel, top row first) at `bet` coins. `reportedSymbol` is the report's free-spin data, read
    // only for the expanding-symbol titles when the game starts a series.
    ReplayedSpin replay(std::int32_t slotId, std::int64_t bet, std::string_view extrasData,
                        const SeriesState& series, std::string_view reportedSymbol) const;

    struct Title;

private:
    SpinReplay();
    std::map<std::int32_t, std::unique_ptr<Title>> titles_;
    std::map<std::int32_t, std::string> missing_;
};

}  // namespace orvanta::server
