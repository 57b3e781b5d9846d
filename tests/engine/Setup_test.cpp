/*
 * Checks how CSV sheets and settings become a playable engine, and what remains when that fails.
 * Tests build a silent engine, point it at a fixture, a scratch copy or an assets root, and only
 * then call SetupGame, since the folder must be known before the sheets are read. Results are read
 * back through getters and public fields, while failures are caught as SetupError and compared by
 * sheet and row. Tests that change ORVANTA_ASSETS alter state of the whole process, so they put
 * the old value back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

CasinoSettings flintSpraySettings() {
    return settingsFor([](CasinoSettings& s) { s.pFlintSpray(true); });
}

// A scratch copy of a fixture that a test may damage.
struct ScratchGame {
    fs::path dir;
    explicit ScratchGame(const std::string& fixture) {
        // The process id separates parallel runs, and the object's address separates two live
        // copies of the same fixture within one process.
        dir = fs::temp_directory_path() / ("slotfunc-" + std::to_string(::getpid()) + "-" + fixture + "-" +
                                           std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(fixtureDir(fixture))) fs::copy(entry.path(), dir);
    }
    // The folder goes with the object, so a ScratchGame must stay alive until the engine has read
    // its sheets.
    ~ScratchGame() { fs::remove_all(dir); }
    // Replaces the whole sheet; rows of the fixture that are not in the text are gone.
    void write(const std::string& sheet, const std::string& text) const {
        std::ofstream(dir / (sheet + ".csv"), std::ios::binary) << text;
    }
    // The engine appends the sheet name directly to the folder, so the slash at the end is
    // required.
    std::string folder() const { return dir.string() + "/"; }
};

}  // namespace

TEST(Setup, LoadsThePaylinesGame) {
    auto e = fixtureEngine("paylines", flintSpraySettings());
    EXPECT_TRUE(e->isSetUp());
    EXPECT_EQ(e->numberOfReels, 5);
    EXPECT_EQ(e->numberOfRows, 3);
    EXPECT_EQ(e->getLines().size(), 10u);
    EXPECT_EQ(e->getSymbolNames(), (std::vector<std::string>{"Wild", "Scatter", "Ace", "King", "Queen", "Jack"}));
    EXPECT_EQ(e->getSymbolNumbers(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(e->WILD_INDICES, (std::set<int64_t>{0}));
    EXPECT_EQ(e->SCATTER_INDICES, (std::set<int64_t>{1}));
    // Despite its name this list holds zero-based symbol positions, 2 to 5, not the numbers 3 to 6
    // from the sheet.
    EXPECT_EQ(e->SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD, (std::vector<int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(e->scatterMultiplier, 1);
    EXPECT_EQ(e->wildInLineMultiplier, 2);
    EXPECT_EQ(e->freeGamesMultiplier, 3);
    EXPECT_EQ(e->maxScattersOnScreen, 5);
    ASSERT_EQ(e->getPayTable().size(), 6u);  // reels + 1 rows
    // The sheet has one row per symbol and one column per reel, but the loaded table is indexed
    // the other way round and from the longest win down. On five reels a win of n symbols is in
    // row 5 - n: five in row 0, three in row 2. Row 5 is the extra one and pays nothing.
    EXPECT_EQ(e->getPayTable()[0][2], 200);  // five Aces
    EXPECT_EQ(e->getPayTable()[2][2], 10);   // three Aces
    for (int32_t pay : e->getPayTable()[5]) EXPECT_EQ(pay, 0);
    EXPECT_EQ(e->getLines()[3], (std::vector<int32_t>{0, 1, 2, 1, 0}));
    ASSERT_EQ(e->getBaseStrips().size(), 5u);
    EXPECT_EQ(e->getBaseStrips()[0].size(), 20u);
    EXPECT_EQ(e->getBaseGameReels()[0][4], 1);  // Scatter
    EXPECT_EQ(e->getFreeGameReels()[0][1], 0);  // Wild
    // Cells hold -1 until the first spin, because 0 is already a valid symbol position.
    for (const auto& reel : e->getSpinView()) EXPECT_EQ(reel, (std::vector<int64_t>{-1, -1, -1}));
    for (const auto& reel : e->getSpinViewReal()) EXPECT_EQ(reel, (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_TRUE(e->getGameSettings().pFlintSpray());
}

TEST(Setup, ClassifiesTrimsAndToleratesCarriageReturns) {
    auto e = fixtureEngine("classes", settingsFor([](CasinoSettings& s) { s.pJadeCodex(true); }));
    // Names lose apostrophes, asterisks and spaces; numbers parse after the trim ("junk" gives 0).
    EXPECT_EQ(e->SYMBOLS_NAMES,
              (std::vector<std::string>{"Gem", "Star", "Joker", "Dragon", "Oddity", "Cherry", "Lemon"}));
    EXPECT_EQ(e->SYMBOLS_NUMBERS, (std::vector<int64_t>{10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(e->WILD_SCATTER_INDICES, (std::set<int64_t>{0}));
    EXPECT_EQ(e->SCATTER_INDICES, (std::set<int64_t>{1}));
    EXPECT_EQ(e->WILD_INDICES, (std::set<int64_t>{2, 3, 4}));  // "Extend" alone counts as wild too
    EXPECT_EQ(e->EXTEND_WILD_INDICES, (std::set<int64_t>{3, 4}));
    // Position 4 appears here and in WILD_INDICES as well: a symbol classed by "Extend" alone
    // counts as wild but is not taken out of the ordinary list.
    EXPECT_EQ(e->SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD, (std::vector<int64_t>{4, 5, 6}));
    // "x" rows are not read; "\r" ends are tolerated by the number parser.
    EXPECT_EQ(e->numberOfReels, 3);
    EXPECT_EQ(e->maxScattersOnScreen, 3);
    // Pays parse untrimmed but white-space tolerant; "abc" pays 0.
    EXPECT_EQ(e->paytable[0][3], 4);
    EXPECT_EQ(e->paytable[0][6], 0);
    EXPECT_EQ(e->paytable[2][6], 1);  // last cell of the row still carries "\r"
    // Line 0 lies on rows 0,1,1; line 1 has no mark on reels 0 and 2, which stay on row 0.
    EXPECT_EQ(e->lines[0], (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(e->lines[1], (std::vector<int32_t>{0, 1, 0}));
    // Strips: spaced cells match; a non-name or an empty cell ends a reel; "\r" is white space.
    EXPECT_EQ(e->baseStrips[0], (std::vector<std::string>{"Gem", "Star", "Cherry", "Lemon", "Joker"}));
    EXPECT_EQ(e->baseStrips[1], (std::vector<std::string>{"Cherry", "Lemon"}));
    EXPECT_EQ(e->baseStrips[2], (std::vector<std::string>{"Lemon", "Cherry", "Joker", "Dragon", "Oddity"}));
    // The same strip as symbol positions in the order of SYMBOLS_NAMES: Lemon is 6, Cherry 5,
    // Joker 2, Dragon 3 and Oddity 4.
    EXPECT_EQ(e->baseReels[2], (std::vector<int32_t>{6, 5, 2, 3, 4}));
}

TEST(Setup, BetUnitsTruncate) {
    auto e = fixtureEngine("paylines", flintSpraySettings());
    // The unit is the bet divided by ten without rounding, so 25 gives 2 and a bet below ten gives
    // 0. betInCoins still keeps the full amount.
    for (auto [bet, unit] : {std::pair<int64_t, int64_t>{10, 1}, {25, 2}, {9, 0}, {5, 0}, {1000, 100}}) {
        e->setBetInCoins(bet);
        EXPECT_EQ(e->singleLineBet, unit);
        EXPECT_EQ(e->totalBet, unit);
        EXPECT_EQ(e->betInCoins, bet);
    }
    std::string logged;
    e->setLogSink([&](const std::string& line) { logged = line; });
    e->setBetInCoins(250);
    EXPECT_EQ(logged, "setBetInCoins : bet : 250 :totalBet: 25");
}

TEST(Setup, ResourcePathUsesTheGameFolderUnderTheAssetsRoot) {
    const fs::path root = fs::temp_directory_path() / ("slotfunc-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "GameSettings/JadeCSV");
    for (const auto& entry : fs::directory_iterator(fixtureDir("paylines"))) {
        fs::copy(entry.path(), root / "GameSettings/JadeCSV");
    }
    {
        auto e = quietEngine();
        e->setAssetsRoot(root.string());
        e->SetupGame(settingsFor([](CasinoSettings& s) { s.pJadeCodex(true); }), false);
        // The folder is reported relative to the assets root, without the root itself.
        EXPECT_EQ(e->getResourceFolder(), "GameSettings/JadeCSV/");
        EXPECT_EQ(e->numberOfLines, 10);
    }
    {
        const char* previous = std::getenv("ORVANTA_ASSETS");
        // The value is copied because setenv may invalidate the pointer from getenv. Afterwards
        // the pointer serves only to tell whether the variable was set.
        const std::string saved = previous ? previous : "";
        ::setenv("ORVANTA_ASSETS", root.c_str(), 1);
        EXPECT_EQ(findAssetsRoot(), root.string());
        auto e = quietEngine();
        // No root is given to this engine, so it has to take the one from the environment.
        e->SetupGame(settingsFor([](CasinoSettings& s) { s.pJadeCodex(true); }), false);
        EXPECT_EQ(e->getAssetsRoot(), root.string());
        // The checks before this use EXPECT, not ASSERT, so a failed one does not return early and
        // skip the restore.
        if (previous) ::setenv("ORVANTA_ASSETS", saved.c_str(), 1); else ::unsetenv("ORVANTA_ASSETS");
    }
    {
        // Another flag reads another folder, which does not exist here.
        auto e = quietEngine();
        e->setAssetsRoot(root.string());
        EXPECT_THROW(e->SetupGame(settingsFor([](CasinoSettings& s) { s.pMageLedger(true); }), false), SetupError);
        // No game flag: no folder at all.
        EXPECT_THROW(e->SetupGame(settingsFor(), false), SetupError);
    }
    fs::remove_all(root);
}

TEST(Setup, AssetsRootIsFoundAboveTheExecutable) {
    const char* previous = std::getenv("ORVANTA_ASSETS");
    const std::string saved = previous ? previous : "";
    ::unsetenv("ORVANTA_ASSETS");
    // The test binary lives in the build tree inside the checkout; the walk up finds <repo>/assets.
    EXPECT_EQ(fs::weakly_canonical(findAssetsRoot()), fs::weakly_canonical(ORVANTA_TEST_ASSETS_DIR));
    ::setenv("ORVANTA_ASSETS", "", 1);  // empty counts as unset
    // Both sides are made canonical so that links or dot segments in the path found by walking up
    // do not matter.
    EXPECT_EQ(fs::weakly_canonical(findAssetsRoot()), fs::weakly_canonical(ORVANTA_TEST_ASSETS_DIR));
    if (previous) ::setenv("ORVANTA_ASSETS", saved.c_str(), 1); else ::unsetenv("ORVANTA_ASSETS");
}

TEST(Setup, FilePathPrintsTheSheetPath) {
    auto e = quietEngine();
    std::vector<std::string> logged;
    e->setLogSink([&](const std::string& line) { logged.push_back(line); });
    e->debug = true;
    // The folder is set by hand because the sheet is read here without SetupGame.
    e->casinoSettings.folder = fixtureDir("classes");
    const Sheet summary = e->getDataFromCSVToArr("Summary");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "getCSVRows : " + fixtureDir("classes") + "Summary.csv");
    ASSERT_EQ(summary.size(), 11u);  // ten lines and the absent row
    EXPECT_EQ(*summary[0][0], "3");  // read line by line: no carriage return left
}

TEST(Setup, MalformedDefinitionsFailWithSheetRowAndReason) {
    struct Case {
        const char* name;
        const char* sheet;
        const char* text;  // nullptr: remove the sheet
        const char* expectedSheet;
        // Rows count from 0, and -1 means the sheet as a whole. The row is not necessarily the
        // first absent one: the short summary ends at row 7 and is reported at row 9.
        int32_t expectedRow;
    };
    // One sheet is replaced or removed per case and the others stay intact, so the error can be
    // tied to it. The case without reels also sets the counted scatters in row 9 to 0, which keeps
    // that row from exceeding the reel count.
    const Case cases[] = {
        {"missing sheet", "Paytable", nullptr, "Paytable", -1},
        {"short summary", "Summary", "5\n3\n10\n6\n0\n0\n1\n2", "Summary", 9},
        {"short symbols row", "Symbols", "Wild,Wild,1\nScatter,Scatter\nAce,Regular,3\nKing,Regular,4\nQueen,R,5\nJack,R,6",
         "Symbols", 1},
        {"missing symbols rows", "Symbols", "Wild,Wild,1\nScatter,Scatter,2", "Symbols", 2},
        {"short paytable row", "Paytable", "1,1,1,1,1\n1,1,1,1,1\n1,1,1\n1,1,1,1,1\n1,1,1,1,1\n1,1,1,1,1", "Paytable", 2},
        {"short lines sheet", "Lines", "*,*,*,*,*\nO,O,O,O,O", "Lines", 4},
        {"too many counted scatters", "Summary", "5\n3\n10\n6\n0\n0\n1\n2\n3\n6", "Summary", 9},
        {"no reels", "Summary", "0\n3\n10\n6\n0\n0\n1\n2\n3\n0", "Summary", 0},
        {"pay beyond the bound", "Paytable", "1,1,1,1,1\n1,1,1,1,1\n1,1,1000001,1,1\n1,1,1,1,1\n1,1,1,1,1\n1,1,1,1,1",
         "Paytable", 2},
        {"negative wild multiplier", "Summary", "5\n3\n10\n6\n0\n0\n1\n-2\n3\n5", "Summary", 7},
        {"free-game multiplier beyond the bound", "Summary", "5\n3\n10\n6\n0\n0\n1\n2\n1001\n5", "Summary", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchGame game("paylines");
        if (c.text) game.write(c.sheet, c.text); else fs::remove(game.dir / (std::string(c.sheet) + ".csv"));
        auto e = quietEngine();
        e->setResourceFolderOverride(game.folder());
        try {
            e->SetupGame(flintSpraySettings(), false);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "set-up should fail";
        } catch (const SetupError& error) {
            EXPECT_EQ(error.sheet(), c.expectedSheet);
            EXPECT_EQ(error.row(), c.expectedRow) << error.what();
            EXPECT_FALSE(error.reason().empty());
            EXPECT_NE(std::string(error.what()).find(c.expectedSheet), std::string::npos);
        }
        EXPECT_FALSE(e->isSetUp());
    }
}

TEST(Setup, BetsAreBoundedSoThatNoSpinOverflows) {
    auto e = fixtureEngine("paylines", flintSpraySettings());
    // Largest pay 500, 10 lines with the wild multiplier 2, 6 symbols as scatter (multiplier 1)
    // and as expanding symbol, free-game multiplier 3: 48000 line bets at most in one spin.
    const int64_t largest = e->getLargestBetInCoins();
    // The 48000 is (500 * 10 * 2 + 6 * 500 + 6 * 500) * 3. Dividing 2^62 by it gives a largest
    // line bet of 96076792050570. This check and the next one hold the limit from both sides: that
    // line bet fits and one more does not.
    EXPECT_LE(largest / 10 * 48000, int64_t{1} << 62);
    EXPECT_GT((largest / 10 + 1) * 48000, int64_t{1} << 62);
    e->setBetInCoins(INT64_MAX);
    EXPECT_EQ(e->betInCoins, largest);
    EXPECT_EQ(e->singleLineBet, largest / 10);
    // The limit is symmetric. INT64_MIN has no positive counterpart in 64 bits, so it is a value
    // that a plain negation could not handle.
    e->setBetInCoins(INT64_MIN);
    EXPECT_EQ(e->betInCoins, -largest);
    // Back to the largest positive bet, so that the spins below run at the limit.
    e->setBetInCoins(INT64_MAX);
    for (int i = 0; i < 300; ++i) e->spinButtonClick(false);  // the sanitized twin checks every product
    EXPECT_GT(e->getStatistics().wonMoney, 0);

    CasinoSettings huge = flintSpraySettings();
    huge.pBetInCoins(INT64_MAX);
    // A bet that arrives through the settings is cut to the same limit during set-up.
    EXPECT_EQ(fixtureEngine("paylines", huge)->betInCoins, largest);

    // 100 rows on 10 reels give 10^20 ways: no bet keeps that game's largest spin in 64 bits.
    ScratchGame ways("allways");
    ways.write("Summary", "10\n100\n0\n5\n0\n0\n1\n2\n1\n5");
    // Five symbol rows of ten reels, matching the summary above. A single paying symbol would do
    // to exceed the limit, since its pay is multiplied by the number of ways.
    ways.write("Paytable", "0,0,0,0,0,0,0,0,0,0\n1,1,1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1,1,1\n"
                           "1,1,1,1,1,1,1,1,1,1");
    auto w = quietEngine();
    w->setResourceFolderOverride(ways.folder());
    CasinoSettings allWays = flintSpraySettings();
    allWays.pAllLines(true);
    try {
        w->SetupGame(allWays, false);
        ADD_FAILURE() << "set-up should fail";
    } catch (const SetupError& error) {
        EXPECT_EQ(error.sheet(), "Paytable");
        // The limit depends on the pays together with the size of the game, so no single row is
        // named.
        EXPECT_EQ(error.row(), -1);
    }
}

TEST(Setup, EmptyStripSheetNameFails) {
    for (bool base : {true, false}) {
        CasinoSettings s = flintSpraySettings();
        if (base) s.pBaseReelsSheetName(""); else s.pFreeReelsSheetName("");
        auto e = quietEngine();
        e->setResourceFolderOverride(fixtureDir("paylines"));
        try {
            e->SetupGame(s, false);
            ADD_FAILURE();
        } catch (const SetupError& error) {
            // With an empty name there is no sheet to report, so the error carries the name of the
            // setting instead.
            EXPECT_EQ(error.sheet(), base ? "baseReelsSheetName" : "freeReelsSheetName");
        }
    }
    // The file form prints the path of the empty name like any other sheet's before it fails.
    CasinoSettings s = flintSpraySettings();
    // This form takes its folder from the settings, where the loop above used the override.
    s.pFolder(fixtureDir("paylines"));
    s.pFreeReelsSheetName("");
    auto e = quietEngine();
    std::vector<std::string> logged;
    e->setLogSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_THROW(e->SetupGame(s, true), SetupError);
    ASSERT_FALSE(logged.empty());
    // Folder, empty name and extension joined give a path that ends in "/.csv". It is the last
    // line logged, so nothing is printed after the name is refused.
    EXPECT_EQ(logged.back(), "getCSVRows : " + fixtureDir("paylines") + ".csv");
    EXPECT_FALSE(e->isSetUp());
}

TEST(Setup, AFailedSetupLeavesAWorkingEngineAsItWas) {
    auto e = fixtureEngine("paylines", flintSpraySettings());
    e->spinButtonClick(false);
    // Held by value, as are the names below; a reference into the engine would follow a change and
    // the comparison would prove nothing.
    const View before = e->getSpinView();
    const auto names = e->getSymbolNames();
    ScratchGame broken("allways");
    // Two rows are too few for a summary, so set-up fails although the other sheets of this game
    // are intact.
    broken.write("Summary", "5\n3\n");
    e->setResourceFolderOverride(broken.folder());
    CasinoSettings other = flintSpraySettings();
    other.pAllLines(true);
    EXPECT_THROW(e->SetupGame(other, false), SetupError);
    EXPECT_TRUE(e->isSetUp());
    // The rejected settings had this flag on, so false shows that they did not replace the working
    // ones.
    EXPECT_FALSE(e->allLines);
    EXPECT_EQ(e->getSymbolNames(), names);
    EXPECT_EQ(e->getSpinView(), before);
    EXPECT_EQ(e->getLines().size(), 10u);
    e->spinButtonClick(false);  // still plays
}
