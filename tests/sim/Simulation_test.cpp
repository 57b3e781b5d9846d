// The console simulation of SetupGame(settings, true): counts, reports, strip tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "SimTestSupport.hpp"

namespace {

using SlotFunc::CasinoFunc;
namespace simulation = SlotFunc::simulation;

// A suffix is replaced by its zeros wherever it stands, not multiplied at the end: "1k5" becomes
// 1, 000, 5 and reads as 10005, and "mm" is nothing but zeros and reads as 0.
TEST(ReadCount, ReadsSuffixesAndRejectsWhatIsNoNumber) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // Blanks around the number and a leading sign are accepted, a fraction is not. The twenty
    // nines exceed the int64_t range (about 9.2e18) and must give no value rather than a wrapped
    // or clamped one.
    const Case cases[] = {
        {"2m", 2000000},  {"500k", 500000}, {"10m", 10000000}, {" 7 ", 7},         {"1k5", 10005},
        {"-3", -3},       {"+4", 4},         {"0", 0},           {"abc", std::nullopt}, {"", std::nullopt},
        {"1.5m", std::nullopt}, {"99999999999999999999", std::nullopt}, {"mm", 0},
    };
    for (const auto& c : cases) {
        const auto r = simulation::readCount(c.text);
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        // Value and error exclude each other: the error text is empty exactly when a value was
        // read.
        EXPECT_EQ(r.error.empty(), c.value.has_value()) << '"' << c.text << '"';
    }
}

TEST(FormatTwoDecimals, RoundsHalfAwayFromZeroAndDropsTrailingZeros) {
    // 0.125 is exact in binary and so a true tie: it gives 0.13, where rounding half to even would
    // give 0.12. 99.999 carries to 100.00 before its zeros and point are dropped.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"}, {95.5, "95.5"}, {100.0, "100"}, {0.004, "0"}, {0.125, "0.13"}, {12.3456, "12.35"},
        {-0.5, "-0.5"}, {99.999, "100"}, {642.917, "642.92"}, {7.1, "7.1"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(simulation::formatTwoDecimals(value), text) << value;
}

// The built-in loop: plays through SetupGame(settings, true) with no driver installed.
std::string simulateBuiltIn(const SlotFunc::CasinoSettings& s, int32_t seed = 3) {
    // Declared first so that it outlives both the scoped redirection and the engine, whose log
    // sink holds a reference to it.
    std::ostringstream out;
    simulation::ScopedOutput scoped(out);
    CasinoFunc engine(seed);
    // Log lines go to the same stream as the tools' output, which keeps their relative order
    // testable. The sink has to be in place before SetupGame, since that call already runs the
    // simulation.
    engine.setLogSink([&out](const std::string& line) { out << line << "\n"; });
    engine.SetupGame(s, true);
    return out.str();
}

TEST(Simulation, GenerationsThatDoNotReadPrintTheErrorAndPlayTwoMillion) {
    const std::string text = simulateBuiltIn(simtest::settings("tiny", {}, "abc", "x"));
    EXPECT_NE(text.find("Generations \"abc\" is not a whole number; playing 2000000 games\n"), std::string::npos);
    EXPECT_NE(text.find("Total Number of Games:\t2000000\n"), std::string::npos);
    // A progress interval that does not read leaves the table off.
    EXPECT_EQ(text.find("Games\tRTP\tRTP(Base)\tRTP(Free)"), std::string::npos);
}

TEST(Simulation, ProgressTableCountsEveryIntervalFromGameZero) {
    const std::string text = simulateBuiltIn(simtest::settings("tiny", {}, "5k", "2k"));
    // Header and first two rows are matched as one string, so nothing may come between them. The
    // row for game 0 shows plain zeros, though no game has been played to divide by.
    const auto header = text.find("Games\tRTP\tRTP(Base)\tRTP(Free)\n0 of 5000\t0\t0\t0\n2000 of 5000\t");
    ASSERT_NE(header, std::string::npos) << text;
    EXPECT_NE(text.find("\n4000 of 5000\t"), std::string::npos);
    // With 5000 games and an interval of 2000 the multiples are 0, 2000 and 4000; 6000 lies past
    // the end.
    EXPECT_EQ(text.find("\n6000 of"), std::string::npos);
    const std::string stars(80, '*');
    const auto first = text.find(stars + "\nWon money:\t");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("Free Games Symbols Hit Rate:", first), std::string::npos);
    // The report must end with the closing row of stars and its newline, with nothing printed
    // after it.
    EXPECT_EQ(text.substr(text.size() - stars.size() - 1), stars + "\n");
}

