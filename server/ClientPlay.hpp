// ClientPlay: plays one slot title the way the slot client does and writes the spin report the
// client sends for each game (bet, the engine's win, free games left, the window as extras_data,
// the series' special data as free_spins_data). The load generator and the server's tests use it
// to send honest spins; tests change a report afterwards to forge one.
//
// Everything is seeded: the same seed gives the same games, including the expanding symbol the
// client draws when a series starts.
#pragma once

#include "net/records/Requests.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace SlotFunc {
class CasinoFunc;
}

namespace orvanta::server {

struct Title;

class ClientPlay {
public:
    // Sets the title's engine up from <assetsRoot>/GameSettings/; throws SetupError when the
    // sheets do not load.
    ClientPlay(const Title& title, const std::string& assetsRoot, std::uint32_t seed);
    ~ClientPlay();

    // Plays the next game at `bet` (a series keeps the bet it started with) and returns its
    // report; `buy` forces scatters as the buy button does (a base game only).
    SpinRequest next(std::int64_t bet, bool buy = false);
    // Free games still owed after the last game.
    std::int32_t freeGamesLeft() const;
    const Title& title() const { return title_; }
    SlotFunc::CasinoFunc& engine() { return *engine_; }

private:
    std::string specialData() const;
    const Title& title_;
    std::unique_ptr<SlotFunc::CasinoFunc> engine_;
    std::int64_t seriesBet_ = 0;
};

}  // namespace orvanta::server
