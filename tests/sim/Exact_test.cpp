// The exact base-game return by per-line decomposition against playing every stop combination
// through the engine, on a five-reel game written for the test: wilds close together (so that wild
// blocks meet and spread), two scatter symbols, a scatter cap below the reel count and full screens
// of one symbol.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SimTestSupport.hpp"
#include "sim/Exact.hpp"

namespace {

namespace fs = std::filesystem;
using orv::sim::ExactMethod;
using SlotFunc::CasinoFunc;

void write(const fs::path& file, const std::vector<std::string>& rows) {
    std::ofstream out(file);
    for (const auto& row : rows) out << row << "\n";
}

// A, B, C, D, E, F ordinary; S and T scatters; W the wild (the highest index, as shaping needs).
fs::path writeFiveReelGame() {
    const fs::path dir = fs::temp_directory_path() / ("orv-exact-five-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write(dir / "Summary.csv", {"5", "3", "6", "9", "0", "0", "1", "2", "3", "4"});
    write(dir / "Symbols.csv", {"A,Regular,0", "B,Regular,1", "C,Regular,2", "D,Regular,3", "E,Regular,4",
                                "F,Regular,5", "S,Scatter,6", "T,Scatter,7", "W,Wild,8"});
    write(dir / "Paytable.csv", {"60,20,5,0,0", "40,15,4,0,0", "30,10,3,0,0", "20,6,2,0,0", "15,5,2,0,0",
                                 "10,4,1,0,0", "50,10,3,0,0", "30,8,2,0,0", "200,40,10,0,0"});
    // Payline rows per reel: straight, V shapes and zig-zags.
    const std::vector<std::vector<int>> lines{{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2},
                                              {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}, {0, 2, 0, 2, 0}};
    std::vector<std::string> sheet;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (int row = 0; row < 3; ++row) {
            std::string text;
            for (size_t r = 0; r < 5; ++r) text += std::string(r ? "," : "") + (lines[i][r] == row ? "*" : "O");
            sheet.push_back(text);
        }
        sheet.push_back("Line " + std::to_string(i + 1) + ",,,,");
    }
    write(dir / "Lines.csv", sheet);
    // Every reel can show A alone (the last one across its wrap), so full screens occur.
    const std::vector<std::string> strips{"AWBSCAAAD", "WBCWTAAAF", "CWASWBAAA", "AAWTBWCSA", "WEFAAABSC"};
    std::vector<std::string> reels;
    for (size_t k = 0; k < strips[0].size(); ++k) {
        std::string text;
        for (size_t r = 0; r < strips.size(); ++r) text += std::string(r ? "," : "") + strips[r][k];
        reels.push_back(text);
    }
    write(dir / "BaseReels.csv", reels);
    write(dir / "FreeSpinsReels.csv", reels);
    return dir;
}

class ExactDecomposition : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir_ = writeFiveReelGame(); }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static SlotFunc::CasinoSettings game(std::initializer_list<const char*> flags) {
        SlotFunc::CasinoSettings s;
        s.pFolder(dir_.string() + "/");
        s.pBaseReelsSheetName("BaseReels");
        s.pFreeReelsSheetName("FreeSpinsReels");
        s.pGenerations("0");
        s.pProgress("x");
        for (const char* f : flags) orv::sim::setFlag(s, f);
        return s;
    }
    static fs::path dir_;
};
fs::path ExactDecomposition::dir_;

