#include "sim/Runner.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "SlotFunc/SimulationSupport.hpp"
#include "sim/ProgressBar.hpp"
#include "sim/Seeds.hpp"

namespace orv::sim {
namespace {

using SlotFunc::CasinoFunc;
namespace simulation = SlotFunc::simulation;
using Clock = std::chrono::steady_clock;

// A free-game series left open when a stream's share of games ends is played to its end off the
// books, so that the last paid round is complete; this bounds that tail.
constexpr int64_t kMaxTailGames = 100000000;
// Candidates the client's choice animation shows.
constexpr int32_t kExpandingSymbolCandidates = 5;

class NoCombiner : public Combiner {};

// One cache line per worker, so that the workers' game counters never share one.
struct alignas(64) PaddedCounter {
    std::atomic<int64_t> value{0};
};

ProgressSnapshot snapshotOf(const SlotFunc::models::EngineStatistics& st) {
    return {st.wonMoney, st.baseMoney, st.totalFreeMoney, st.lostMoney};
}

// The stream's own generators once set-up is done (set-up itself ran on the run seed).
void seedStream(CasinoFunc& e, uint32_t seed, int64_t stream, int64_t streams) {
    if (streams > 1) {
        e.setPRNG(std::make_unique<SlotFunc::helper::MersenneTwister>(streamSeed(seed, stream, streams)));
    }
    e.setShouldBeAWInRandom(std::make_unique<SlotFunc::helper::TimeSeededRandom>(shapingSeed(seed, stream, streams)));
    const uint64_t platform = splitmix64(shapingSeed(seed, stream, streams));
    e.setPlatformRandomFactory([state = platform]() mutable {
        state = splitmix64(state);
        return std::make_unique<SlotFunc::helper::TimeSeededRandom>(state);
    });
}

struct StreamPlan {
    int64_t stream = 0;   // global index
    int64_t games = 0;    // games of this stream
    int64_t step = 0;     // games between progress lines (0: only game 0)
    int64_t allStreams = 1;
    bool chooseExpandingSymbol = false;  // see RunOptions
    // Games this stream has played when the run reaches progress line k.
    int64_t localAt(int64_t k) const { return streamGames(k * step, stream, allStreams); }
};

// The engine's simulation loop on one engine, with paid rounds booked beside it, played in pieces: a piece
// ends at a progress line, so that the workers can take the streams' pieces in any order.
class StreamPlayer {
public:
    StreamPlayer(CasinoFunc& engine, const StreamPlan& plan, const std::atomic<bool>& abort)
        : e_(engine), plan_(plan), abort_(abort) {}

    // Plays on to the game before which progress line `k` is taken (the stream's end when k is
    // past the last line), counting the games played in `done`. False when the run was aborted.
    bool playTo(int64_t k, int64_t checkpoints, std::atomic<int64_t>& done) {
        const int64_t to = k < checkpoints ? plan_.localAt(k) : plan_.games;
        auto& st = e_.getStatistics();
        int64_t pending = 0;
        for (; played_ < to; ++played_) {
            if (e_.getNumberOfFreeGames() == 0) {
                if (open_) book(st.wonMoney - roundWon_, st.totalNumberOfFreeGames - roundFree_);
                open_ = true;
                roundWon_ = st.wonMoney;
                roundFree_ = st.totalNumberOfFreeGames;
            }
            st.totalNumberOfGames += 1;
            st.lostMoney += e_.totalBet;
            spin();
            if (++pending == 4096) {
                done.fetch_add(pending, std::memory_order_relaxed);
                pending = 0;
                if (abort_.load(std::memory_order_relaxed)) return false;
            }
        }
        done.fetch_add(pending, std::memory_order_relaxed);
        return true;
    }

    ProgressSnapshot snapshot() { return snapshotOf(e_.getStatistics()); }

