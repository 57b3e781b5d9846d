#pragma once
// The exact return of the base game: the expected win of one base game over every stop
// combination of the base strips, each with its draw weight, and, for titles with outcome shaping,
// over every class of the shaping draw.
//
// Weights. A stop is drawn with Next(L), inclusive, so it takes L + 1 values and L shows the
// window of 0: position 0 has weight 2, every other position weight 1, out of L + 1. The shaping
// draw d is uniform on 0..99; the titles' thresholds cut it into classes inside which the game
// behaves alike, so one representative per class, weighted by the class size, stands for all of
// them. Everything is summed in integers: the result is a ratio of two exact integers.
//
// Two ways to form the sums (ExactMethod): summing each payline (or each way symbol) and the
// scatter pay over the reels one after another, which takes milliseconds, or playing the
// combinations through the engine. The second serves the games the first does not cover: its work
// is cut into tasks (a shaping class and the stops of the first two reels) that threads take in
// turn; a task's sum does not depend on which thread played it, so the result is the same for any
// number of threads and processes.
#include <atomic>
#include <cstdint>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"

namespace orv::sim {

// A class of the shaping draw: draws first .. first + size - 1.
struct ShapingClass {
    int32_t first;
    int32_t size;
};
// The classes of the shaping draw for the game flags on `engine` (one class of 100 without
// shaping).
std::vector<ShapingClass> shapingClasses(const SlotFunc::CasinoFunc& engine);

struct ExactSums {
    __int128 weightedWin = 0;  // sum of weight x base-game win, in coins
    __int128 weightedAward = 0;  // sum of weight x free games the base game starts
    int64_t evaluations = 0;   // engine calls: games played, or the decomposition's spins and pays
    int64_t covered = 0;       // stop combinations x shaping classes they stand for
};

struct ExactResult {
    long double expectedWin = 0;  // coins per base game
    double rtp = 0;               // expectedWin / totalBet (0 when totalBet is 0)
    int64_t combinations = 0;     // stop combinations of the base strips
    int32_t classes = 1;          // shaping classes
    int64_t evaluations = 0;
    double seconds = 0;
};

// How the sums are formed. All three give the same sums; they differ in the work.
enum class ExactMethod {
    // The per-line decomposition where it applies (see decomposable), else GroupedWindows.
    Fastest,
    // Every combination of the windows each reel can show (after shaping) played through the engine,
    // stops that show the same window standing for each other.
    GroupedWindows,
    // Every stop combination played through the engine.
    EveryCombination,
};

// Forms this process's share (tasks with index mod parts == part) of the sums on
// `threads` engines set up from `settings` with `seed` (so the strip tools give the strips of the
// Monte-Carlo run). `done` (optional) counts the combinations covered as they are summed.
//
// The per-line decomposition. A payline game's base win is the sum of its lines' pays and its
// scatter pay, so its expectation is the sum of the lines' expected pays and the expected scatter
// pay. The screen is a chain: a reel's window after shaping depends on its stop and on the shaped
// window of the reel before only, and the evaluated cell of a line on a reel depends on that
// reel's window and on the wild blocks of the reels beside it. Each line is therefore summed by a
// walk over the reels whose state is what the rest of the walk can still depend on: the class of
// the window for the next reel's shaping, the row of the reel's wild block, the line's cell not yet
// final, and the class of the line's cells so far among those that pay alike for every ending (the
// classes come from the engine's own line pay on every line of the symbols the reels can show).
// The scatter pay is summed the same way over scatter counts. An all-ways game is summed per
// symbol that can lead a way: the walk keeps the weighted ways so far, a way chain ending on a
// reel being paid there. The windows come from the engine's own spin, the line and scatter pays
// from its own lineWin and scatterWin; the wild growth of the evaluation view and the pay of a
// way are modelled here. The full-screen multiplier adds, per symbol, the weight of the screens
// showing nothing else times what the multiplier adds to one of them, played through the engine.
// The whole sum is formed by the process with part 0.
ExactSums enumerateBaseGame(const SlotFunc::CasinoSettings& settings, uint32_t seed, int32_t threads,
                            int64_t part, int64_t parts, std::atomic<int64_t>* done,
                            ExactMethod method = ExactMethod::Fastest);
// Whether the decomposition applies to an engine set up with the game: no cascades, no
// substitution after the spin, no pays in both directions, one row count for every reel, line pay
// tables of a workable size, and for all ways no growing wilds.
bool decomposable(const SlotFunc::CasinoFunc& engine);
// Stop combinations x shaping classes the whole enumeration covers for an engine set up with the
// game.
int64_t exactEvaluations(const SlotFunc::CasinoFunc& engine);
// The result of the sums of every process.
ExactResult exactResult(const SlotFunc::CasinoFunc& engine, const ExactSums& sums, double seconds);

// Sets up an engine for a worker: the same sheets, strip tools and seed, nothing printed and no
// games played.
void quietSetup(SlotFunc::CasinoFunc& engine, const SlotFunc::CasinoSettings& settings);

}  // namespace orv::sim