TEST(Simulation, ReportShapeOfTheTinyGame) {
    const std::string text = simulateBuiltIn(simtest::settings("tiny", {"jadeCodex"}, "1k", "x"));
    // Each piece is searched for on its own, so their order is not checked. One unit is staked per
    // game, hence 1000 lost in 1000 games.
    for (const char* line : {"Lost money:\t1000\n", "Total Number of Games:\t1000\n\n",
                             "Max Win in Free Game:\t0\n", "Max Number of Collapses in Single Run:\t0\n\n",
                             "Free Games Win Mean:\t0\nFree Games Win Standard Deviation:\t0\n\n",
                             "Base Game Symbols RTP:\n\t0of\t1of\t2of\t3of\t\nA\t", "Free Game RTP:\t0\t\t0%\n",
                             "Hit Frequency in Free Game:\t0\t\t0%\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(DataStructures, PrintsSymbolsPaytableLinesAndStrips) {
    auto s = simtest::settings("tiny", {}, "0", "x");
    s.verify = true;
    const std::string text = simulateBuiltIn(s);
    // One contiguous block: section order, trailing tabs and blank lines all count. The strips
    // appear as names, then as symbol indexes. Two stops on each of three reels give 2 x 2 x 2 = 8
    // combinations.
    const std::string expected =
        "Input file pVerify: ------------- \n"
        "Symbols:\nName\tIndex\tType\nA\t0\tRegular\nB\t1\tRegular\n\n"
        "Paytable:\n\t0 of\t1 of\t2 of\t3 of\nA\t3\t0\t0\t0\t\nB\t27\t0\t0\t0\t\n\n"
        "Lines:\n***\t\n\n"
        "Base Game Reels:\nA\tA\tA\t\t0\t0\t0\t\nB\tB\tB\t\t1\t1\t1\t\n\n"
        "Free Games Reels:\nA\tA\tA\t\t0\t0\t0\t\nB\tB\tB\t\t1\t1\t1\t\n\n"
        "Base Game Reels:\n\tReel 1\tReel 2\tReel 3\nA\t1\t1\t1\t\nB\t1\t1\t1\t\n" + std::string(45, '-') +
        "\nTotal:\t2\t2\t2\t\n\n" + std::string(45, '-') + "\nCombinations:\t8\n\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(StripTools, InitialReelsAreInverselyProportionalToThePays) {
    CasinoFunc engine(1);
    orv::sim::quietSetup(engine, simtest::settings("initial", {}, "0", "x"));
    const auto strips = engine.initialReels(100);
    ASSERT_EQ(strips.size(), 3u);
    std::map<std::string, int> counts;
    for (const auto& name : strips[0]) ++counts[name];
    // Pays total 10, 20 and 40: copies 100/12.25 x (7, 3.5, 1.75) rounded up; N pays nothing.
    EXPECT_EQ(counts["A"], 58);
    // 100 / 12.25 x 3.5 = 28.6 gives 29. Rounding up makes the strip 58 + 29 + 15 = 102 long,
    // slightly more than the 100 asked for.
    EXPECT_EQ(counts["B"], 29);
    EXPECT_EQ(counts["C"], 15);
    EXPECT_EQ(counts.count("N"), 0u);
    EXPECT_EQ(strips[1], strips[0]);
    EXPECT_EQ(strips[2], strips[0]);
    EXPECT_TRUE(std::is_sorted(strips[0].begin(), strips[0].end()));
}

TEST(StripTools, ShuffleKeepsTheSymbolsAndMeetsTheRepeatRule) {
    CasinoFunc engine(7);
    orv::sim::quietSetup(engine, simtest::settings("initial", {}, "0", "x"));
    std::vector<std::string> sorted;
    for (const char* name : {"A", "B", "C"}) sorted.insert(sorted.end(), 6, name);
    SlotFunc::Strips strips{sorted, sorted};
    // The shuffle works in place, so a copy is kept to compare the contents with.
    const auto before = strips;
    std::ostringstream out;
    {
        simulation::ScopedOutput scoped(out);
        engine.shuffle(strips, 2, 0);
    }
    for (size_t r = 0; r < strips.size(); ++r) {
        auto a = strips[r], b = before[r];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        // Stacks of two: no two neighbouring stacks hold the same symbol.
        for (size_t i = 0; i < strips[r].size(); i += 2) {
            EXPECT_EQ(strips[r][i], strips[r][i + 1]);
            // The modulo closes the reel into a ring: of the 18 stops the last stack starts at 16,
            // and (16 + 2) % 18 = 0 compares it with the first.
            EXPECT_NE(strips[r][i], strips[r][(i + 2) % strips[r].size()]);
        }
    }
    EXPECT_EQ(out.str(), "Repeats by reels:\t0\t0\t\n\n");
    EXPECT_EQ(out.str().substr(out.str().size() - 2), "\n\n");
}

// With one symbol no order can satisfy a limit of 0 repeats, so the shuffle must give up by
// itself; otherwise this test would hang instead of failing. Four stacks of one, each equal to its
// successor around the ring, are reported as 4 repeats.
TEST(StripTools, ShuffleOfASingleSymbolStripEnds) {
    CasinoFunc engine(7);
    orv::sim::quietSetup(engine, simtest::settings("tiny", {}, "0", "x"));
    SlotFunc::Strips strips{{"A", "A", "A", "A"}};
    std::ostringstream out;
    simulation::ScopedOutput scoped(out);
    engine.shuffle(strips, 1, 0);
    EXPECT_EQ(out.str(), "Repeats by reels:\t4\t\n\n");
}

TEST(StripTools, SetUpToolsPrintTheirHeadersAndReplaceTheStrips) {
    auto s = simtest::settings("initial", {}, "0", "x");
    s.initial = 20;
    s.shuffleStackSize = 2;
    s.stackRepeats = 1;
    const std::string text = simulateBuiltIn(s);
    const auto a = text.find("Input file pInitial: -------------\nSymbols:");
    // Here a space follows the dashes, unlike in the header searched for above, so the two
    // searches cannot hit the same line.
    const auto b = text.find("Input file pInitial: ------------- \nInput file pShuffleStackSize: ------------- \nRepeats by reels:\t");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    // ceil(20 / 12.25 x (7, 3.5, 1.75)) = 12 + 6 + 3 copies on every reel.
    EXPECT_NE(text.find("Total:\t21\t21\t21\t"), std::string::npos);
}

}  // namespace