    // Books the last paid round once every game is played.
    void finish() {
        if (!open_) return;
        auto& st = e_.getStatistics();
        if (e_.getNumberOfFreeGames() > 0) {
            // Finish the open series without touching the engine's statistics.
            const SlotFunc::models::EngineStatistics saved = st;
            for (int64_t g = 0; g < kMaxTailGames && e_.getNumberOfFreeGames() > 0; ++g) spin();
            const int64_t won = st.wonMoney - roundWon_;
            const int64_t free = st.totalNumberOfFreeGames - roundFree_;
            e_.setStatistics(saved);
            book(won, free);
        } else {
            book(st.wonMoney - roundWon_, st.totalNumberOfFreeGames - roundFree_);
        }
        open_ = false;
    }

    const RoundStats& rounds() const { return rounds_; }

private:
    void book(int64_t won, int64_t freeGames) { rounds_.add(won, freeGames, e_.betInCoins); }

    // As the client's reel controller: the expanding symbol is drawn when a series starts (the
    // candidates of the choice animation, the last one chosen) and dropped when it ends.
    void spin() {
        if (plan_.chooseExpandingSymbol && !inSeries_ && e_.getNumberOfFreeGames() > 0) {
            e_.getNumberOfRandomSymbolsForJadeCodexFreeGame(kExpandingSymbolCandidates);
            inSeries_ = true;
        }
        e_.spinButtonClick(false);
        if (inSeries_ && e_.getNumberOfFreeGames() == 0) {
            e_.resetJadeCodexGameSymbol();
            inSeries_ = false;
        }
    }

    CasinoFunc& e_;
    StreamPlan plan_;
    const std::atomic<bool>& abort_;
    RoundStats rounds_;
    int64_t played_ = 0;
    bool open_ = false;
    int64_t roundWon_ = 0, roundFree_ = 0;
    bool inSeries_ = false;
};

// A stream's engine and player, made by the worker that first plays the stream, so that its
// memory comes from that worker's heap rather than sitting between other streams' engines.
struct alignas(64) StreamSlot {
    std::unique_ptr<CasinoFunc> own;
    CasinoFunc* engine = nullptr;
    std::optional<StreamPlayer> player;
    StreamPlan plan;
};

// Room the 64-bit totals keep above the bets charged (bet/10 a game), for the wins.
constexpr int64_t kTotalsHeadroom = 64;

// Progress lines taken together in one pass over the streams: few enough to keep their snapshots
// small.
constexpr int64_t kMaxLinesPerPass = 4096;

class ParallelDriver : public simulation::Driver {
public:
    ParallelDriver(const RunOptions& options, Combiner& combiner, RunResult& result)
        : options_(options), combiner_(combiner), result_(result) {}