TEST_F(ExactDecomposition, GivesTheSumsOfPlayingEveryCombination) {
    struct Case {
        std::initializer_list<const char*> flags;
        bool blanked, wildsOff, allWays;
    };
    // No shaping; shaping of one reel with wilds over whole reels; the wild blocks with the
    // removal of every reel's wilds below a draw of 30; blanked cells; a scatter pay read from the
    // other end of the paytable; all ways, with and without shaping and blanked cells; the
    // full-screen multiplier, with and without shaping.
    const Case cases[] = {
        {{}, false, false, false},
        {{"cinderline"}, false, false, false},
        {{"cinderlineRunestones"}, false, false, false},
        {{"cinderlineTallreach"}, false, false, false},
        {{"cinderlineTallreachTrident"}, false, false, false},
        {{"cinderlineTallreach"}, false, true, false},
        {{"TwinEdgeScatterGame"}, false, false, false},
        {{"sunGaze"}, true, false, false},
        {{"cinderlineTallreach", "gildedMaiden"}, false, false, false},
        {{"omnipathFruits"}, false, false, true},
        {{"sunGaze"}, true, false, true},
        {{"TwinEdgeScatterGame"}, false, false, true},
        {{"zenithFlame"}, false, false, false},
        {{"rangerPlay27"}, false, false, false},
    };
    std::map<std::string, __int128> sums, awards;
    for (const Case& c : cases) {
        auto s = game(c.flags);
        s.reelsAreNotPerfect = c.blanked;
        s.wildsOff = c.wildsOff;
        s.allLines = c.allWays;
        const std::string label = std::string(c.flags.size() ? *c.flags.begin() : "plain") +
                                  (c.blanked ? " blanked" : "") + (c.wildsOff ? " wildsOff" : "") +
                                  (c.allWays ? " all ways" : "");
        CasinoFunc engine(1);
        orv::sim::quietSetup(engine, s);
        EXPECT_TRUE(orv::sim::decomposable(engine)) << label;
        const auto lines = orv::sim::enumerateBaseGame(s, 1, 3, 0, 1, nullptr, ExactMethod::Fastest);
        const auto every = orv::sim::enumerateBaseGame(s, 1, 3, 0, 1, nullptr, ExactMethod::EveryCombination);
        EXPECT_TRUE(lines.weightedWin == every.weightedWin)
            << label << ": " << static_cast<long double>(lines.weightedWin) << " against "
            << static_cast<long double>(every.weightedWin);
        EXPECT_GT(every.weightedWin, 0) << label;
        // The free games the base game starts, from the scatter walk and from the engine's count.
        EXPECT_TRUE(lines.weightedAward == every.weightedAward)
            << label << ": " << static_cast<long double>(lines.weightedAward) << " against "
            << static_cast<long double>(every.weightedAward);
        sums[label] = every.weightedWin;
        awards[label] = every.weightedAward;
        EXPECT_EQ(lines.covered, every.covered) << label;
        EXPECT_EQ(every.evaluations, every.covered) << label;
    }
    // The fixture's full screens pay more under the multiplier (same lines and paytable).
    EXPECT_TRUE(sums["zenithFlame"] > sums["plain"]);
    // Titles with free games start them; the others never do.
    EXPECT_TRUE(awards["TwinEdgeScatterGame"] > 0 && awards["sunGaze blanked"] > 0 && awards["omnipathFruits all ways"] > 0);
    EXPECT_TRUE(awards["plain"] == 0 && awards["zenithFlame"] == 0);
}

TEST_F(ExactDecomposition, OneProcessFormsTheSumForAnyPartition) {
    const auto s = game({"cinderlineTallreach"});
    std::atomic<int64_t> done{0};
    const auto whole = orv::sim::enumerateBaseGame(s, 1, 2, 0, 1, &done);
    EXPECT_EQ(done.load(), whole.covered);
    const auto first = orv::sim::enumerateBaseGame(s, 1, 2, 0, 3, nullptr);
    const auto second = orv::sim::enumerateBaseGame(s, 1, 1, 1, 3, nullptr);
    EXPECT_TRUE(first.weightedWin == whole.weightedWin);
    EXPECT_EQ(first.covered, whole.covered);
    EXPECT_TRUE(second.weightedWin == 0);
    EXPECT_EQ(second.covered, 0);
}

