// The exact player return: small games whose return is worked out by hand (one award, a retrigger
// whose game count is a geometric series, a retrigger decided after the scatter cap, a retrigger
// that never lets a series end), and every shipped free-game title against a seeded Monte-Carlo run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SimTestSupport.hpp"
#include "SlotFunc/Random.hpp"
#include "sim/ExactSeries.hpp"

namespace {

namespace fs = std::filesystem;
using orv::sim::ExactMethod;

void write(const fs::path& file, const std::vector<std::string>& rows) {
    std::ofstream out(file);
    for (const auto& row : rows) out << row << "\n";
}

// A one-row game of `reels` reels and one line, symbols A, B and the scatter S; every reel has the
// same base strip and the same free strip (one symbol letter per position).
struct HandGame {
    int reels = 3;
    std::string base, free;
    std::vector<std::string> paytable;  // rows for A, B, S: the pay of a full reel count first
    int freeGamesMultiplier = 1;
    int scatterCap = 3;
};

fs::path writeHandGame(const std::string& name, const HandGame& g) {
    const fs::path dir = fs::temp_directory_path() / ("orv-series-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string reels = std::to_string(g.reels);
    write(dir / "Summary.csv", {reels, "1", "1", "3", "0", "1", "1", "1", std::to_string(g.freeGamesMultiplier),
                                std::to_string(g.scatterCap)});
    write(dir / "Symbols.csv", {"A,Regular,0", "B,Regular,1", "S,Scatter,2"});
    write(dir / "Paytable.csv", g.paytable);
    std::string line, separator = "Line 1";
    for (int r = 0; r < g.reels; ++r) {
        line += std::string(r ? "," : "") + "*";
        if (r) separator += ",";
    }
    write(dir / "Lines.csv", {line, separator});
    const auto strips = [&](const std::string& strip) {
        std::vector<std::string> rows;
        for (char symbol : strip) {
            std::string row;
            for (int r = 0; r < g.reels; ++r) row += std::string(r ? "," : "") + symbol;
            rows.push_back(row);
        }
        return rows;
    };
    write(dir / "BaseReels.csv", strips(g.base));
    write(dir / "FreeSpinsReels.csv", strips(g.free));
    return dir;
}

SlotFunc::CasinoSettings handSettings(const fs::path& dir, std::initializer_list<const char*> flags) {
    SlotFunc::CasinoSettings s;
    s.pFolder(dir.string() + "/");
    s.pBaseReelsSheetName("BaseReels");
    s.pFreeReelsSheetName("FreeSpinsReels");
    s.pGenerations("0");
    s.pProgress("x");
    // Without a wild symbol every symbol substitutes unless wilds are off (as FlintSpray has them).
    s.pWildsOff(true);
    for (const char* f : flags) orv::sim::setFlag(s, f);
    return s;
}

struct Exact {
    orv::sim::PlayerReturn walks, engine;
};

// The player return with the free games summed by the walks and game by game.
Exact exactOf(const SlotFunc::CasinoSettings& s) {
    Exact x;
    SlotFunc::CasinoFunc engine(1);
    orv::sim::quietSetup(engine, s);
    const auto base = orv::sim::enumerateBaseGame(s, 1, 2, 0, 1, nullptr);
    for (auto method : {ExactMethod::Fastest, ExactMethod::GroupedWindows}) {
        const auto free = orv::sim::enumerateFreeGames(s, 1, 2, false, method);
        EXPECT_EQ(free.decomposed, method == ExactMethod::Fastest);
        (method == ExactMethod::Fastest ? x.walks : x.engine) = orv::sim::playerReturn(engine, base, free);
    }
    return x;
}

// A stop shows position 0 for two of the L + 1 draws of Next(L): on "SAB" S lands with 1/2, A and
// B with 1/4 each; on "AB" A lands with 2/3; on "ASB" A with 1/2, S and B with 1/4 each. The bet is
// 10 coins: a line bet and total bet of 1, the return relative to the 10 coins.
TEST(ExactSeries, OneAwardWithoutRetriggers) {
    // Base game: AAA pays 10, BBB 5, SSS 2 and starts 15 free games tripled on strips without S.
    const auto dir = writeHandGame("single", {3, "SAB", "AB", {"10,0,0", "5,0,0", "2,0,0"}, 3, 3});
    const Exact x = exactOf(handSettings(dir, {"flintSpray"}));
    const double base = 10.0 / 64 + 5.0 / 64 + 2.0 / 8;
    const double freeGame = 3 * (8.0 / 27 * 10 + 1.0 / 27 * 5);
    const double expected = (base + 1.0 / 8 * 15 * freeGame) / 10;
    for (const auto& p : {x.walks, x.engine}) {
        ASSERT_TRUE(p.exact) << p.note;
        EXPECT_NEAR(p.rtp, expected, 1e-15);
        EXPECT_NEAR(p.percent, expected * 100, 1e-13);
        EXPECT_NEAR(p.freeGamesPerPaidGame, 15.0 / 8, 1e-15);
    }
    fs::remove_all(dir);
}

TEST(ExactSeries, ARetriggerMakesTheGameCountAGeometricSeries) {
    // The free strips show SSS with 1/64: each free game adds 15 more with that chance, so a series
    // of 15 plays 15 (1 + q + q^2 + ...) games with q = 15/64.
    const auto dir = writeHandGame("retrigger", {3, "SAB", "ASB", {"10,0,0", "5,0,0", "2,0,0"}, 3, 3});
    const Exact x = exactOf(handSettings(dir, {"flintSpray"}));
    double games = 0, term = 15;
    for (int k = 0; k < 200; ++k, term *= 15.0 / 64) games += term;
    EXPECT_NEAR(games, 15.0 * 64 / 49, 1e-12);
    const double base = 10.0 / 64 + 5.0 / 64 + 2.0 / 8;
    const double freeGame = 3 * (1.0 / 8 * 10 + 1.0 / 64 * 5 + 1.0 / 64 * 2);  // the scatter pay is tripled too
    for (const auto& p : {x.walks, x.engine}) {
        ASSERT_TRUE(p.exact) << p.note;
        EXPECT_NEAR(p.rtp, (base + 1.0 / 8 * games * freeGame) / 10, 1e-14);
        EXPECT_NEAR(p.freeGamesPerPaidGame, 1.0 / 8 * games, 1e-14);
    }
    fs::remove_all(dir);
}

TEST(ExactSeries, TheRetriggerIsDecidedOnTheCappedScatterCount) {
    // helmSiege starts and adds 12 games on exactly three scatters and pays no multiplier. On four
    // reels, four scatters count as four with a cap of 4 (no award) and as three with a cap of 3.
    // S pays 2 for three and 4 for four.
    struct Case {
        int cap;
        double base, award, retrigger, freeGame;
    };
    const double lines = 10.0 / 256 + 5.0 / 256;           // AAAA and BBBB of the base strips
    const double freeLines = 10.0 / 16 + 5.0 / 256;        // of the free strips
    const double three = 4.0 / 16, four = 1.0 / 16;       // base: S with 1/2 on each reel
    const double freeThree = 3.0 / 64, freeFour = 1.0 / 256;  // free: S with 1/4
    const Case cases[] = {
        {4, lines + three * 2 + four * 4, 12 * three, 12 * freeThree, freeLines + freeThree * 2 + freeFour * 4},
        {3, lines + (three + four) * 2, 12 * (three + four), 12 * (freeThree + freeFour),
         freeLines + (freeThree + freeFour) * 2},
    };
    for (const Case& c : cases) {
        const auto dir = writeHandGame("cap" + std::to_string(c.cap),
                                       {4, "SAB", "ASB", {"10,0,0,0", "5,0,0,0", "4,2,0,0"}, 1, c.cap});
        const Exact x = exactOf(handSettings(dir, {"helmSiege"}));
        const double games = c.award / (1 - c.retrigger);
        for (const auto& p : {x.walks, x.engine}) {
            ASSERT_TRUE(p.exact) << p.note;
            EXPECT_NEAR(p.rtp, (c.base + games * c.freeGame) / 10, 1e-14) << "cap " << c.cap;
            EXPECT_NEAR(p.freeGamesPerPaidGame, games, 1e-13) << "cap " << c.cap;
        }
        fs::remove_all(dir);
    }
}

TEST(ExactSeries, ASeriesThatCannotEndIsNotGivenAFigure) {
    // Every free game shows three scatters and adds 15 games: a series never ends on its own.
    const auto dir = writeHandGame("endless", {3, "SAB", "S", {"10,0,0", "5,0,0", "2,0,0"}, 3, 3});
    const auto s = handSettings(dir, {"flintSpray"});
    const Exact x = exactOf(s);
    EXPECT_FALSE(x.walks.exact);
    EXPECT_NE(x.walks.note.find("not exact for this rule"), std::string::npos);
    // The report line carries the text instead of a number (no games played: a series would not end).
    auto options = simtest::runOptions(s, 1, 1);
    options.exact = true;
    const auto run = simtest::runCaptured(options);
    std::ostringstream out;
    orv::sim::printExtras(out, run.result, 1);
    EXPECT_NE(out.str().find("Exact Player RTP:\tnot exact for this rule: "), std::string::npos) << out.str();
    // With free games off no series starts, and the base game is the whole return.
    auto off = s;
    off.pFreeOff(true);
    options.settings = off;
    const auto base = simtest::runCaptured(options);
    ASSERT_TRUE(base.result.exactPlayer && base.result.exactPlayer->exact);
    EXPECT_NEAR(base.result.exactPlayer->rtp, (10.0 / 64 + 5.0 / 64 + 2.0 / 8) / 10, 1e-15);
    fs::remove_all(dir);
}

// The expanding symbol: the symbols the series' choice ends on are the candidates the series is
// averaged over, each about equally often.
TEST(ExactSeries, TheExpandingSymbolIsAveragedOverWhatTheChoiceEndsOn) {
    for (const char* name : {"JadeCodex", "MageLedger"}) {
        const auto* title = orv::sim::findTitle(name);
        SlotFunc::CasinoSettings s;
        orv::sim::applyTitle(s, *title);
        s.pFolder(std::string(ORVANTA_TEST_ASSETS_DIR) + "/" + std::string(title->folder));
        s.pGenerations("0");
        s.pProgress("x");
        const auto sums = orv::sim::enumerateFreeGames(s, 1, 1, true);
        ASSERT_GE(sums.candidates.size(), 2u) << name;
        SlotFunc::CasinoFunc engine(1);
        orv::sim::quietSetup(engine, s);
        uint64_t seed = 1;
        engine.setPlatformRandomFactory(
            [&seed] { return std::make_unique<SlotFunc::helper::TimeSeededRandom>(seed++); });
        std::map<int64_t, int> chosen;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            engine.getNumberOfRandomSymbolsForJadeCodexFreeGame(5);
            ++chosen[engine.getJadeCodexGameSymbol()];
        }
        std::vector<int64_t> seen;
        for (const auto& [symbol, n] : chosen) {
            seen.push_back(symbol);
            const double share = static_cast<double>(n) / draws * static_cast<double>(sums.candidates.size());
            EXPECT_NEAR(share, 1.0, 0.25) << name << " symbol " << symbol;
        }
        EXPECT_EQ(seen, sums.candidates) << name;
        EXPECT_EQ(sums.weightedExpanding.size(), sums.candidates.size()) << name;
    }
}

// Every shipped title with free games, played as slotsim --game plays it: the exact figure lies in
// the 95% interval of a seeded run (1.6 million paid games per title on four threads, a second or
// two in all).
TEST(ExactSeries, ShippedTitlesLieInsideTheMonteCarloInterval) {
    int checked = 0;
    for (const auto& title : orv::sim::titles()) {
        if (title.freeOff) continue;
        SlotFunc::CasinoSettings s;
        orv::sim::applyTitle(s, title);
        s.pFolder(std::string(ORVANTA_TEST_ASSETS_DIR) + "/" + std::string(title.folder));
        s.pGenerations("1600k");
        s.pProgress("x");
        auto options = simtest::runOptions(s, 20261226, 4);
        options.localStreams = 16;
        options.streams = 16;
        options.exact = true;
        options.chooseExpandingSymbol = title.flag == "jadeCodex" || title.flag == "mageLedger";
        const auto run = simtest::runCaptured(options);
        ASSERT_TRUE(run.result.exactPlayer) << title.name;
        const auto& p = *run.result.exactPlayer;
        ASSERT_TRUE(p.exact) << title.name << ": " << p.note;
        const auto& rd = run.result.totals.rounds;
        const double n = static_cast<double>(rd.rounds), bet = static_cast<double>(run.result.betInCoins);
        const double mean = static_cast<double>(rd.won) / n;
        const double sd = std::sqrt(static_cast<double>(rd.wonSquares) / n - mean * mean);
        const double half = 1.959963984540054 * sd / std::sqrt(n) / bet;
        EXPECT_NEAR(p.rtp, mean / bet, half) << title.name;
        EXPECT_GT(p.freeGamesPerPaidGame, 0) << title.name;
        ++checked;
    }
    EXPECT_EQ(checked, 10);
}

}  // namespace