    void play(CasinoFunc& engine0, int64_t games, int64_t interval) override {
        games = std::max<int64_t>(games, 0);
        // The report's totals are 64-bit: the bets charged, and the wins, which run to about ten
        // times that (the returns are relative to a tenth of the bet), must fit with room to spare.
        if (engine0.totalBet > 0 && games > std::numeric_limits<int64_t>::max() / kTotalsHeadroom / engine0.totalBet) {
            throw std::invalid_argument("a bet of " + std::to_string(engine0.betInCoins) + " coins over " +
                                        std::to_string(games) +
                                        " games is more than the report's 64-bit totals hold; play fewer games or a "
                                        "smaller bet");
        }
        const int32_t threads = std::max(options_.threads, 1);
        const int64_t local = options_.localStreams > 0 ? options_.localStreams : threads;
        const int64_t allStreams = std::max<int64_t>(options_.streams, 1);
        const bool verbose = engine0.verboseOutput;
        const int64_t step = interval < 0 ? -interval : interval;
        int64_t checkpoints = 0;
        if (verbose && games > 0) checkpoints = step == 0 ? 1 : (games + step - 1) / step;

        std::vector<StreamSlot> slots(static_cast<size_t>(local));
        int64_t localGames = 0;
        for (int64_t i = 0; i < local; ++i) {
            StreamPlan& p = slots[static_cast<size_t>(i)].plan;
            p.stream = options_.firstStream + i;
            p.allStreams = allStreams;
            p.chooseExpandingSymbol = options_.chooseExpandingSymbol;
            p.games = streamGames(games, p.stream, p.allStreams);
            p.step = step;
            localGames += p.games;
        }
        const int32_t workers = static_cast<int32_t>(std::min<int64_t>(threads, std::max<int64_t>(local, 1)));
        std::vector<PaddedCounter> done(static_cast<size_t>(workers));
        std::atomic<bool> abort{false};
        std::vector<std::exception_ptr> errors(static_cast<size_t>(workers));

        // Progress lines [first, last) are taken in one pass; the streams' snapshots of a pass are
        // summed line by line once every stream has played it.
        int64_t linesPerPass = checkpoints;
        if (checkpoints > 0 && step > 0) {
            const int64_t perLine = std::max<int64_t>(step / allStreams, 1);
            linesPerPass = std::clamp<int64_t>(options_.gamesPerPass / perLine, 1, kMaxLinesPerPass);
        }
        std::vector<ProgressSnapshot> snapshots;

        ProgressBar bar(
            localGames,
            [&done] {
                int64_t sum = 0;
                for (const auto& d : done) sum += d.value.load(std::memory_order_relaxed);
                return sum;
            },
            options_.progressBar && combiner_.printing());
        const auto start = Clock::now();

        // One pass: every worker takes the next stream not yet played to line `last` (the end
        // after the last line) and plays it there, whatever stream it played before.
        const auto pass = [&](int64_t first, int64_t last) {
            std::atomic<int64_t> next{0};
            const auto work = [&](size_t w) {
                try {
                    for (int64_t i; (i = next.fetch_add(1)) < local && !abort.load();) {
                        StreamSlot& slot = slots[static_cast<size_t>(i)];
                        if (!slot.player) {
                            if (i == 0) {
                                slot.engine = &engine0;
                            } else {
                                slot.own = std::make_unique<CasinoFunc>(static_cast<int32_t>(options_.seed));
                                slot.engine = slot.own.get();
                                quietSetup(*slot.engine, options_.settings);
                            }
                            seedStream(*slot.engine, options_.seed, slot.plan.stream, slot.plan.allStreams);
                            slot.player.emplace(*slot.engine, slot.plan, abort);
                        }
                        StreamPlayer& player = *slot.player;
                        for (int64_t k = first; k < last; ++k) {
                            if (!player.playTo(k, checkpoints, done[w].value)) return;
                            snapshots[static_cast<size_t>((k - first) * local + i)] = player.snapshot();
                        }
                        if (last >= checkpoints) {
                            if (!player.playTo(checkpoints, checkpoints, done[w].value)) return;
                            player.finish();
                        }
                    }
                } catch (...) {
                    errors[w] = std::current_exception();
                    abort.store(true);
                }
            };
            std::vector<std::thread> pool;
            for (size_t w = 1; w < static_cast<size_t>(workers); ++w) pool.emplace_back(work, w);
            work(0);
            for (auto& th : pool) th.join();
        };

        // The progress table, in game order whatever the workers' pace.
        std::ostream& o = simulation::out();
        if (checkpoints > 0) o << simulation::kProgressHeader << "\n";
        int64_t first = 0;
        do {
            const int64_t last = checkpoints > 0 ? std::min(first + linesPerPass, checkpoints) : 0;
            const bool final = last >= checkpoints;
            snapshots.assign(static_cast<size_t>((last - first) * local), ProgressSnapshot{});
            pass(first, last);
            if (abort.load()) break;
            for (int64_t k = first; k < last; ++k) {
                ProgressSnapshot sum;
                for (int64_t i = 0; i < local; ++i) sum.add(snapshots[static_cast<size_t>((k - first) * local + i)]);
                combiner_.progress(sum);
                SlotFunc::models::EngineStatistics line;
                line.wonMoney = sum.wonMoney;
                line.baseMoney = sum.baseMoney;
                line.totalFreeMoney = sum.freeMoney;
                line.lostMoney = sum.lostMoney;
                simulation::printProgressLine(o, k * step, games, line);
            }
            o.flush();
            first = last;
            if (final) break;
        } while (true);
        bar.finish();
        result_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (const auto& error : errors)
            if (error) std::rethrow_exception(error);

        Tally tally;
        for (const StreamSlot& slot : slots) {
            if (slot.player) tally.merge(pack(slot.engine->getStatistics(), slot.player->rounds()));
        }
        combiner_.tally(tally);
        result_.totals = unpack(tally);
        result_.gamesPlayed = localGames;
        result_.betInCoins = engine0.betInCoins;
        result_.totalBet = engine0.totalBet;
        engine0.setStatistics(result_.totals.statistics);
    }

