#include "sim/Runner.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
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

// One cache line per stream, so that the streams' game counters never share one.
struct alignas(64) PaddedCounter {
    std::atomic<int64_t> value{0};
};

// Snapshots of one stream at the progress checkpoints, handed to the printing thread in order.
class SnapshotQueue {
public:
    static constexpr size_t kCapacity = 1024;
    bool push(const ProgressSnapshot& s, const std::atomic<bool>& abort) {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return queue_.size() < kCapacity || abort.load(); });
        if (abort.load()) return false;
        queue_.push_back(s);
        ready_.notify_all();
        return true;
    }
    bool pop(ProgressSnapshot& s, const std::atomic<bool>& abort) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || abort.load(); });
        if (queue_.empty()) return false;
        s = queue_.front();
        queue_.pop_front();
        space_.notify_all();
        return true;
    }
    void wakeAll() {
        std::lock_guard lock(mutex_);
        ready_.notify_all();
        space_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<ProgressSnapshot> queue_;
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
    int64_t checkpoints = 0;
    int64_t step = 0;     // games between progress lines (0: only game 0)
    int64_t allStreams = 1;
    bool chooseExpandingSymbol = false;  // see RunOptions
    int64_t localAt(int64_t k) const { return streamGames(k * step, stream, allStreams); }
};

// The specified loop on one engine, with paid rounds booked beside it.
class StreamPlayer {
public:
    StreamPlayer(CasinoFunc& engine, const StreamPlan& plan, SnapshotQueue* queue, std::atomic<int64_t>& done,
                 const std::atomic<bool>& abort)
        : e_(engine), plan_(plan), queue_(queue), done_(done), abort_(abort) {}

    RoundStats play() {
        auto& st = e_.getStatistics();
        int64_t nextK = 0;
        int64_t pending = 0;
        bool open = false;
        int64_t roundWon = 0, roundFree = 0;
        for (int64_t c = 0; c < plan_.games; ++c) {
            if (queue_) {
                while (nextK < plan_.checkpoints && plan_.localAt(nextK) == c) {
                    if (!queue_->push(snapshotOf(st), abort_)) return rounds_;
                    ++nextK;
                }
            }
            if (e_.getNumberOfFreeGames() == 0) {
                if (open) book(st.wonMoney - roundWon, st.totalNumberOfFreeGames - roundFree);
                open = true;
                roundWon = st.wonMoney;
                roundFree = st.totalNumberOfFreeGames;
            }
            st.totalNumberOfGames += 1;
            st.lostMoney += e_.totalBet;
            spin();
            if (++pending == 4096) {
                done_.fetch_add(pending, std::memory_order_relaxed);
                pending = 0;
                if (abort_.load(std::memory_order_relaxed)) return rounds_;
            }
        }
        done_.fetch_add(pending, std::memory_order_relaxed);
        if (queue_) {
            for (; nextK < plan_.checkpoints; ++nextK) {
                if (!queue_->push(snapshotOf(st), abort_)) return rounds_;
            }
        }
        if (open) {
            if (e_.getNumberOfFreeGames() > 0) {
                // Finish the open series without touching the specified statistics.
                const SlotFunc::models::EngineStatistics saved = st;
                for (int64_t g = 0; g < kMaxTailGames && e_.getNumberOfFreeGames() > 0; ++g) spin();
                const int64_t won = st.wonMoney - roundWon;
                const int64_t free = st.totalNumberOfFreeGames - roundFree;
                e_.setStatistics(saved);
                book(won, free);
            } else {
                book(st.wonMoney - roundWon, st.totalNumberOfFreeGames - roundFree);
            }
        }
        return rounds_;
    }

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
    SnapshotQueue* queue_;
    std::atomic<int64_t>& done_;
    const std::atomic<bool>& abort_;
    RoundStats rounds_;
    bool inSeries_ = false;
};

class ParallelDriver : public simulation::Driver {
public:
    ParallelDriver(const RunOptions& options, Combiner& combiner, RunResult& result)
        : options_(options), combiner_(combiner), result_(result) {}