TEST_F(ExactDecomposition, GamesItDoesNotCoverArePlayedThroughTheEngine) {
    // Cascades, the substitutions after the spin and both-way pays read more than one line's
    // cells; all ways with growing wilds are not modelled.
    auto grown = game({"cinderline"});
    grown.allLines = true;
    for (auto s : {game({"jadeCodex", "volleyFlash"}), game({"jadeCodex", "cinderlineWilds"}),
                   game({"jadeCodex", "fateAndFeralWilds"}), game({"jadeCodex", "sparkComets"}), grown}) {
        CasinoFunc engine(1);
        orv::sim::quietSetup(engine, s);
        EXPECT_FALSE(orv::sim::decomposable(engine));
    }
    const auto s = game({"jadeCodex", "sparkComets"});
    const auto fastest = orv::sim::enumerateBaseGame(s, 1, 2, 0, 1, nullptr);
    const auto grouped = orv::sim::enumerateBaseGame(s, 1, 2, 0, 1, nullptr, ExactMethod::GroupedWindows);
    EXPECT_TRUE(fastest.weightedWin == grouped.weightedWin);
    EXPECT_TRUE(fastest.weightedAward == grouped.weightedAward);
    EXPECT_GT(grouped.weightedAward, 0);
    EXPECT_EQ(fastest.evaluations, grouped.evaluations);
}

TEST_F(ExactDecomposition, FreeGameWalksGiveTheSumsOfPlayingEveryFreeGame) {
    struct Case {
        std::initializer_list<const char*> flags;
        bool blanked, allWays, choose;
    };
    // The expanding symbol held or chosen per series (with and without a wild multiplier); the
    // tripled free games; pays from both ends, also with whole-reel wilds; the free all-ways rule
    // with every symbol paying; the middle reel turned wild, on lines and on ways; wild blocks.
    const Case cases[] = {
        {{"jadeCodex"}, false, false, false},
        {{"jadeCodex"}, false, false, true},
        {{"mageLedger"}, false, false, true},
        {{"flintSpray"}, false, false, false},
        {{"duneDawn"}, false, false, false},
        {{"TwinEdgeScatterGame"}, false, false, false},
        {{"TwinEdgeScatterGameAntler", "cinderline"}, false, false, false},
        {{"flintSpray", "sparkComets"}, false, false, false},
        {{"omnipathFruits"}, false, true, false},
        {{"omnipathFruitsTwo"}, true, true, false},
        {{"sunGaze"}, true, true, false},
        {{"sunGazeTwo"}, true, false, false},
        {{"jadeCodex", "cinderlineTallreach"}, false, false, true},
        {{"helmSiege"}, false, false, false},
    };
    for (const Case& c : cases) {
        auto s = game(c.flags);
        s.reelsAreNotPerfect = c.blanked;
        s.allLines = c.allWays;
        std::string label;
        for (const char* f : c.flags) label += std::string(f) + " ";
        label += std::string(c.blanked ? "blanked " : "") + (c.allWays ? "all ways " : "") + (c.choose ? "chosen" : "");
        const auto walks = orv::sim::enumerateFreeGames(s, 1, 3, c.choose, ExactMethod::Fastest);
        const auto games = orv::sim::enumerateFreeGames(s, 1, 3, c.choose, ExactMethod::GroupedWindows);
        EXPECT_TRUE(walks.decomposed) << label;
        EXPECT_FALSE(games.decomposed) << label;
        EXPECT_TRUE(walks.weightedWin == games.weightedWin)
            << label << ": " << static_cast<long double>(walks.weightedWin) << " against "
            << static_cast<long double>(games.weightedWin);
        EXPECT_TRUE(walks.weightedRetrigger == games.weightedRetrigger) << label;
        EXPECT_GT(games.weightedRetrigger, 0) << label;
        EXPECT_GT(games.weightedWin, 0) << label;
        EXPECT_TRUE(walks.combinations == games.combinations) << label;
        ASSERT_EQ(walks.candidates, games.candidates) << label;
        EXPECT_EQ(walks.candidates.empty(), !c.choose) << label;
        for (size_t i = 0; i < games.candidates.size(); ++i)
            EXPECT_TRUE(walks.weightedExpanding[i] == games.weightedExpanding[i]) << label << " symbol " << i;
    }
}

}  // namespace