    void report(CasinoFunc& engine) override {
        simulation::printStatisticsReport(simulation::out(), result_.totals.statistics, result_.totals.base,
                                          result_.totals.free, engine.getSymbolNames(), engine.numberOfReels);
    }

private:
    const RunOptions& options_;
    Combiner& combiner_;
    RunResult& result_;
};

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

RunResult run(const RunOptions& options, Combiner& combiner) {
    RunResult result;
    NullBuffer buffer;
    std::ostream sink(&buffer);
    std::optional<simulation::ScopedOutput> quiet;
    if (!combiner.printing()) quiet.emplace(sink);

    CasinoFunc engine0(static_cast<int32_t>(options.seed));
    // The set-up messages belong to the report: same stream, same order.
    std::ostream& report = simulation::out();
    engine0.setLogSink([&report](const std::string& line) { report << line << "\n"; });
    {
        ParallelDriver driver(options, combiner, result);
        simulation::ScopedDriver scoped(driver);
        engine0.SetupGame(options.settings, true);
    }

    if (options.exact) {
        std::atomic<int64_t> done{0};
        // The processes of the run share the enumeration, one part each.
        const int64_t local = options.localStreams > 0 ? options.localStreams : std::max(options.threads, 1);
        const int64_t parts = std::max<int64_t>(options.streams / local, 1);
        const int64_t part = options.firstStream / local;
        const int64_t total = exactEvaluations(engine0);
        const auto start = Clock::now();
        ExactSums sums;
        {
            ProgressBar bar(total / parts, [&done] { return done.load(std::memory_order_relaxed); },
                            options.progressBar && combiner.printing());
            sums = enumerateBaseGame(options.settings, options.seed, options.threads, part, parts, &done);
        }
        combiner.exact(sums);
        // The free games are summed by every process alike (the walks take milliseconds).
        std::optional<FreeGameSums> free;
        if (sums.weightedAward != 0) {
            free = enumerateFreeGames(options.settings, options.seed, options.threads, options.chooseExpandingSymbol);
            sums.evaluations += free->evaluations;
        }
        result.exactPlayer = playerReturn(engine0, sums, free);
        result.exact = exactResult(engine0, sums, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return result;
}

RunResult run(const RunOptions& options) {
    NoCombiner none;
    return run(options, none);
}

Tally runStream(const SlotFunc::CasinoSettings& settings, uint32_t seed, int64_t stream, int64_t streams,
                int64_t games) {
    CasinoFunc e(static_cast<int32_t>(seed));
    quietSetup(e, settings);
    seedStream(e, seed, stream, streams);
    StreamPlan plan;
    plan.stream = stream;
    plan.allStreams = streams;
    plan.games = streamGames(games, stream, streams);
    std::atomic<int64_t> done{0};
    std::atomic<bool> abort{false};
    StreamPlayer player(e, plan, abort);
    player.playTo(0, 0, done);
    player.finish();
    return pack(e.getStatistics(), player.rounds());
}

}  // namespace orv::sim
