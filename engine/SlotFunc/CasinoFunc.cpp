// Construction, set-up (sheet loading and classification), initialisation and the plain accessors.
#include "SlotFunc/CasinoFunc.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <tuple>

namespace SlotFunc {

namespace {

// The pointer to member lets one table be tested against any CasinoSettings object.
// getResourceFolder walks it by index beside an array of the engine's own flags.
struct FlagFolder {
    bool CasinoSettings::*flag;
    const char* folder;
};

// The order decides which folder a (wrongly) multi-flagged game reads.
constexpr FlagFolder kFolders[] = {
    {&CasinoSettings::jadeCodex, "GameSettings/JadeCSV/"},
    {&CasinoSettings::flintSpray, "GameSettings/FlintSprayCSV/"},
    {&CasinoSettings::zenithFlame, "GameSettings/ZenithFlameCSV/"},
    {&CasinoSettings::mageLedger, "GameSettings/MageLedgerCSV/"},
    {&CasinoSettings::duneDawn, "GameSettings/DuneDawnCSV/"},
    {&CasinoSettings::rangerPlay, "GameSettings/RangerPlayCSV/"},
    {&CasinoSettings::rangerPlay27, "GameSettings/RangerPlay27CSV/"},
    {&CasinoSettings::zenithFlame27, "GameSettings/ZenithFlame27CSV/"},
    {&CasinoSettings::omnipathFruits, "GameSettings/OmnipathFruitsCSV/"},
    {&CasinoSettings::omnipathFruitsTwo, "GameSettings/OmnipathFruitsTwoCSV/"},
    {&CasinoSettings::sunGaze, "GameSettings/SunGazeCSV/"},
    {&CasinoSettings::sunGazeTwo, "GameSettings/SunGazeTwoCSV/"},
    {&CasinoSettings::cinderline, "GameSettings/Cinderline20CSV/"},
    {&CasinoSettings::cinderlineRunestones, "GameSettings/Cinderline20RunestonesCSV/"},
    {&CasinoSettings::cinderlineTallreach, "GameSettings/CinderlineTallreach20CSV/"},
    {&CasinoSettings::cinderlineTallreachTrident, "GameSettings/CinderlineTallreach20TridentCSV/"},
    {&CasinoSettings::TwinEdgeScatterGame, "GameSettings/TwinEdgeCSV/"},
    {&CasinoSettings::TwinEdgeScatterGameAntler, "GameSettings/TwinEdgeAntlerCSV/"},
};

// Every flag SetupGame copies from the settings into the engine.
#define SLOTFUNC_COPIED_FLAGS(X)                                                                               \
    X(jadeCodex) X(flintSpray) X(zenithFlame) X(mageLedger) X(duneDawn) X(rangerPlay) X(omnipathFruits)         \
        X(omnipathFruitsTwo) X(sunGaze) X(sunGazeTwo) X(cinderline) X(cinderlineTallreach) X(rangerPlay27)      \
            X(TwinEdgeScatterGame) X(TwinEdgeScatterGameAntler) X(cinderlineTallreachTrident)                  \
                X(cinderlineRunestones) X(zenithFlame27) X(reelsAreNotPerfect) X(allLines) X(freeOff)          \
                    X(wildsOff) X(cinderlineWilds) X(fateAndFeralWilds) X(gildedMaiden) X(helmSiege)            \
                        X(volleyFlash) X(sparkComets) X(bruteForce) X(verboseOutput)

// A case-sensitive substring test. "WildScatter" therefore matches "Wild" and "Scatter" too, which
// is why the symbol classification has to exclude it explicitly.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Rows of a sheet may differ in length, so a position outside the sheet gives null instead of an
// invalid access. A cell that exists can still be empty: callers test the pointer first and the
// cell second. The pointer is valid as long as the sheet is.
const SheetCell* cellAt(const Sheet& sheet, size_t row, size_t column) {
    if (row >= sheet.size() || column >= sheet[row].size()) return nullptr;
    return &sheet[row][column];
}

// See getLargestBetInCoins.
int64_t largestBetInCoins(const Table& paytable, bool allWays, int32_t reels, int32_t rows, size_t lines,
                          size_t symbols, int32_t wildMultiplier, int32_t scatterMultiplier,
                          int32_t gameMultiplier, bool cascades) {
    using Wide = unsigned __int128;
    // kBudget is half the positive int64 range. Dividing it by a saturated product, 2^62 + 1 or
    // more, gives 0, so the function returns 9, which loadGameStructure refuses because it is
    // below 10.
    constexpr Wide kBudget = Wide{1} << 62, kBeyond = kBudget + 1;  // saturated products stay beyond
    // Starting at 1 keeps the later divisor above zero for an empty or all-zero paytable. Pays are
    // widened before abs, since the negation of the lowest int32 does not fit 32 bits.
    Wide maxPay = 1;
    for (const auto& row : paytable) {
        for (int32_t p : row) maxPay = std::max(maxPay, static_cast<Wide>(std::abs(int64_t{p})));
    }
    Wide units = std::max<Wide>(lines, 1);
    // With all ways the number of units is rows to the power of reels: 3 rows on 5 reels give 243.
    // The cap is applied after each factor, so the product cannot wrap however many reels there
    // are.
    if (allWays) {
        units = 1;
        for (int32_t r = 0; r < reels; ++r) units = std::min(units * static_cast<Wide>(std::max(rows, 1)), kBeyond);
    }
    // A multiplier of 0 counts as 1 here, so it can neither remove a term from the bound nor make
    // the divisor zero.
    auto atLeastOne = [](int32_t m) { return static_cast<Wide>(std::max(m, 1)); };
    Wide perLineBet = maxPay * (atLeastOne(wildMultiplier) * units + (atLeastOne(scatterMultiplier) + 1) * symbols);
    // The sum is capped before the remaining factors are applied, which leaves them room in the
    // 128 bits.
    perLineBet = std::min(perLineBet, kBeyond) * atLeastOne(gameMultiplier) *
                 static_cast<Wide>(cascades ? CasinoFunc::kMaxCascadeSteps : 1);
    // The engine uses a tenth of the bet, rounded down, so adding 9 gives the largest coin bet
    // with the same line bet. For a perLineBet of 2^60 the quotient is 4 and the result 49: bets
    // 40 to 49 all play a line bet of 4.
    const Wide bet = kBudget / perLineBet * 10 + 9;
    return bet > static_cast<Wide>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bet);
}

}  // namespace