    void play(CasinoFunc& engine0, int64_t games, int64_t interval) override {
        games = std::max<int64_t>(games, 0);
        const int32_t threads = std::max(options_.threads, 1);
        const bool verbose = engine0.verboseOutput;
        const int64_t step = interval < 0 ? -interval : interval;
        int64_t checkpoints = 0;
        if (verbose && games > 0) checkpoints = step == 0 ? 1 : (games + step - 1) / step;

        std::vector<StreamPlan> plans(static_cast<size_t>(threads));
        int64_t localGames = 0;
        for (int32_t t = 0; t < threads; ++t) {
            StreamPlan& p = plans[static_cast<size_t>(t)];
            p.stream = options_.firstStream + t;
            p.allStreams = std::max<int64_t>(options_.streams, 1);
            p.chooseExpandingSymbol = options_.chooseExpandingSymbol;
            p.games = streamGames(games, p.stream, p.allStreams);
            p.checkpoints = checkpoints;
            p.step = step;
            localGames += p.games;
        }

        std::vector<std::unique_ptr<CasinoFunc>> extra;
        std::vector<CasinoFunc*> engines{&engine0};
        std::vector<std::unique_ptr<SnapshotQueue>> queues;
        for (int32_t t = 0; t < threads; ++t) queues.push_back(verbose ? std::make_unique<SnapshotQueue>() : nullptr);
        std::vector<PaddedCounter> done(static_cast<size_t>(threads));
        std::vector<RoundStats> rounds(static_cast<size_t>(threads));
        std::vector<SlotFunc::models::EngineStatistics> statistics(static_cast<size_t>(threads));
        std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
        // Each further engine is made on its own thread, so that its memory comes from that
        // thread's heap and never shares a cache line with another stream's.
        extra.resize(static_cast<size_t>(threads));
        engines.resize(static_cast<size_t>(threads), nullptr);
        std::atomic<bool> abort{false};

        ProgressBar bar(
            localGames,
            [&done] {
                int64_t sum = 0;
                for (const auto& d : done) sum += d.value.load(std::memory_order_relaxed);
                return sum;
            },
            options_.progressBar && combiner_.printing());
        const auto start = Clock::now();
        const auto work = [&](size_t t) {
            try {
                if (t > 0) {
                    extra[t] = std::make_unique<CasinoFunc>(static_cast<int32_t>(options_.seed));
                    engines[t] = extra[t].get();
                    quietSetup(*engines[t], options_.settings);
                }
                CasinoFunc& e = *engines[t];
                seedStream(e, options_.seed, plans[t].stream, plans[t].allStreams);
                StreamPlayer player(e, plans[t], queues[t].get(), done[t].value, abort);
                rounds[t] = player.play();
                statistics[t] = e.getStatistics();
            } catch (...) {
                errors[t] = std::current_exception();
                abort.store(true);
                for (auto& q : queues)
                    if (q) q->wakeAll();
            }
        };
        std::vector<std::thread> pool;
        for (size_t t = 0; t < static_cast<size_t>(threads); ++t) pool.emplace_back(work, t);

        // The progress table, in game order whatever the threads' pace.
        std::ostream& o = simulation::out();
        if (checkpoints > 0) o << simulation::kProgressHeader << "\n";
        for (int64_t k = 0; k < checkpoints && !abort.load(); ++k) {
            ProgressSnapshot sum;
            bool ok = true;
            for (auto& q : queues) {
                ProgressSnapshot s;
                if (!q->pop(s, abort)) ok = false;
                sum.add(s);
            }
            if (!ok) break;
            combiner_.progress(sum);
            SlotFunc::models::EngineStatistics line;
            line.wonMoney = sum.wonMoney;
            line.baseMoney = sum.baseMoney;
            line.totalFreeMoney = sum.freeMoney;
            line.lostMoney = sum.lostMoney;
            simulation::printProgressLine(o, k * step, games, line);
            if (k % 64 == 0) o.flush();
        }
        for (auto& th : pool) th.join();
        bar.finish();
        result_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (const auto& error : errors)
            if (error) std::rethrow_exception(error);

        Tally tally;
        for (size_t t = 0; t < static_cast<size_t>(threads); ++t) tally.merge(pack(statistics[t], rounds[t]));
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
        const int64_t parts = std::max<int64_t>(options.streams / std::max(options.threads, 1), 1);
        const int64_t part = options.firstStream / std::max(options.threads, 1);
        const int64_t total = exactEvaluations(engine0);
        const auto start = Clock::now();
        ExactSums sums;
        {
            ProgressBar bar(total / parts, [&done] { return done.load(std::memory_order_relaxed); },
                            options.progressBar && combiner.printing());
            sums = enumerateBaseGame(options.settings, options.seed, options.threads, part, parts, &done);
        }
        combiner.exact(sums);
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
    StreamPlayer player(e, plan, nullptr, done, abort);
    const RoundStats rounds = player.play();
    return pack(e.getStatistics(), rounds);
}

}  // namespace orv::sim
