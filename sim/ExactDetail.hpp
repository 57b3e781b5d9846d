#pragma once
// The pieces of the exact enumeration that the base game (Exact.cpp) and the free games
// (ExactFree.cpp) share: the scripted engines, the chains of windows a reel can show, the line pay
// classes and the walks over the reels. Internal to orv_sim.
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"
#include "sim/Exact.hpp"

namespace orv::sim::detail {

using SlotFunc::CasinoFunc;

// The engine's generator replaced by the stops of the combination being played.
class ScriptedStops : public SlotFunc::helper::MersenneTwister {
public:
    ScriptedStops() : MersenneTwister(0) {}
    std::vector<int32_t> stops;
    size_t next = 0;
    int32_t Next(int32_t maxValue) override {
        if (next >= stops.size()) throw std::logic_error("the enumerated game drew more stops than it has reels");
        const int32_t s = stops[next++];
        if (s > maxValue) throw std::logic_error("an enumerated stop lies beyond its strip");
        return s;
    }
};

// The shaping source fixed on the representative of a class.
class FixedDraw : public SlotFunc::helper::Random {
public:
    int32_t draw = 0;
    int32_t Next() override { return draw; }
    int32_t Next(int32_t) override { return draw; }
    int32_t Next(int32_t, int32_t) override { return draw; }
    double NextDouble() override { return 0.0; }
};

// One engine per thread, its generator replaced by scripted stops and its shaping source by a
// fixed draw.
struct Workers {
    std::vector<std::unique_ptr<CasinoFunc>> engines;
    std::vector<ScriptedStops*> scripts;
    std::vector<FixedDraw*> draws;
};

// Runs work(t) for t = 0 .. threads - 1, each on a thread of its own (0 on this one), and rethrows
// the first failure.
template <class Work>
void onThreads(size_t threads, Work&& work) {
    std::vector<std::exception_ptr> errors(std::max<size_t>(threads, 1));
    const auto guarded = [&](size_t t) {
        try {
            work(t);
        } catch (...) {
            errors[t] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(guarded, t);
    guarded(0);
    for (auto& th : pool) th.join();
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
}

// How the evaluation view grows wilds out of the shaped screen (the engine's
// getViewWithSymbolModifications): not at all, over the whole reel (down to its first empty cell),
// or as a block of three by three cells around the first wild of each reel, spreading into the
// reels beside it and, through the reel after, into that reel's block.
enum class Growth { None, WholeReel, Block };

// The windows one shaping class shows, as a chain over the reels: next[r][c][q] is the window (an
// index into windows[r]) that stop q of reel r shows when the shaped window of reel r - 1 is of
// class c, and classOf[r][w] is the class of window w of reel r for the shaping of reel r + 1
// (windows that shape the next reel alike share a class). Reel 0 has the single class 0 before it;
// every window of the last reel has class 0.
struct Chain {
    int32_t draw = 0;
    int64_t weight = 0;
    std::vector<std::vector<std::vector<int64_t>>> windows;
    std::vector<std::vector<std::vector<int32_t>>> next;
    std::vector<std::vector<int32_t>> classOf;
    int64_t spins = 0;
};

// What a window of a reel gives the line walk: its evaluated cells (as indices into the reel's
// symbol domain) before any wild block, and the first row of its growing wild.
struct WindowCells {
    std::vector<int32_t> cells;
    int32_t firstWild;  // -1: the window holds no growing wild (or the game grows none)
};

// One move of the walk into a reel: the class the window gives the next reel, its first wild row
// and the line's cell, with the summed weight of the stops that give them.
struct Move {
    int32_t nextClass;
    int32_t firstWild;
    int32_t cell;
    int64_t weight;
};

// The line pay of every combination of evaluated cells, reduced to classes: two beginnings of a
// line (its cells on reels 0 .. k - 1) share a class at level k when every ending pays them alike.
// step[k][c][d] is the class at level k + 1 after the class c at level k and cell d on reel k;
// pay[c] the pay of class c at the last level.
struct LinePays {
    std::vector<std::vector<int64_t>> domain;  // per reel, the evaluated cells it can show
    std::vector<std::map<int64_t, int32_t>> indexOf;
    std::vector<std::vector<std::vector<int32_t>>> step;
    std::vector<int64_t> pay;
    int64_t evaluations = 0;
};

// Everything one shaping class needs for its walks.
struct ClassWalks {
    const Chain* chain;
    std::vector<std::vector<WindowCells>> cells;  // [reel][window]
    // moves[r][c][row]: the moves into reel r from class c for a line on that row of reel r.
    std::vector<std::vector<std::vector<std::vector<Move>>>> moves;
};

Workers makeWorkers(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads);

Growth growthOf(const CasinoFunc& e);
// The wild the evaluation grows (the last member of the wild set).
int64_t growingWild(const CasinoFunc& e);
// Cells the evaluation empties (the engine's getViewWithoutCells), found on a probe screen.
std::vector<std::vector<bool>> blankedCells(CasinoFunc& e, size_t reels, size_t rows);

// Built through the engine's own spin on `strips`: reel r's window is filled and shaped with the
// class's draw after the shaped window of reel r - 1 has been put on the screen. With `freeGame`
// the window is the one a free game evaluates (the engine must hold pending free games, so that
// nothing is shaped).
Chain buildChain(CasinoFunc& e, ScriptedStops& script, FixedDraw& fixed, const ShapingClass& c,
                 const std::vector<int32_t>& lengths, const SlotFunc::Table& strips, bool freeGame);

// The line pay classes over every cell the evaluation can show on each reel of the chains;
// nothing when the tables outgrow the packed walk.
std::optional<LinePays> paylinePays(Workers& workers, const std::vector<Chain>& chains,
                                    const std::vector<std::vector<bool>>& blank, Growth growth, int64_t wild,
                                    size_t rows);
ClassWalks classWalks(const Chain& chain, const LinePays& lp, const std::vector<std::vector<bool>>& blank,
                      Growth growth, int64_t wild, const std::vector<int32_t>& lengths, size_t rows);
// Whether the chain's class counts fit the packed walk state.
bool chainFitsWalk(const Chain& chain);
// The weighted pay of one payline over every combination of the class: sum of weight x pay.
__int128 walkLine(const ClassWalks& cw, const LinePays& lp, const std::vector<int32_t>& line, bool blocks,
                  int64_t wild);

// The free games the engine's freeGamesSetup awards for a scatter table when `pending` games are
// pending (0 after a base game, at least 1 during a free game).
int64_t gamesAwarded(CasinoFunc& e, const SlotFunc::ScatterTable& table, int32_t pending);
struct ScatterSums {
    __int128 pay = 0;    // sum of weight x scatter pay
    __int128 award = 0;  // sum of weight x free games awarded (with `pending` games pending)
};
// The weighted scatter pay and award of one class: a walk over the scatter counts so far.
ScatterSums walkScatters(CasinoFunc& e, const Chain& chain, const std::vector<std::vector<bool>>& blank,
                         const std::vector<int32_t>& lengths, size_t rows, int64_t& evaluations, int32_t pending);

// The pay of one way of `count` reels of symbol k (with the wild multiplier when a wild took part).
int64_t wayPay(const CasinoFunc& e, int32_t count, int64_t k, bool wild);
// The symbols that can lead a way.
std::vector<int64_t> wayCandidates(const CasinoFunc& e);
// The weighted all-ways pay of candidate k over every combination of the class.
__int128 walkWays(const CasinoFunc& e, const Chain& chain, const std::vector<std::vector<bool>>& blank,
                  const std::vector<int32_t>& lengths, size_t rows, int64_t k);

// Whether the walks can take a game of this shape on `strips`: one row count for every reel,
// lines inside the screen, weights within 62 bits.
bool decomposableShape(const CasinoFunc& e, const SlotFunc::Table& strips);
// All ways without wild growth and without a saturating way count.
bool decomposableWays(const CasinoFunc& e);

}  // namespace orv::sim::detail