// Everything a set-up reads, staged so that a failure leaves the engine untouched.
struct CasinoFunc::Loaded {
    CasinoSettings original;  // as given: what getGameSettings returns
    CasinoSettings settings;  // with the engine's flags added: what the loading sees
    bool debug = false;
    int32_t reels = 0, rows = 0, lines = 0, symbols = 0;
    int32_t scatterMultiplier = 0, wildInLineMultiplier = 0, freeGamesMultiplier = 0, maxScattersOnScreen = 0;
    std::vector<std::string> names;
    std::vector<int64_t> numbers;
    std::vector<int64_t> ordinary;
    std::set<int64_t> scatter, wild, wildScatter, extend;
    Table paytable;
    Table lineTable;
    Strips baseStrips, freeStrips;
};

CasinoFunc::CasinoFunc()
    : PRNG(std::make_unique<helper::MersenneTwister>()),
      shouldBeAWInRandom(std::make_unique<helper::TimeSeededRandom>()),
      platformRandomFactory_(helper::timeSeededRandomFactory()) {}

// Delegation builds all random sources first, then PRNG alone is replaced. shouldBeAWInRandom and
// the platform factory remain time-seeded, so a seed repeats just what is drawn from PRNG.
CasinoFunc::CasinoFunc(int32_t seed) : CasinoFunc() { PRNG = std::make_unique<helper::MersenneTwister>(seed); }

CasinoFunc::~CasinoFunc() = default;

// An installed sink replaces standard output completely, and it receives the line without a line
// break.
void CasinoFunc::log(const std::string& line) {
    if (logSink_) {
        logSink_(line);
    } else {
        std::cout << line << '\n';
    }
}

// The search runs at most once: a root that is already filled in skips it, and a search that found
// nothing is remembered as an empty root. Creating the folder later does not help this engine by
// itself.
const std::string& CasinoFunc::getAssetsRoot() {
    if (!assetsRootKnown_ && assetsRoot_.empty()) assetsRoot_ = findAssetsRoot();
    assetsRootKnown_ = true;
    return assetsRoot_;
}

std::string CasinoFunc::getResourceFolder() const {
    // Before set-up the settings decide (SetupGame stages them here); after it the engine's flags.
    const bool engineFlags[] = {jadeCodex,         flintSpray,           zenithFlame,         mageLedger,
                                duneDawn,          rangerPlay,           rangerPlay27,        zenithFlame27,
                                omnipathFruits,    omnipathFruitsTwo,    sunGaze,             sunGazeTwo,
                                cinderline,        cinderlineRunestones, cinderlineTallreach, cinderlineTallreachTrident,
                                TwinEdgeScatterGame, TwinEdgeScatterGameAntler};
    // The index ties the two arrays together, so a game added to kFolders needs its engine flag at
    // the same position in engineFlags. The lowest index with either flag set wins, even if a
    // higher one is set in the settings. No match gives an empty text, which the sheet reader
    // turns into a SetupError.
    for (size_t i = 0; i < std::size(kFolders); ++i) {
        if (casinoSettings.*(kFolders[i].flag) || engineFlags[i]) return kFolders[i].folder;
    }
    return {};
}

