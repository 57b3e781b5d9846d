#pragma once
// The simulator's run: SetupGame(settings, true) prints the set-up and the engine's console report
// as always, while the games themselves are played by this runner on several engines at once.
//
// The games are cut into streams (Seeds.hpp): this process plays streams [firstStream,
// firstStream + localStreams) of `streams`, one engine per stream, on `threads` workers that each
// take the next stream not yet played (so the streams' results never depend on which worker
// played them). Every engine is set up from the same sheets with the same seed (the strip tools
// draw from it), then gets its stream's seeds. Each stream plays the engine's simulation loop (count the game, charge totalBet,
// spinButtonClick(false)) and books paid rounds beside it; the progress table is printed as if
// the games of all streams had been played one after the other, game i on stream i mod streams,
// so it does not depend on thread timing. A Combiner joins processes (MPI); the default joins
// nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "SlotFunc/CasinoFunc.hpp"
#include "sim/Exact.hpp"
#include "sim/ExactSeries.hpp"
#include "sim/Tally.hpp"

namespace orv::sim {

// Reductions across processes; every process calls each method the same number of times.
class Combiner {
public:
    virtual ~Combiner() = default;
    virtual void progress(ProgressSnapshot& /*snapshot*/) {}
    virtual void tally(Tally& /*tally*/) {}
    virtual void exact(ExactSums& /*sums*/) {}
    // Whether this process prints (the reports, the progress bar).
    virtual bool printing() const { return true; }
};

struct RunOptions {
    SlotFunc::CasinoSettings settings;
    uint32_t seed = 0;
    int32_t threads = 1;
    int64_t firstStream = 0;
    int64_t streams = 1;  // all streams of the run, over every process
    // Streams this process plays, from firstStream; 0: one per thread. More streams than threads
    // let a worker that finishes early take another stream, so a slow core does not hold up the run.
    int64_t localStreams = 0;
    // With the progress table, the workers meet at progress lines about this many games of each
    // stream apart to print them in order (at most 4096 lines apart).
    int64_t gamesPerPass = int64_t{1} << 20;
    bool progressBar = true;
    bool exact = false;
    // Choose the expanding symbol at every series start as the client does (titles with one).
    bool chooseExpandingSymbol = false;
};

struct RunResult {
    Totals totals;                    // merged over every stream of the run
    std::optional<ExactResult> exact;
    std::optional<PlayerReturn> exactPlayer;  // with exact: the base game and the series it starts
    int64_t gamesPlayed = 0;          // by this process
    double seconds = 0;               // of the games (set-up and report excluded)
    int64_t betInCoins = 10;
    int64_t totalBet = 1;
};

// Runs the simulation: set-up messages and the engine's console report go to
// SlotFunc::simulation::out() (on the printing process only). Throws SlotFunc::SetupError.
RunResult run(const RunOptions& options, Combiner& combiner);
RunResult run(const RunOptions& options);

// The lines printed after the engine's console report: paid-round figures, the win distribution and,
// with --exact, the exact base-game return beside its Monte-Carlo figure and the exact player
// return.
void printExtras(std::ostream& out, const RunResult& result, uint32_t seed);

// The tally of one stream alone (tests: the streams of a run merge into the run's tally).
Tally runStream(const SlotFunc::CasinoSettings& settings, uint32_t seed, int64_t stream, int64_t streams,
                int64_t games);

}  // namespace orv::sim
