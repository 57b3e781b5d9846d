// Parallel runs: determinism, exact merging of streams, paid rounds, streaming statistics and the
// exact base-game return.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "SimTestSupport.hpp"
#include "sim/Exact.hpp"
#include "sim/Seeds.hpp"

namespace {

using SlotFunc::CasinoFunc;
namespace simulation = SlotFunc::simulation;
using simtest::runCaptured;
using simtest::runOptions;

// The progress step of 7k does not divide the usual 30k games, so the last progress line before
// the end falls at 28000, not on the total.
SlotFunc::CasinoSettings smallGame(const std::string& generations = "30k") {
    return simtest::settings("small", {"jadeCodex"}, generations, "7k");
}

TEST(Seeds, OneStreamKeepsTheSeedAndStreamsDiffer) {
    EXPECT_EQ(orv::sim::streamSeed(12345, 0, 1), 12345);
    EXPECT_NE(orv::sim::streamSeed(12345, 0, 2), orv::sim::streamSeed(12345, 1, 2));
    // Ten games over three streams split as 4 + 3 + 3: the remainder goes to the first stream and
    // no game is lost or played twice.
    EXPECT_EQ(orv::sim::streamGames(10, 0, 3) + orv::sim::streamGames(10, 1, 3) + orv::sim::streamGames(10, 2, 3), 10);
    EXPECT_EQ(orv::sim::streamGames(10, 0, 3), 4);
    EXPECT_EQ(orv::sim::streamGames(10, 2, 3), 3);
}

TEST(Runner, ChosenExpandingSymbolAddsItsPays) {
    orv::sim::RunOptions options = runOptions(smallGame(), 99, 2);
    const auto plain = runCaptured(options);
    // The same options object is used again, so the two runs differ in this switch alone.
    options.chooseExpandingSymbol = true;
    const auto chosen = runCaptured(options);
    const auto& a = plain.result.totals.statistics;
    const auto& b = chosen.result.totals.statistics;
    // The choice draws from the platform source only: the same games, the expanding pays on top.
    EXPECT_EQ(a.totalNumberOfFreeGames, b.totalNumberOfFreeGames);
    // Without free games the equalities around this line would hold trivially and the expanding
    // symbol would have nothing to pay on.
    EXPECT_GT(a.totalNumberOfFreeGames, 0);
    EXPECT_EQ(a.baseMoney, b.baseMoney);
    EXPECT_GT(b.totalFreeMoney, a.totalFreeMoney);
}

TEST(Runner, SameSeedAndThreadsGiveTheSameReport) {
    const auto a = runCaptured(runOptions(smallGame(), 99, 3));
    const auto b = runCaptured(runOptions(smallGame(), 99, 3));
    // The neighbouring seed is the counter-check: a report that ignored the seed would pass the
    // first comparison but fail this one.
    const auto c = runCaptured(runOptions(smallGame(), 100, 3));
    EXPECT_EQ(a.text, b.text);
    EXPECT_NE(a.text, c.text);
    // The extra figures are printed apart from the captured report text, so they need their own
    // comparison.
    std::ostringstream ea, eb;
    orv::sim::printExtras(ea, a.result, 99);
    orv::sim::printExtras(eb, b.result, 99);
    EXPECT_EQ(ea.str(), eb.str());
    EXPECT_NE(a.text.find("Total Number of Games:\t30000\n"), std::string::npos);
}

TEST(Runner, TheReportDependsOnTheStreamsNotOnTheThreads) {
    // Six streams on one, two or four workers; the progress lines are taken in passes a few lines
    // apart, so workers change streams between passes.
    std::string first;
    for (int32_t threads : {1, 2, 4}) {
        auto options = runOptions(smallGame("30k"), 31, threads);
        // The stream count is fixed by hand so that only the number of workers varies; the split
        // of games and the seeds derive from the streams.
        options.localStreams = 6;
        options.streams = 6;
        options.gamesPerPass = 700;
        const auto run = runCaptured(options);
        std::ostringstream extras;
        orv::sim::printExtras(extras, run.result, 31);
        const std::string text = run.text + extras.str();
        // The one-thread run becomes the reference for the runs on two and four threads.
        if (first.empty()) first = text;
        EXPECT_EQ(text, first) << threads << " threads";
    }
    // Progress lines come every 7000 games, and 4 x 7000 = 28000 is the last multiple below 30000.
    EXPECT_NE(first.find("28000 of 30000\t"), std::string::npos);
}

TEST(Runner, OneThreadPlaysExactlyTheBuiltInLoop) {
    // Same MT seed, no outcome shaping: the runner's loop and SetupGame's own loop agree to the line.
    const auto s = smallGame("20k");
    // One thread means one stream here, and a single stream keeps the seed as given, so both sides
    // start the generator from 42.
    const auto viaRunner = runCaptured(runOptions(s, 42, 1));
    std::ostringstream out;
    {
        // The redirection lasts to the end of this block. The log sink writes to the same stream,
        // so printed text and log lines land in one sequence that can be compared with the
        // runner's capture.
        simulation::ScopedOutput scoped(out);
        CasinoFunc engine(42);
        engine.setLogSink([&out](const std::string& line) { out << line << "\n"; });
        engine.SetupGame(s, true);
    }
    EXPECT_EQ(viaRunner.text, out.str());
}

TEST(Runner, StreamsMergeIntoTheRunExactly) {
    const auto s = smallGame("25k");
    const auto run = runCaptured(runOptions(s, 7, 3));
    orv::sim::Tally parts;
    int64_t games = 0;
    for (int64_t k = 0; k < 3; ++k) {
        // Each call gets the full 25000 games and works out its own share from its index: 8334,
        // 8333 and 8333. The arguments must match the three-thread run above, or the seeds and
        // shares would differ.
        const auto part = orv::sim::runStream(s, 7, k, 3, 25000);
        games += orv::sim::unpack(part).statistics.totalNumberOfGames;
        parts.merge(part);
    }
    EXPECT_EQ(games, 25000);
    const auto merged = orv::sim::unpack(parts);
    const auto& a = merged.statistics;
    const auto& b = run.result.totals.statistics;
    EXPECT_EQ(a.wonMoney, b.wonMoney);
    EXPECT_EQ(a.baseMoney, b.baseMoney);
    EXPECT_EQ(a.totalFreeMoney, b.totalFreeMoney);
    EXPECT_EQ(a.lostMoney, b.lostMoney);
    EXPECT_EQ(a.totalNumberOfFreeGameStarts, b.totalNumberOfFreeGameStarts);
    // This field and baseMaxWin are maxima, so merging has to keep the largest value; adding them
    // up as for the money totals would break the equality.
    EXPECT_EQ(a.maxSingleRunFreeGames, b.maxSingleRunFreeGames);
    EXPECT_EQ(a.baseMaxWin, b.baseMaxWin);
    EXPECT_EQ(a.baseSymbolMoney, b.baseSymbolMoney);
    EXPECT_EQ(a.freeGameSymbolsHitRate, b.freeGameSymbolsHitRate);
    // The squares are compared without tolerance, since a merge that lost precision would make the
    // spread depend on how the games were split.
    EXPECT_EQ(merged.base.sumOfSquares, run.result.totals.base.sumOfSquares);
    EXPECT_EQ(merged.free.count, run.result.totals.free.count);
    EXPECT_EQ(merged.rounds, run.result.totals.rounds);
    EXPECT_GT(a.totalNumberOfFreeGames, 0);  // the fixture does reach free games
}

TEST(Runner, PaidRoundsAddUpToTheGamesPlayed) {
    const auto run = runCaptured(runOptions(smallGame(), 5, 2));
    const auto& rd = run.result.totals.rounds;
    const auto& st = run.result.totals.statistics;
    // Every game is a paid game or a free game; an open series at a stream's end is finished off
    // the books, so rounds may hold a few free games more than the report.
    EXPECT_EQ(rd.rounds, st.totalNumberOfGames - st.totalNumberOfFreeGames);
    EXPECT_GE(rd.freeGames, st.totalNumberOfFreeGames);
    EXPECT_GE(rd.won, st.wonMoney);
    // Each paid round falls into exactly one win band, so the bands must add up to all rounds, and
    // their coins to all coins won.
    EXPECT_EQ(std::accumulate(rd.bandRounds.begin(), rd.bandRounds.end(), int64_t{0}), rd.rounds);
    EXPECT_EQ(std::accumulate(rd.bandWon.begin(), rd.bandWon.end(), int64_t{0}), rd.won);
    // Band 0 takes the rounds that won nothing, which are the rounds left over once the hits are
    // removed.
    EXPECT_EQ(rd.bandRounds[0], rd.rounds - rd.hitRounds);
    std::ostringstream extras;
    orv::sim::printExtras(extras, run.result, 5);
    EXPECT_NE(extras.str().find("\nPlayer RTP:\t"), std::string::npos);
    EXPECT_NE(extras.str().find("\nPlayer RTP 95% CI:\t"), std::string::npos);
}

TEST(Statistics, StreamingSumsMatchTheOutcomeLists) {
    CasinoFunc engine(11);
    orv::sim::quietSetup(engine, smallGame("0"));
    // The lists are switched on and the statistics reset before the first spin, so that the lists
    // and the running sums cover the same 20000 spins.
    engine.setKeepOutcomeLists(true);
    engine.resetStatistics();
    for (int i = 0; i < 20000; ++i) engine.spinButtonClick(false);
    const auto& st = engine.getStatistics();
    for (const auto* acc : {&st.baseOutcomes, &st.freeOutcomes}) {
        const auto& list = acc->outcomes();
        ASSERT_EQ(static_cast<int64_t>(list.size()), acc->count());
        // The floor of one avoids dividing by zero if a list is empty.
        const long double n = std::max<size_t>(list.size(), 1);
        const long double mean = std::accumulate(list.begin(), list.end(), 0.0L) / n;
        long double var = 0;
        for (int64_t x : list) var += (x - mean) * (x - mean);
        const auto figures = simulation::OutcomeFigures::of(*acc);
        EXPECT_NEAR(figures.mean(), static_cast<double>(mean), 1e-9);
        // The variance is divided by n, not n - 1: the figures describe the outcomes played as a
        // whole population.
        EXPECT_NEAR(figures.standardDeviation(), static_cast<double>(std::sqrt(var / n)), 1e-9);
    }
    EXPECT_GT(st.freeOutcomes.count(), 0);
}

TEST(Exact, WeighsStripPositionZeroTwice) {
    // Strips A,B on three reels: A shows with 2/3 (position 0 and the draw of L), B with 1/3.
    // AAA pays 3, BBB pays 27: 8/27 x 3 + 1/27 x 27 = 51/27.
    auto s = simtest::settings("tiny", {}, "0", "x");
    s.wildsOff = true;
    CasinoFunc engine(1);
    orv::sim::quietSetup(engine, s);
    for (auto method : {orv::sim::ExactMethod::Fastest, orv::sim::ExactMethod::EveryCombination}) {
        const auto sums = orv::sim::enumerateBaseGame(s, 1, 2, 0, 1, nullptr, method);
        const auto result = orv::sim::exactResult(engine, sums, 0);
        // The count is of distinct stop combinations, 2 x 2 x 2 = 8, although their weights add up
        // to 27.
        EXPECT_EQ(result.combinations, 8);
        EXPECT_EQ(sums.covered, 8);
        // Only this method promises one evaluation per combination; the fastest one may reach the
        // same sum with a different number.
        if (method == orv::sim::ExactMethod::EveryCombination) {
            EXPECT_EQ(sums.evaluations, 8);
        }
        EXPECT_NEAR(result.rtp, 51.0 / 27.0, 1e-12);
    }
}

TEST(Exact, SameSumsForAnyThreadCountAndPartition) {
    const auto s = simtest::settings("small", {"cinderline"}, "0", "x");
    const auto grouped = orv::sim::ExactMethod::GroupedWindows;
    const auto one = orv::sim::enumerateBaseGame(s, 1, 1, 0, 1, nullptr, grouped);
    const auto four = orv::sim::enumerateBaseGame(s, 1, 4, 0, 1, nullptr, grouped);
    // Parts 0 and 1 of a two-way partition are added field by field, as separate processes would
    // have to do, and must give the undivided sums.
    auto halves = orv::sim::enumerateBaseGame(s, 1, 2, 0, 2, nullptr, grouped);
    const auto other = orv::sim::enumerateBaseGame(s, 1, 2, 1, 2, nullptr, grouped);
    halves.weightedWin += other.weightedWin;
    halves.evaluations += other.evaluations;
    halves.covered += other.covered;
    EXPECT_TRUE(one.weightedWin == four.weightedWin);
    EXPECT_TRUE(one.weightedWin == halves.weightedWin);
    EXPECT_EQ(one.covered, 9 * 9 * 9 * 5);  // three strips of 9, five shaping classes
    EXPECT_EQ(halves.covered, one.covered);
    // Stops that show the same shaped window are played once, for the same sums.
    const auto every = orv::sim::enumerateBaseGame(s, 1, 2, 0, 1, nullptr, orv::sim::ExactMethod::EveryCombination);
    EXPECT_TRUE(every.weightedWin == one.weightedWin);
    EXPECT_EQ(every.evaluations, 9 * 9 * 9 * 5);
    // The inequality is strict, so the fixture must contain stops that share a window; otherwise
    // grouping would go untested.
    EXPECT_LT(one.evaluations, every.evaluations);
}

// The exact figure against a Monte-Carlo run, with and without outcome shaping.
void expectAgreement(const SlotFunc::CasinoSettings& s) {
    auto options = runOptions(s, 2024, 4);
    options.exact = true;
    const auto run = runCaptured(options);
    // A fatal check, because the exact result is dereferenced below.
    ASSERT_TRUE(run.result.exact);
    const auto& st = run.result.totals.statistics;
    // Free games are taken out because baseMoney is earned in paid games only, and the exact
    // figure is a return per paid game.
    const double n = static_cast<double>(st.totalNumberOfGames - st.totalNumberOfFreeGames);
    const double mc = static_cast<double>(st.baseMoney) / n;
    // Base-game outcomes (cascade steps included) give the spread of one base game's win.
    const double se = run.result.totals.base.standardDeviation() / std::sqrt(n);
    // Five standard errors make a chance failure rarer than one in a million for a normal spread,
    // and the fixed seed makes the verdict repeatable.
    EXPECT_NEAR(mc, run.result.exact->rtp, 5 * se) << "se " << se;
    EXPECT_GT(run.result.exact->rtp, 0.0);
}

TEST(Exact, AgreesWithMonteCarlo) {
    expectAgreement(simtest::settings("small", {"jadeCodex"}, "400k", "x"));
}

TEST(Exact, AgreesWithMonteCarloUnderOutcomeShaping) {
    const auto s = simtest::settings("small", {"cinderline"}, "400k", "x");
    CasinoFunc engine(1);
    orv::sim::quietSetup(engine, s);
    // Confirms that shaping is active with its five classes; without it the agreement below would
    // merely repeat the unshaped test.
    EXPECT_EQ(orv::sim::shapingClasses(engine).size(), 5u);
    expectAgreement(s);
}

TEST(Titles, EveryTitlePlaysFromItsFolderWithItsControllerSettings) {
    // The number of titles is pinned, so adding or removing one means changing this line too.
    ASSERT_EQ(orv::sim::titles().size(), 18u);
    for (const auto& title : orv::sim::titles()) {
        EXPECT_EQ(orv::sim::folderOfFlag(title.flag), title.folder) << title.name;
        SlotFunc::CasinoSettings s;
        orv::sim::applyTitle(s, title);
        // Folder, games and progress are set after the title's own settings, so that these values
        // are the ones that hold for the run.
        s.pFolder(std::string(ORVANTA_TEST_ASSETS_DIR) + "/" + std::string(title.folder));
        s.pGenerations("2k");
        s.pProgress("x");
        CasinoFunc engine(1);
        std::ostringstream out;
        // Declared after the stream it writes to, so it is destroyed first and the redirection
        // ends before the stream goes away, once per title.
        simulation::ScopedOutput scoped(out);
        engine.setLogSink([](const std::string&) {});
        ASSERT_NO_THROW(engine.SetupGame(s, true)) << title.name;
        EXPECT_EQ(engine.allLines, title.allLines) << title.name;
        EXPECT_EQ(engine.freeOff, title.freeOff) << title.name;
        // The settings carry the full path under the assets directory, yet the engine must report
        // just the title's folder.
        EXPECT_EQ(engine.getResourceFolder(), title.folder) << title.name;
        EXPECT_NE(out.str().find("Total Number of Games:\t2000\n"), std::string::npos) << title.name;
    }
    EXPECT_EQ(orv::sim::findTitle("ZenithFlame27_2")->flag, "rangerPlay27");
    // An unknown name yields a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(orv::sim::findTitle("Nope"), nullptr);
}

}  // namespace