// Chooses one of three sources: in debug mode the folder named in the settings, otherwise the
// override folder if one is set, otherwise the game's folder below the assets root. It reads
// casinoSettings and debug from the engine, not from parameters, so a set-up has to put its staged
// values there before calling it.
Sheet CasinoFunc::getDataFromCSVToArr(const std::string& fileName) {
    auto readWhole = [&fileName](const std::string& path, const char* what) {
        std::error_code ec;
        std::ifstream in;
        // The error_code overload reports a bad path as false instead of throwing, so it ends as a
        // SetupError like a missing file. The regular-file test also keeps a directory from being
        // opened as a stream.
        if (!fileName.empty() && std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
        if (!in.is_open() || !in) throw SetupError(fileName, -1, std::string(what) + " not found: " + path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    if (debug) {
        // The parts are joined as they stand, so the folder must bring its own trailing separator:
        // "sheets/" and "Summary" give "sheets/Summary.csv". The override folder follows the same
        // rule.
        const std::string path = casinoSettings.folder + fileName + ".csv";
        log("getCSVRows : " + path);
        return parseSheetLines(readWhole(path, "sheet file"));
    }
    if (!resourceFolderOverride_.empty()) {
        return parseSheetText(readWhole(resourceFolderOverride_ + fileName + ".csv", "sheet resource"));
    }
    const std::string folder = getResourceFolder();
    if (folder.empty()) throw SetupError(fileName, -1, "no game flag is set, so there is no resource folder");
    const std::string root = getAssetsRoot();
    if (root.empty()) throw SetupError(fileName, -1, "no assets folder found (set ORVANTA_ASSETS)");
    return parseSheetText(readWhole(root + "/" + folder + fileName + ".csv", "sheet resource"));
}

int64_t CasinoFunc::getLargestBetInCoins() const {
    return largestBetInCoins(paytable, allLines, numberOfReels, numberOfRows, lines.size(), SYMBOLS_NAMES.size(),
                             wildInLineMultiplier, scatterMultiplier, freeGamesMultiplier, volleyFlash);
}

// The limit is symmetric, so negative bets pass as well. Division truncates towards zero: 25 coins
// give a line bet of 2, 9 give 0 and -25 give -2, while betInCoins keeps the undivided number.
void CasinoFunc::setBetInCoins(int64_t bet) {
    const int64_t largest = getLargestBetInCoins();
    bet = std::clamp(bet, -largest, largest);
    betInCoins = bet;
    singleLineBet = bet / 10;
    totalBet = bet / 10;
    log("setBetInCoins : bet : " + std::to_string(bet) + " :totalBet: " + std::to_string(totalBet));
}

// Runs in two halves. Until commit() everything goes into the staged object, so a SetupError from
// a sheet leaves the previous game playable. Afterwards initialise() turns the committed strips
// into symbol indices and rebuilds the lookup tables, the strip tools run on that result, and in
// debug mode a simulation follows at once.
void CasinoFunc::SetupGame(const CasinoSettings& casinoSettingsLocal, bool debugLocal) {
    if (debugLocal) log("");
    Loaded staged;
    staged.original = casinoSettingsLocal;
    staged.settings = casinoSettingsLocal;
    staged.debug = debugLocal;
    // The engine never clears a flag here, so the folder and the Lines rule see both.
#define SLOTFUNC_OR_FLAG(name) staged.settings.name = staged.settings.name || name;
    // Flags add up over repeated set-ups: an engine set up for jadeCodex and then for flintSpray
    // has both, and the folder table picks the Jade folder because it comes first.
    SLOTFUNC_COPIED_FLAGS(SLOTFUNC_OR_FLAG)
#undef SLOTFUNC_OR_FLAG

    if (!casinoSettingsLocal.inputFileName.empty()) {
        log("Input file name: " + casinoSettingsLocal.inputFileName);
    } else if (debugLocal) {
        log("Input file name is missing!");
        log("");
    }
    if (casinoSettingsLocal.baseReelsSheetName.empty() && debugLocal) {
        log("Base game reels sheet name is missing!");
        log("");
    }
    if (casinoSettingsLocal.freeReelsSheetName.empty() && debugLocal) {
        log("Free spins reels sheet name is missing!");
        log("");
    }

    loadGameStructure(staged, casinoSettingsLocal, debugLocal);
    commit(staged);
    // A value of -1 means "not given" and keeps what the engine has, including a value from an
    // earlier set-up.
    if (casinoSettingsLocal.binSize != -1) initialBin = casinoSettingsLocal.binSize;
    if (casinoSettingsLocal.binIncrement != -1) binIncrement = casinoSettingsLocal.binIncrement;
    initialise();
    setUp_ = true;
    applyStripTools();
    if (debug) runSimulation();
}

// Fills the staged object sheet by sheet, in an order the checks depend on: Summary gives the
// sizes, Symbols the names, and Paytable and Lines are read with those sizes. The bet limit needs
// all of these, and the strips are matched against the names. Any fault is thrown as a SetupError
// carrying the sheet and, where there is one, the row.
void CasinoFunc::loadGameStructure(Loaded& staged, const CasinoSettings& settings, bool debugLocal) {
    // Sheets are read with the staged settings in force; restore the engine's own afterwards.
    struct Restore {
        // The destructor also runs when a sheet throws, so the engine gets its settings and debug
        // flag back on that path too. The copy is taken before the members are overwritten below.
        CasinoFunc& engine;
        CasinoSettings settings;
        bool debug;
        ~Restore() {
            engine.casinoSettings = std::move(settings);
            engine.debug = debug;
        }
    } restore{*this, casinoSettings, debug};
    casinoSettings = staged.settings;
    debug = debugLocal;

    // Summary.
    const Sheet summary = getDataFromCSVToArr("Summary");
    // Rows 0 to 3 and 6 to 9 are used, which makes ten the least size. Rows 4 and 5 are not read.
    if (summary.size() < 10) {
        throw SetupError("Summary", static_cast<int32_t>(summary.size()),
                         "the sheet has " + std::to_string(summary.size()) + " rows, at least 10 are needed");
    }
    auto summaryValue = [&](size_t row) {
        const SheetCell* cell = cellAt(summary, row, 0);
        if (cell == nullptr) throw SetupError("Summary", static_cast<int32_t>(row), "the row has no cells");
        return parseInt32OrZero(*cell);
    };
    staged.reels = summaryValue(0);
    staged.rows = summaryValue(1);
    staged.lines = summaryValue(2);
    staged.symbols = summaryValue(3);
    staged.scatterMultiplier = summaryValue(6);
    staged.wildInLineMultiplier = summaryValue(7);
    staged.freeGamesMultiplier = summaryValue(8);
    staged.maxScattersOnScreen = summaryValue(9);
    // Bounds far beyond any screen keep a damaged Summary from asking for gigabytes.
    if (staged.reels < 1 || staged.reels > kMaxReels) {
        throw SetupError("Summary", 0, "the number of reels must lie between 1 and " + std::to_string(kMaxReels));
    }
    if (staged.rows < 1 || staged.rows > kMaxRows) {
        throw SetupError("Summary", 1, "the number of rows must lie between 1 and " + std::to_string(kMaxRows));
    }
    if (staged.lines < 0 || staged.lines > kMaxLines) {
        throw SetupError("Summary", 2, "the number of paylines must lie between 0 and " + std::to_string(kMaxLines));
    }
    if (staged.symbols < 1) throw SetupError("Summary", 3, "the number of symbols must be at least 1");
    if (staged.maxScattersOnScreen < 0 || staged.maxScattersOnScreen > staged.reels) {
        throw SetupError("Summary", 9, "maxScattersOnScreen must lie between 0 and the number of reels");
    }
    // The first member of each tuple is the Summary row, so the error can point at the row that
    // holds the bad value.
    for (const auto& [row, value, what] : {std::tuple{6, staged.scatterMultiplier, "scatter"},
                                           std::tuple{7, staged.wildInLineMultiplier, "wild-in-line"},
                                           std::tuple{8, staged.freeGamesMultiplier, "free-game"}}) {
        if (value < 0 || value > kMaxMultiplier) {
            throw SetupError("Summary", row,
                             std::string("the ") + what + " multiplier must lie between 0 and " +
                                 std::to_string(kMaxMultiplier));
        }
    }
    const auto reels = static_cast<size_t>(staged.reels);
    const auto rows = static_cast<size_t>(staged.rows);
    const auto symbols = static_cast<size_t>(staged.symbols);

    // Symbols: names, numbers and classes. A symbol's index is its position in the name list, so a
    // second set-up of the same engine starts the lists afresh instead of appending to them.
    const Sheet symbolSheet = getDataFromCSVToArr("Symbols");
    // Summary decides how many rows count as symbols; further rows of the sheet are ignored.
    for (size_t i = 0; i < symbols; ++i) {
        const SheetCell* name = cellAt(symbolSheet, i, 0);
        const SheetCell* type = cellAt(symbolSheet, i, 1);
        const SheetCell* number = cellAt(symbolSheet, i, 2);
        if (name == nullptr || type == nullptr || number == nullptr || !*name || !*type || !*number) {
            throw SetupError("Symbols", static_cast<int32_t>(i),
                             "a symbol row needs a name, a class and a number (3 cells)");
        }
        staged.names.push_back(trimSymbolName(**name));
        staged.numbers.push_back(parseInt32OrZero(trimSymbolName(**number)));
        const std::string& cls = **type;
        const auto index = static_cast<int64_t>(i);
        // The position in the sheet becomes the symbol's index. "Wild" goes to the wild set,
        // "Scatter" to the scatter set, "WildScatter" to its own set alone, and "ExtendWild" to
        // both wild and extend. A class with none of the words Wild, Scatter or Extend is
        // ordinary.
        if (!contains(cls, "Wild") && !contains(cls, "WildScatter") && !contains(cls, "Scatter")) {
            staged.ordinary.push_back(index);
        }
        if (contains(cls, "Wild") && !contains(cls, "WildScatter")) staged.wild.insert(index);
        if (contains(cls, "Extend")) {
            staged.wild.insert(index);
            staged.extend.insert(index);
        }
        if (contains(cls, "WildScatter")) staged.wildScatter.insert(index);
        if (contains(cls, "Scatter") && !contains(cls, "WildScatter")) staged.scatter.insert(index);
    }
    // Paytable.
    const Sheet paySheet = getDataFromCSVToArr("Paytable");
    // The sheet has one row per symbol, the table one row per count, so the loop below transposes
    // it. Cell 0 is the pay for a full line: with 5 reels, cell 0 pays five symbols and cell 4
    // pays one. The extra last row belongs to a count of zero and stays 0.
    staged.paytable.assign(reels + 1, std::vector<int32_t>(symbols, 0));
    for (size_t s = 0; s < symbols; ++s) {
        if (s >= paySheet.size() || paySheet[s].size() < reels) {
            throw SetupError("Paytable", static_cast<int32_t>(s),
                             "a pay row needs one cell per count (" + std::to_string(reels) + " cells)");
        }
        for (size_t c = 0; c < reels; ++c) {
            const int32_t pay = parseInt32OrZero(paySheet[s][c]);
            if (pay < -kMaxPay || pay > kMaxPay) {
                throw SetupError("Paytable", static_cast<int32_t>(s),
                                 "a pay must lie between -" + std::to_string(kMaxPay) + " and " +
                                     std::to_string(kMaxPay) + " (cell " + std::to_string(c) + " holds " +
                                     std::to_string(pay) + ")");
            }
            staged.paytable[c][s] = pay;
        }
    }

    // Lines.
    const Sheet lineSheet = getDataFromCSVToArr("Lines");
    // Each payline takes one sheet row per screen row plus a separator, which the last payline
    // does not need: 20 lines on 3 rows take 4 * 19 + 3 = 79 rows. The test for more than zero
    // lines comes first because lines - 1 would otherwise become a huge unsigned number.
    if (!staged.settings.allLines && staged.lines > 0 &&
        (rows + 1) * static_cast<size_t>(staged.lines - 1) + rows > lineSheet.size()) {
        size_t missing = lineSheet.size();  // the first payline row the sheet lacks
        // A sheet may end just before a separator, which is not a payline row. With 3 rows and a
        // sheet of 7, row 7 is a separator (7 % 4 = 3), so the error names row 8.
        if (missing % (rows + 1) == rows) ++missing;
        throw SetupError("Lines", static_cast<int32_t>(missing),
                         "the sheet is too short for " + std::to_string(staged.lines) + " paylines");
    }
    // A reel without a star keeps row 0. With allLines set the table has its full size but stays
    // zero, and the contents of the sheet are not used.
    staged.lineTable.assign(static_cast<size_t>(staged.lines), std::vector<int32_t>(reels, 0));
    if (!staged.settings.allLines) {
        for (size_t i = 0; i < static_cast<size_t>(staged.lines); ++i) {
            for (size_t k = 0; k < rows; ++k) {
                const size_t sheetRow = (rows + 1) * i + k;
                if (sheetRow >= lineSheet.size()) {
                    throw SetupError("Lines", static_cast<int32_t>(sheetRow),
                                     "payline " + std::to_string(i) + " has no row " + std::to_string(k));
                }
                for (size_t r = 0; r < reels; ++r) {
                    const SheetCell* cell = cellAt(lineSheet, sheetRow, r);
                    // A star in the second row of a block, under reel 2, sets entry 2 of that line
                    // to 1. If a column has several stars, the lowest one wins, because k grows.
                    if (cell != nullptr && *cell && contains(**cell, "*")) {
                        staged.lineTable[i][r] = static_cast<int32_t>(k);
                    }
                }
            }
        }
    }

    // Below 10 coins the line bet would be 0, so such a game is refused here. It has to happen
    // before commit(), which clamps the bet of the settings to this same limit.
    if (largestBetInCoins(staged.paytable, staged.settings.allLines, staged.reels, staged.rows,
                          static_cast<size_t>(staged.lines), symbols, staged.wildInLineMultiplier,
                          staged.scatterMultiplier, staged.freeGamesMultiplier, staged.settings.volleyFlash) < 10) {
        throw SetupError("Paytable", -1, "the largest win of one spin would not fit 64 bits even at a bet of 10 coins");
    }

    // Reel strips.
    auto readStrips = [&](const std::string& sheetName, const char* setting) {
        if (sheetName.empty()) {
            // The file form shows the path it would read, as for every other sheet, before failing.
            if (debug) log("getCSVRows : " + casinoSettings.folder + ".csv");
            throw SetupError(setting, -1, "the reel-strip sheet name is empty");
        }
        const Sheet sheet = getDataFromCSVToArr(sheetName);
        Strips strips(reels);
        for (size_t r = 0; r < reels; ++r) {
            // A strip ends at its first missing or empty cell or at the first name that Symbols
            // does not list, and whatever lies below is dropped. Each reel stops on its own, so
            // strips may differ in length.
            for (size_t row = 0; row < sheet.size(); ++row) {
                const SheetCell* cell = cellAt(sheet, row, r);
                if (cell == nullptr || !*cell) break;
                std::string name = trimWhiteSpace(**cell);
                if (std::find(staged.names.begin(), staged.names.end(), name) == staged.names.end()) break;
                strips[r].push_back(std::move(name));
            }
        }
        return strips;
    };
    staged.baseStrips = readStrips(settings.baseReelsSheetName, "baseReelsSheetName");
    staged.freeStrips = readStrips(settings.freeReelsSheetName, "freeReelsSheetName");
}

// Moves the staged game into the engine and clears the state of the last spin. The staged object
// is emptied by this and must not be read afterwards. casinoSettings receives the settings as they
// were given; the flags merged from earlier set-ups live in the engine's own members.
void CasinoFunc::commit(Loaded& staged) {
    casinoSettings = std::move(staged.original);
    debug = staged.debug;
// Reads the casinoSettings member, so the assignment above has to come first.
#define SLOTFUNC_SET_FLAG(name) name = name || casinoSettings.name;
    SLOTFUNC_COPIED_FLAGS(SLOTFUNC_SET_FLAG)
#undef SLOTFUNC_SET_FLAG
    numberOfReels = staged.reels;
    numberOfRows = staged.rows;
    numberOfLines = staged.lines;
    numberOfSymbols = staged.symbols;
    scatterMultiplier = staged.scatterMultiplier;
    wildInLineMultiplier = staged.wildInLineMultiplier;
    freeGamesMultiplier = staged.freeGamesMultiplier;
    maxScattersOnScreen = staged.maxScattersOnScreen;
    SYMBOLS_NAMES = std::move(staged.names);
    SYMBOLS_NUMBERS = std::move(staged.numbers);
    SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD = std::move(staged.ordinary);
    SCATTER_INDICES = std::move(staged.scatter);
    WILD_INDICES = std::move(staged.wild);
    WILD_SCATTER_INDICES = std::move(staged.wildScatter);
    EXTEND_WILD_INDICES = std::move(staged.extend);
    paytable = std::move(staged.paytable);
    lines = std::move(staged.lineTable);
    baseStrips = std::move(staged.baseStrips);
    freeStrips = std::move(staged.freeStrips);
    // The limit is computed from the engine's paytable, lines, names, multipliers and flags, so
    // this has to follow their assignment. Moved further up, it would clamp the bet by the
    // previous game's limit.
    betInCoins = std::clamp(casinoSettings.betInCoins, -getLargestBetInCoins(), getLargestBetInCoins());

    const auto reels = static_cast<size_t>(numberOfReels);
    const auto rows = static_cast<size_t>(numberOfRows);
    // The screen is indexed by reel first and row second.
    view.assign(reels, std::vector<int64_t>(rows, NO_SYMBOL_INDEX));
    viewReal.assign(reels, std::vector<int32_t>(rows, static_cast<int32_t>(NO_SYMBOL_INDEX)));
    winners.assign(reels, std::vector<bool>(rows, false));
    stops.assign(reels, 0);
    reelsStops.assign(reels, 0);
    spinData = SpinData{};
    singleSpinWon = 0;
    scatterPositions.clear();
    numberOFScattersInCurrentSpin.clear();
    freeSymbolMoneyCurrentSpin.clear();
    allLinesPresent_ = false;
}

// Derives the lookup tables from the symbol sets, the paytable, the lines and the screen size.
// They are copies, so after a change to any of these sources they stay as they were until this
// runs again. The class bits come first, because the substitute and weight tables are built from
// them.
void CasinoFunc::rebuildCaches() {
    const auto reels = static_cast<size_t>(numberOfReels);
    const auto rows = static_cast<size_t>(numberOfRows);
    const auto symbols = SYMBOLS_NAMES.size();
    classCount_ = static_cast<int64_t>(symbols);
    symbolClass_.assign(symbols, 0);
    auto mark = [&](const std::set<int64_t>& set, uint8_t bit) {
        for (int64_t s : set) {
            // A set may hold an index outside the symbol list; it gets no class bit here instead
            // of writing past the table.
            if (s >= 0 && s < classCount_) symbolClass_[static_cast<size_t>(s)] |= bit;
        }
    };
    mark(SCATTER_INDICES, kScatter);
    mark(WILD_INDICES, kWild);
    mark(WILD_SCATTER_INDICES, kWildScatter);
    mark(EXTEND_WILD_INDICES, kExtend);
    // A payline cell takes the line's symbol when it is in both wild sets, an empty set counting as
    // containing everything; with neither set every non-scatter cell does.
    allSubstitute_ = WILD_INDICES.empty() && WILD_SCATTER_INDICES.empty();
    for (size_t sym = 0; sym < symbols; ++sym) {
        const uint8_t c = symbolClass_[sym];
        const bool inWild = WILD_INDICES.empty() || (c & kWild);
        // With wilds {1} and no wild scatters, symbol 1 substitutes. With wilds {1} and wild
        // scatters {2}, neither is in both sets and neither substitutes; a symbol listed in both
        // does.
        const bool inWildScatter = WILD_SCATTER_INDICES.empty() || (c & kWildScatter);
        if (!(c & kScatter) && inWild && inWildScatter) symbolClass_[sym] |= kSubstitute;
    }
    // Symbol s is stored at s + 1. Slot 0 belongs to no symbol and is 1 just when both wild sets
    // are empty.
    substituteOf_.assign(symbols + 1, allSubstitute_ ? 1 : 0);
    for (size_t sym = 0; sym < symbols; ++sym) substituteOf_[sym + 1] = substitutes(static_cast<int64_t>(sym)) ? 1 : 0;
    // Wild scatters, if there are any, take the place of the plain scatters. With scatters {3} and
    // wild scatters {7} the list is {7}, so symbol 7 gets slot 0 and symbol 3 keeps -1.
    const std::set<int64_t>& scatterSet = WILD_SCATTER_INDICES.empty() ? SCATTER_INDICES : WILD_SCATTER_INDICES;
    scatterSet_.assign(scatterSet.begin(), scatterSet.end());
    scatterSlotOf_.assign(symbols, -1);
    for (size_t i = 0; i < scatterSet_.size(); ++i) {
        if (scatterSet_[i] >= 0 && scatterSet_[i] < classCount_) {
            scatterSlotOf_[static_cast<size_t>(scatterSet_[i])] = static_cast<int32_t>(i);
        }
    }
    wildList_.assign(WILD_INDICES.begin(), WILD_INDICES.end());
    wildScatterList_.assign(WILD_SCATTER_INDICES.begin(), WILD_SCATTER_INDICES.end());
    // True when each entry of both wild lists can index a per-symbol table; one entry out of range
    // makes it false.
    wildsIndexable_ = true;
    for (const auto* list : {&wildList_, &wildScatterList_}) {
        for (int64_t w : *list) wildsIndexable_ = wildsIndexable_ && w >= 0 && w < classCount_;
    }
    wildCellsScratch_.assign(std::max<size_t>(reels, 1), 0);
    wildWeight_.assign(symbols, 0);
    for (size_t sym = 0; sym < symbols; ++sym) {
        // A symbol in both wild sets weighs 2, in one of them 1, otherwise 0.
        wildWeight_[sym] = static_cast<uint8_t>(((symbolClass_[sym] & kWild) ? 1 : 0) + ((symbolClass_[sym] & kWildScatter) ? 1 : 0));
    }

    // Pays by count: row reels - n of the paytable holds the pay of n symbols.
    paySymbols_ = static_cast<int64_t>(symbols);
    payRows_ = static_cast<int32_t>(reels);
    // A flat table with one block of symbols per count. With 5 reels and 10 symbols, the pay for
    // three of symbol 4 comes from paytable row 2 and lands at 3 * 10 + 4 = 34. Counts or symbols
    // that the paytable lacks stay at 0.
    payByCount_.assign((reels + 1) * symbols, 0);
    for (size_t n = 0; n <= reels; ++n) {
        if (reels - n >= paytable.size()) continue;
        const auto& row = paytable[reels - n];
        for (size_t sym = 0; sym < symbols && sym < row.size(); ++sym) payByCount_[n * symbols + sym] = row[sym];
    }

    // The least count that pays per symbol, and whether every pay is at least 0: what the payline
    // candidates rest on.
    minPayCount_.assign(symbols, 0);
    maxMinPayCount_ = 0;
    paysNonNegative_ = true;
    maxPay_ = 0;
    for (int64_t p : payByCount_) {
        paysNonNegative_ = paysNonNegative_ && p >= 0;
        maxPay_ = std::max(maxPay_, p);
    }
    for (size_t sym = 0; sym < symbols; ++sym) {
        // Counting upwards finds the least paying count: pays of 0, 0, 5, 20, 100 for one to five
        // symbols give 3. A symbol without a positive pay keeps 0.
        for (size_t n = 1; n <= reels; ++n) {
            if (payByCount_[n * symbols + sym] > 0) {
                minPayCount_[sym] = static_cast<uint8_t>(n);
                maxMinPayCount_ = std::max(maxMinPayCount_, static_cast<int32_t>(n));
                break;
            }
        }
    }
    // Lines through every cell, when every line names a row of the screen for every reel.
    lineWords_ = 0;
    linesThrough_.clear();
    constexpr size_t kMaxCandidateWords = 4;
    // A layout with more than 256 lines, or with a line that leaves the screen, keeps lineWords_
    // at 0 and linesThrough_ empty. That pair marks the masks as unavailable.
    bool linesFit = reels > 0 && reels <= 255 && rows > 0 && !lines.empty() &&
                    lines.size() <= 64 * kMaxCandidateWords;
    for (const auto& line : lines) {
        if (!linesFit) break;
        if (line.size() < reels) linesFit = false;
        for (size_t r = 0; linesFit && r < reels; ++r) linesFit = line[r] >= 0 && static_cast<size_t>(line[r]) < rows;
    }
    maskReels_ = reels;
    maskRows_ = rows;
    maskLines_ = lines.size();
    if (linesFit) {
        // One bit per line, rounded up to whole words: 20 lines take one word, 65 take two.
        lineWords_ = (lines.size() + 63) / 64;
        linesThrough_.assign(reels * rows * lineWords_, 0);
        lineShows_.assign(reels * (symbols + 1) * lineWords_, 0);
        lineSubstitutes_.assign(reels * lineWords_, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            for (size_t r = 0; r < reels; ++r) {
                const size_t cell = r * rows + static_cast<size_t>(lines[i][r]);
                linesThrough_[cell * lineWords_ + i / 64] |= uint64_t{1} << (i % 64);
            }
        }
    }

    // Buffers sized once, so that a game step never allocates.
    const size_t lineCount = lines.size();
    const size_t scatterRows = scatterSet_.size();
    const size_t listCapacity = 2 * lineCount + scatterRows + 2;
    // The pool grows but never shrinks here, so lists from a larger game are kept for reuse.
    // winnersCount_ is reset separately, so the size of the pool does not tell how many winners
    // there are.
    if (winnersList_.size() < listCapacity) winnersList_.resize(listCapacity);
    for (auto& list : winnersList_) list.reserve(reels);
    winnersCount_ = 0;
    winnersMarked_ = true;
    // Copying the screen gives the scratch buffers its shape. initialise() has already filled it
    // with NO_SYMBOL_INDEX, so they start out blank as well.
    noCellsScratch_ = view;
    modifiedScratch_ = view;
    substitutionScratch_ = view;
    leftLine_.assign(reels, NO_SYMBOL_INDEX);
    rightLine_.assign(reels, NO_SYMBOL_INDEX);
    lineScratch_.assign(reels, NO_SYMBOL_INDEX);
    const size_t statCapacity = 2 * lineCount + symbols + scatterRows + 4;
    statistics_.reserve(statCapacity, lineCount + symbols + 1);
    statistics_.setKeepZeroWins(false);
    throwawayStatistics_.setKeepZeroWins(false);
    throwawayStatistics_.reserve(statCapacity, lineCount + symbols + 1);
    scatterTable_.assign(scatterRows, {0, 0, 0});
    collapseScatterTable_.assign(scatterRows, {0, 0, 0});
    numberOFScattersInCurrentSpin.reserve(scatterRows);
    freeSymbolMoneyCurrentSpin.reserve(lineCount);
    allLinesMap_.prepare(symbols, reels, rows);
    scatterCounts_.assign(scatterRows, 0);
    seenMark_.assign(symbols, 0);
    seenEpoch_ = 0;
    // scatterListOf_ stores the addresses of the lists inside scatterPositions, in the order of
    // scatterSet_. Both are emptied and refilled together, because clearing the map alone would
    // leave pointers to destroyed lists.
    scatterPositions.clear();
    scatterListOf_.clear();
    for (int64_t s : scatterSet_) {
        std::vector<int64_t>& list = scatterPositions[s];
        // A scatter can fill the whole screen at most, so this capacity holds one entry per cell.
        list.reserve(reels * rows);
        scatterListOf_.push_back(&list);
    }
    animatePool_.assign(reels, std::vector<int64_t>(rows, -1));
    spinData.animateSymbolsView.reserve(reels);
    buildStopTables();
}

// Brings the engine to its state before the first spin: strips as indices, a blank screen, bets
// from betInCoins and zeroed statistics. rebuildCaches() comes last because it copies the blank
// screen.
void CasinoFunc::initialise() {
    auto toIndices = [this](const Strips& strips) {
        Table reels(strips.size());
        for (size_t r = 0; r < strips.size(); ++r) {
            reels[r].reserve(strips[r].size());
            for (const std::string& entry : strips[r]) {
                const std::string wanted = trimSymbolName(entry);
                // Both sides are trimmed before the comparison. If two symbols share a name, the
                // one with the lower index is taken, and an entry that matches no name becomes
                // index 0.
                int32_t index = 0;
                for (size_t s = 0; s < SYMBOLS_NAMES.size(); ++s) {
                    if (trimSymbolName(SYMBOLS_NAMES[s]) == wanted) {
                        index = static_cast<int32_t>(s);
                        break;
                    }
                }
                reels[r].push_back(index);
            }
        }
        return reels;
    };
    baseReels = toIndices(baseStrips);
    freeReels = toIndices(freeStrips);
    for (auto& reel : view) std::fill(reel.begin(), reel.end(), NO_SYMBOL_INDEX);
    for (auto& reel : viewReal) std::fill(reel.begin(), reel.end(), static_cast<int32_t>(NO_SYMBOL_INDEX));
    singleLineBet = betInCoins / 10;
    totalBet = betInCoins / 10;
    const size_t tableRows = paytable.size();
    const size_t symbols = SYMBOLS_NAMES.size();
    // The counters have the shape of the paytable, one row per count and one column per symbol, so
    // the same pair of indices addresses a pay and its statistics.
    const std::vector<std::vector<int64_t>> zeros(tableRows, std::vector<int64_t>(symbols, 0));
    engineStatistics.baseSymbolMoney = zeros;
    engineStatistics.baseGameSymbolsHitRate = zeros;
    engineStatistics.freeSymbolMoney = zeros;
    engineStatistics.freeGameSymbolsHitRate = zeros;
    engineStatistics.baseOutcomes.clear();
    engineStatistics.freeOutcomes.clear();
    rebuildCaches();
}

void CasinoFunc::resetStatistics() {
    engineStatistics.reset(paytable.size(), SYMBOLS_NAMES.size());
}

void CasinoFunc::setKeepOutcomeLists(bool keep) {
    engineStatistics.baseOutcomes.keepOutcomeLists = keep;
    engineStatistics.freeOutcomes.keepOutcomeLists = keep;
}

// The pointer leads to the engine's own map, so it must not outlive the engine, and its contents
// belong to the current state.
const SymbolsAllLinesMap* CasinoFunc::getGlobalSymbolsAllLines() const {
    return allLinesPresent_ ? &allLinesMap_ : nullptr;
}

// Falls back to a time-seeded generator when no factory is installed or the factory returns null,
// so callers need no null check.
std::unique_ptr<helper::Random> CasinoFunc::freshPlatformRandom() {
    if (platformRandomFactory_) {
        if (auto random = platformRandomFactory_()) return random;
    }
    return std::make_unique<helper::TimeSeededRandom>();
}

void CasinoFunc::addWinnersList() {
    winnersList_.emplace_back();
    winnersList_.back().reserve(static_cast<size_t>(numberOfReels));
}

// A negative size gives an empty line; cast directly, it would ask for a huge one.
std::vector<int64_t> CasinoFunc::emptyLineLong(int64_t size) {
    return std::vector<int64_t>(static_cast<size_t>(std::max<int64_t>(size, 0)), NO_SYMBOL_INDEX);
}

// ---- special data and the expanding symbol ------------------------------------------------------

void CasinoFunc::setSpecialData(const std::string& free_spins_data) {
    // The first matching group decides what the text means, and a game in none of the groups
    // ignores it. For jadeCodex and mageLedger it is a symbol number. It is parsed before anything
    // is stored, so a bad text throws and leaves the earlier symbol selected.
    if (jadeCodex || mageLedger) {
        const std::optional<int32_t> symbol = tryParseInt32(free_spins_data);
        if (!symbol) throw FormatError("setSpecialData: '" + free_spins_data + "' is not an integer");
        setJadeCodexGameSymbol(*symbol);
    } else if (flintSpray || duneDawn || TwinEdgeScatterGame || TwinEdgeScatterGameAntler) {
        flintSpraySpecialData = free_spins_data;
    } else if (sunGaze || sunGazeTwo || omnipathFruits || omnipathFruitsTwo) {
        allLinesSpecialData = free_spins_data;
    }
}

void CasinoFunc::setJadeCodexGameSymbol(int32_t symbolNumber) {
    // Clearing first keeps at most one symbol in the set, which is what lets the getter return its
    // first element.
    selectedSymbolJadeCodex.clear();
    selectedSymbolJadeCodex.insert(symbolNumber);
}

int64_t CasinoFunc::getJadeCodexGameSymbol() const {
    return selectedSymbolJadeCodex.empty() ? -1 : *selectedSymbolJadeCodex.begin();
}

// Draws from a fresh platform generator and not from PRNG, so the seeded sequence of the spins
// does not move. The last symbol drawn becomes the selected one; an empty result leaves the
// earlier selection in place.
std::vector<int32_t> CasinoFunc::getNumberOfRandomSymbolsForJadeCodexFreeGame(int32_t numberOfRandomSymbols) {
    std::unique_ptr<helper::Random> g = freshPlatformRandom();
    std::vector<int32_t> list;
    // With no ordinary symbol the draw could never end, and with a single one it cannot follow
    // itself: the list then holds what can be drawn.
    int32_t ordinary = 0;
    for (int64_t s = 0; s < classCount_; ++s) {
        if (!isScatter(s) && !isWildScatter(s) && !isWild(s)) ++ordinary;
    }
    // A request for 5 gives 5 with two or more ordinary symbols, 1 with a single one and 0 with
    // none. A request of zero or less gives an empty list.
    const int32_t wanted = ordinary == 0 ? 0 : ordinary == 1 ? std::min(numberOfRandomSymbols, 1) : numberOfRandomSymbols;
    while (static_cast<int32_t>(list.size()) < wanted) {
        const int32_t a = g->Next(numberOfSymbols);
        if (isScatter(a) || isWildScatter(a) || isWild(a)) continue;
        // Just direct repeats are rejected: 3, 5, 3 can be drawn, 3, 3 cannot.
        if (!list.empty() && list.back() == a) continue;
        list.push_back(a);
    }
    if (!list.empty()) setJadeCodexGameSymbol(list.back());
    return list;
}

}  // namespace SlotFunc
