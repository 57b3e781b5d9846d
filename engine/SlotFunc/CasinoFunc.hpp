#pragma once
// CasinoFunc: the mathematics engine of one slot game.
//
// Owns the game definition read from the game's sheets (Summary, Symbols, Paytable, Lines and the
// two reel-strip sheets), the two random sources, the result of the last game and the free-game
// series state, and the running statistics. It knows nothing of screens, servers or balances: it
// takes a bet in coins, draws stops, evaluates wins and keeps the free-game state. One thread uses
// an engine; results are read right after spinButtonClick returns.
//
// Set-up:  CasinoSettings s; s.pJadeCodex(true); s.pBaseReelsSheetName("BaseReels");
//          s.pFreeReelsSheetName("FreeSpinsReels"); CasinoFunc e; e.SetupGame(s, false);
//   debug == false reads the resource "<assets>/<game folder><Sheet>.csv" (the folder comes from
//   the first game flag set, e.g. "GameSettings/JadeCSV/"; the assets root from findAssetsRoot()
//   or setAssetsRoot()); debug == true reads "<settings.folder><Sheet>.csv" and then runs the
//   simulation. A failed SetupGame throws SetupError and leaves the engine exactly as before.
// Spin:    e.spinButtonClick(false); then getSpinView(), getSpinWin(), getWinners(),
//          getScatterStatistics(), getNumberOfFreeGames(), getSpinData() ...
//
// Buffers: after set-up a base game allocates nothing. Every getter returns a reference to a buffer
// the engine reuses, valid until the next game (or set-up); copy what must be kept.
//
// Statistics (getStatistics()) added by each step, for every title:
//   singleBaseGame    per paying line/way/scatter entry: baseSymbolMoney[count][symbol] += win and
//                     baseGameSymbolsHitRate[count][symbol] += 1; baseOutcomes += win; baseMoney,
//                     wonMoney += win; baseMaxWin = max; baseGameHitRate += (win > 0); a trigger adds
//                     totalNumberOfFreeGameStarts, a retrigger totalNumberOfFreeGameRestarts.
//   singleCollapseGame  the same with every entry's win times the step multiplier; maxCollapses.
//   startFreeGamesSpin  totalNumberOfFreeGames += 1; per entry into freeSymbolMoney and
//                     freeGameSymbolsHitRate with win times freeGamesMultiplier; freeOutcomes,
//                     totalFreeMoney, wonMoney += win; freeMaxWin; freeGamesHitRate;
//                     maxSingleRunFreeGames (longest series).
//   lostMoney and totalNumberOfGames are never touched by the engine: the simulation counts them.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "SlotFunc/CasinoSettings.hpp"
#include "SlotFunc/EngineStatistics.hpp"
#include "SlotFunc/GameSettings.hpp"
#include "SlotFunc/GameStatistics.hpp"
#include "SlotFunc/MersenneTwister.hpp"
#include "SlotFunc/Random.hpp"
#include "SlotFunc/SetupError.hpp"
#include "SlotFunc/Sheet.hpp"
#include "SlotFunc/SpinData.hpp"
#include "SlotFunc/SymbolsAllLines.hpp"

namespace SlotFunc {

using models::CasinoSettings;
using models::EngineStatistics;
using models::GameSettings;
using models::GameStatistics;
using models::GameStatisticsList;
using models::SpinData;
using models::SymbolsAllLines;
using models::SymbolsAllLinesMap;

constexpr int64_t NO_SYMBOL_INDEX = -1;

using View = std::vector<std::vector<int64_t>>;        // [reel][row] symbol index
using ViewReal = std::vector<std::vector<int32_t>>;    // [reel][row] strip position
using Winners = std::vector<std::vector<bool>>;        // [reel][row]
using Table = std::vector<std::vector<int32_t>>;       // paytable, lines, reels as indices
using Strips = std::vector<std::vector<std::string>>;  // reel strips as names
using StatisticsTable = std::vector<std::vector<int64_t>>;
// Rows of (count, symbol, pay): the scatter table and the expanding-symbol table.
using ScatterTable = std::vector<std::array<int64_t, 3>>;

// `rows` rows of zeros, reusing the table's storage.
[[gnu::always_inline]] inline void zeroRows(ScatterTable& table, size_t rows) {
    if (table.size() == rows) [[likely]] {
        std::array<int64_t, 3>* const row = table.data();
        for (size_t i = 0; i < rows; ++i) row[i] = {0, 0, 0};
    } else {
        table.assign(rows, {0, 0, 0});
    }
}

class CasinoFunc {
public:
    // Limits of a game definition; a Summary beyond them fails set-up.
    static constexpr int32_t kMaxReels = 100, kMaxRows = 100, kMaxLines = 10000;
    // A Paytable cell beyond +-kMaxPay, or a Summary multiplier (scatter, wild-in-line, free-game)
    // outside 0..kMaxMultiplier, fails set-up; so does a game whose largest spin would not fit
    // 64 bits even at a bet of 10 coins (see getLargestBetInCoins).
    static constexpr int32_t kMaxPay = 1000000, kMaxMultiplier = 1000;
    // A cascade ends after this many steps at the latest (refills that keep paying).
    static constexpr int32_t kMaxCascadeSteps = 10000;

    CasinoFunc();
    // The engine's MT19937 seeded with `seed` (the default constructor seeds it from the clock).
    explicit CasinoFunc(int32_t seed);
    ~CasinoFunc();
    CasinoFunc(const CasinoFunc&) = delete;
    CasinoFunc& operator=(const CasinoFunc&) = delete;

    // ---- set-up --------------------------------------------------------------------------------
    // Reads the game definition (see the file comment) and initialises the engine. Throws
    // SetupError (sheet, row, reason) for a missing sheet, a Summary of fewer than ten rows, an
    // empty strip sheet name, a Symbols row with fewer than three cells, a Paytable row with fewer
    // cells than reels, a Lines sheet too short for its paylines, a Summary with no reels, rows or
    // symbols or beyond kMaxReels/kMaxRows/kMaxLines, or with maxScattersOnScreen outside
    // 0..reels. On failure nothing changes.
    void SetupGame(const CasinoSettings& casinoSettingsLocal, bool debug);
    bool isSetUp() const { return setUp_; }
    const CasinoSettings& getGameSettings() const { return casinoSettings; }
    // betInCoins = bet; singleLineBet = totalBet = bet / 10 (truncating); logs one line. A bet
    // beyond +-getLargestBetInCoins() is clamped to it (as is the settings' bet at set-up).
    void setBetInCoins(int64_t bet);
    // The largest bet whose worst spin stays below 2^62: one line bet times the largest pay, times
    // every line (or way) with the wild multiplier plus every symbol as a scatter and as an
    // expanding symbol, times the free-game multiplier and, with cascades on, the last step's.
    int64_t getLargestBetInCoins() const;

    // The sheet reader: `fileName` is a sheet name, read from the resource folder of the game
    // (debug false) or as the file folder + fileName + ".csv" (debug true, printing
    // "getCSVRows : " + path). Throws SetupError when the sheet does not exist.
    Sheet getDataFromCSVToArr(const std::string& fileName);
    // Where resources are read from; default findAssetsRoot() at the first read.
    void setAssetsRoot(std::string root) { assetsRoot_ = std::move(root); }
    const std::string& getAssetsRoot();
    // Reads resources from `folder` + sheet + ".csv" instead of the assets root and the game's folder
    // (a game's sheets kept outside the assets tree: tools, demos, tests). "" restores the default.
    void setResourceFolderOverride(std::string folder) { resourceFolderOverride_ = std::move(folder); }
    // "GameSettings/<Game>CSV/" of the first game flag set; "" when none is set.
    std::string getResourceFolder() const;
    // Diagnostic lines (set-up messages, setBetInCoins); default: standard output.
    void setLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }

    // ---- random sources (injectable for tests and reproducible runs) ---------------------------
    void setPRNG(std::unique_ptr<helper::MersenneTwister> prng) { PRNG = std::move(prng); }
    helper::MersenneTwister& getPRNG() { return *PRNG; }
    // The outcome-shaping draw (one Next(100) per spin call).
    void setShouldBeAWInRandom(std::unique_ptr<helper::Random> random) { shouldBeAWInRandom = std::move(random); }
    // Fresh sources for the expanding-symbol choice and forceScatterAll.
    void setPlatformRandomFactory(helper::RandomFactory factory) { platformRandomFactory_ = std::move(factory); }

    // ---- playing -------------------------------------------------------------------------------
    // One step: a free game when free games are pending, else a base game. bruteForce takes the
    // argument's value on every call.
    void spinButtonClick(bool bruteForceSpin);
    // Prepares reelsStops so that the next spinButtonClick(true) shows scatters on three reels.
    void forceScatterAll();
    // Per base strip, numberSymbolPerReel consecutive strip positions from a random start.
    std::vector<std::vector<int32_t>> getNumberOfRandomSymbols(int32_t numberSymbolPerReel);

    // ---- results of the last game --------------------------------------------------------------
    const View& getSpinView() const { return view; }
    const ViewReal& getSpinViewReal() const { return viewReal; }
    const Winners& getWinnersReal() const { return winners; }
    // One list per paying line or scatter symbol.
    std::span<const std::vector<int32_t>> getWinners() const { return {winnersList_.data(), winnersCount_}; }
    // nullptr after a payline evaluation (and before the first game).
    const SymbolsAllLinesMap* getGlobalSymbolsAllLines() const;
    const SpinData& getSpinData() const { return spinData; }
    int64_t getSpinWin() const { return singleSpinWon; }
    const std::map<int64_t, std::vector<int64_t>>& getScatterSpinData() const { return scatterPositions; }
    const ScatterTable& getScatterStatistics() const { return numberOFScattersInCurrentSpin; }
    const StatisticsTable& getBaseSymbolMoneyStatistics() const { return engineStatistics.baseSymbolMoney; }
    const ScatterTable& getFreeSymbolMoneyCurrentSpin() const { return freeSymbolMoneyCurrentSpin; }
    const std::vector<int32_t>& getStops() const { return stops; }

    // ---- the game definition -------------------------------------------------------------------
    const Strips& getBaseStrips() const { return baseStrips; }
    const Strips& getFreeStrips() const { return freeStrips; }
    const Table& getBaseGameReels() const { return baseReels; }
    const Table& getFreeGameReels() const { return freeReels; }
    const Table& getPayTable() const { return paytable; }
    const Table& getLines() const { return lines; }
    const std::vector<std::string>& getSymbolNames() const { return SYMBOLS_NAMES; }
    const std::vector<int64_t>& getSymbolNumbers() const { return SYMBOLS_NUMBERS; }

    // ---- free-game series and special data -----------------------------------------------------
    int32_t getNumberOfFreeGames() const { return freeGamesNumber; }
    void setNumberOfFreeGamesLeft(int32_t number_of_free_games) { freeGamesNumber = number_of_free_games; }
    int64_t getTotalFreeSpinsWonMoeny() const { return freeMoney; }
    void setTotalFreeSpinsMoneyWon(int64_t money) { freeMoney = money; }
    // Restores a series' special data; throws FormatError when an expanding-symbol title gets text
    // that is not an integer.
    void setSpecialData(const std::string& free_spins_data);
    void setAllLinesSpecialData(const std::string& data) { allLinesSpecialData = data; }
    const std::string& getAllLinesSpecialData() const { return allLinesSpecialData; }
    void resetAllLinesSpecialData() { allLinesSpecialData.clear(); }
    void setFlintSpraySpecialData(const std::string& data) { flintSpraySpecialData = data; }
    const std::string& getFlintSpraySpecialData() const { return flintSpraySpecialData; }
    void resetFlintSpraySpecialData() { flintSpraySpecialData.clear(); }
    // Draws the candidates shown while the expanding symbol is chosen; the last one is chosen.
    std::vector<int32_t> getNumberOfRandomSymbolsForJadeCodexFreeGame(int32_t numberOfRandomSymbols);
    void setJadeCodexGameSymbol(int32_t symbolNumber);
    void resetJadeCodexGameSymbol() { selectedSymbolJadeCodex.clear(); }
    // The chosen expanding symbol, -1 when none.
    int64_t getJadeCodexGameSymbol() const;
    int32_t getCurrentFreeSpin() const { return currentFreeSpin; }

    // ---- statistics ----------------------------------------------------------------------------
    const EngineStatistics& getStatistics() const { return engineStatistics; }
    EngineStatistics& getStatistics() { return engineStatistics; }
    void setStatistics(EngineStatistics statistics) { engineStatistics = std::move(statistics); }
    // Zeroes the statistics (tables sized for this game), keeping keepOutcomeLists.
    void resetStatistics();
    // Keep the per-game outcome lists as well (tests).
    void setKeepOutcomeLists(bool keep);

    // ---- game steps, callable one by one (the simulator and the tests drive these) -------------
    // Fills view/viewReal from `reels` and writes the drawn stops (see spin rules in Spin.cpp).
    void spin(const Table& reels, std::vector<int32_t>& stops, int32_t iStart);
    void clear(Winners& winners);
    // The view evaluation sees: `original` itself, or a scratch copy with blanked cells.
    const View& getViewWithoutCells(const View& original) {
        return reelsAreNotPerfect ? viewWithBlankedCells(original) : original;
    }
    // The Cinderline titles' expanding wilds on a scratch copy; other titles get `original`.
    const View& getViewWithSymbolModifications(const View& original) {
        if (cinderline | cinderlineRunestones | cinderlineTallreach | cinderlineTallreachTrident) {
            return viewWithExpandedWilds(original);
        }
        spinData.spinContainsSpecialSymbol = false;
        return original;
    }
    void singleBaseGame();
    void startFreeGamesSpin();
    void singleFreeGame();
    int64_t linesWin(const View& original, GameStatisticsList& statistics, bool isFreeSpin);
    // `line` is modified (substitution, NO_SYMBOL_INDEX after the winning run).
    int64_t lineWin(std::vector<int64_t>& line, GameStatisticsList& statistics, int32_t index);
    std::array<int64_t, 3> wildLineWin(const std::vector<int64_t>& line) const;
    std::array<int64_t, 3> wildLineWin(const int64_t* line, size_t n) const;
    int32_t itemExistsInArray(int32_t reel, const std::vector<int64_t>& array, int64_t valueToCheck,
                              SymbolsAllLines& symbolsAllLines) const;
    void addGameStatistics(GameStatisticsList& statistics, int32_t index, int64_t number, int64_t symbol,
                           int64_t win) const;
    int64_t scatterWin(const View& original, ScatterTable& statistics);
    void freeGamesSetup(const ScatterTable& scatterStatistics);
    int64_t jadeCodexFreeGamesSpin(const View& view, GameStatisticsList& statistics,
                                   ScatterTable& freeGameLineStatistics, const std::set<int64_t>& freeGameSymbols);
    void zenithFlameFullScreenCheck(const View& view);
    bool sunGazeTypeFreeSpinViewSubstitution(View& original);
    bool cinderlineSubstitutionStart();
    bool cinderlineSubstitution(View& view);
    bool fateAndFeralSubstitution(View& original);
    bool volleyFlashSubstitution(View& original);
    void collapse(View& view, Winners& winners, const Table& reels, std::vector<int32_t>& stops);
    int64_t singleCollapseGame(int32_t multiplier, std::vector<int32_t>& stops);
    // Advances reelsStops to the next combination of the base strips (odometer, reel 0 fastest).
    void nextCombination(std::vector<int32_t>& reelsStops);
    // Rebuilds the strips as indices, blanks the view and re-creates the statistics tables.
    void initialise();
    // An int64 array of `size` entries, all NO_SYMBOL_INDEX.
    static std::vector<int64_t> emptyLineLong(int64_t size);

    // ---- tuning tools (bodies in Simulation.cpp) -----------------------------------------------
    void printStatistics();
    void printDataStructures();
    int64_t baseGameNumberOfCombinations();
    Strips initialReels(int32_t targetLength);
    void shuffle(Strips& strips, int32_t stackSize, int32_t repeats);
    void Swap(std::vector<std::vector<std::string>>& list, int32_t indexA, int32_t indexB);
    // The strip tools of set-up (initial, stackRepeats, shuffleStackSize, verify); SetupGame calls
    // it after a successful load.
    void applyStripTools();
    // The console simulation SetupGame runs when debug is true.
    void runSimulation();

    // ---- state (read freely; writes are for tools and tests and must keep the shapes) ----------
    // After changing the definition (class sets, paytable, lines, strips) call initialise(): the
    // engine evaluates from lookup tables built there.
    CasinoSettings casinoSettings;
    bool debug = false;

    // Flags copied from the settings at set-up (never cleared by SetupGame).
    bool jadeCodex = false, flintSpray = false, zenithFlame = false, mageLedger = false, duneDawn = false,
         rangerPlay = false, omnipathFruits = false, omnipathFruitsTwo = false, sunGaze = false,
         sunGazeTwo = false, cinderline = false, cinderlineTallreach = false, rangerPlay27 = false,
         TwinEdgeScatterGame = false, TwinEdgeScatterGameAntler = false, cinderlineTallreachTrident = false,
         cinderlineRunestones = false, zenithFlame27 = false;
    bool reelsAreNotPerfect = false, allLines = false, freeOff = false, wildsOff = false,
         cinderlineWilds = false, fateAndFeralWilds = false, gildedMaiden = false, helmSiege = false,
         volleyFlash = false, sparkComets = false, bruteForce = false, verboseOutput = false;

    // From Summary.
    int32_t numberOfReels = 0, numberOfRows = 0, numberOfLines = 0, numberOfSymbols = 0;
    int32_t scatterMultiplier = 0, wildInLineMultiplier = 0, freeGamesMultiplier = 0, maxScattersOnScreen = 0;

    std::vector<std::string> SYMBOLS_NAMES;
    std::vector<int64_t> SYMBOLS_NUMBERS;
    std::vector<int64_t> SYMBOLS_NUMBERS_WITHOUT_SCATTER_AND_WILD;
    std::set<int64_t> SCATTER_INDICES, WILD_INDICES, WILD_SCATTER_INDICES, EXTEND_WILD_INDICES;
    Table paytable;  // [reels + 1][symbols]; pay of a count n is paytable[reels - n][s]
    Table lines;     // [lines][reels] screen row
    Strips baseStrips, freeStrips;
    Table baseReels, freeReels;

    int64_t betInCoins = 0, singleLineBet = 0, totalBet = 0;  // set from the settings at set-up

    View view;
    ViewReal viewReal;
    Winners winners;  // the engine marks cells itself; a direct write must be followed by clear(winners)
    std::vector<int32_t> stops;
    std::vector<int32_t> reelsStops;
    SpinData spinData;
    int64_t singleSpinWon = 0;
    std::map<int64_t, std::vector<int64_t>> scatterPositions;
    ScatterTable numberOFScattersInCurrentSpin;
    ScatterTable freeSymbolMoneyCurrentSpin;

    int32_t freeGamesNumber = 0;
    int32_t currentFreeSpin = 0;
    int64_t freeMoney = 0;
    std::set<int64_t> selectedSymbolJadeCodex;
    std::string flintSpraySpecialData;
    std::string allLinesSpecialData;

    EngineStatistics engineStatistics;
    int32_t initialBin = 1, binIncrement = 0, numberOfAllowedStackRepeats = 1;

    std::unique_ptr<helper::MersenneTwister> PRNG;
    std::unique_ptr<helper::Random> shouldBeAWInRandom;

private:
    struct Loaded;
    void loadGameStructure(Loaded& staged, const CasinoSettings& settings, bool debug);
    void commit(Loaded& staged);
    void rebuildCaches();
    const View& viewWithBlankedCells(const View& original);
    const View& viewWithExpandedWilds(const View& original);
    std::unique_ptr<helper::Random> freshPlatformRandom();
    std::vector<int32_t>& nextWinnersList() {
        if (winnersCount_ == winnersList_.size()) [[unlikely]] addWinnersList();
        std::vector<int32_t>& list = winnersList_[winnersCount_++];
        list.clear();
        return list;
    }
    void addWinnersList();
    void bookBaseGame(const GameStatisticsList& statistics, const ScatterTable& scatters, int64_t win,
                      int64_t multiplier);
    void bookFreeGame(const GameStatisticsList& statistics, const ScatterTable& scatters, int64_t win);
    void shapeReel(int32_t reel, int32_t target, int32_t draw, const std::vector<int32_t>& strip);
    // spin() with the outcome-shaping draw already taken.
    void spinWithDraw(const Table& reels, std::vector<int32_t>& stops, int32_t iStart, int32_t draw);
    // One reel's window of `strip` at `stop` into view and viewReal.
    void fillWindow(size_t reel, const std::vector<int32_t>& strip, int32_t stop);

    // The plain payline base game from tables (FastBase.cpp). Per base strip, built by
    // rebuildCaches: the strip doubled (window reads never wrap) with the position of every entry,
    // and per stop what its window holds: the lines through a cell of each symbol and through a
    // substituting cell (in lineWords_ words) and the count of each scatter symbol. The strips are
    // public, so every window read is checked against the live strip; a window that differs, or a
    // game the tables do not cover, is evaluated the usual way.
    struct StopTables {
        bool usable = false;
        size_t reels = 0, rows = 0, lines = 0, slots = 0, scatterSlots = 0;
        std::vector<size_t> cellsAt, masksAt, scattersAt;  // per reel, where its entries start
        std::vector<int32_t> symbols;             // per reel, length + rows entries
        std::vector<int32_t> positions;           // per reel, length + rows entries
        std::vector<uint64_t> masks;              // per reel, [stop][shown, with substitutes][slot][word]
        std::vector<uint8_t> scatters;            // per reel, [stop]: scatters shown (one scatter symbol)
        std::vector<int32_t> lineRows;            // [line][reel]: the line's row
        std::vector<uint8_t> ledNeeds;            // per symbol: least count that pays when it leads, 0: never
        std::vector<uint8_t> ledByWild;           // per symbol: a wild of either kind (evaluateLine decides)
        std::vector<int64_t> candidateSymbols;    // every symbol a wild-led line can be paid with
        std::vector<int64_t> listed;              // the reels of the scatters shown (one scatter symbol)
        size_t scatterCount = 0;
        std::vector<const uint64_t*> stopMasks;   // per reel, the masks of its last stop
        std::vector<const int32_t*> shown;        // per reel, the window of its last stop
        // Whether the bet and wild multiplier below keep every line win positive and representable.
        bool betChecked = false, betFits = false;
        int64_t checkedLineBet = 0;
        int32_t checkedWildMultiplier = 0;
        // Per reel, where its entries start in the vectors above (set once they are complete).
        struct Reel {
            const int32_t* symbols;
            const int32_t* positions;
            const uint64_t* masks;
            const uint8_t* scatters;
            size_t length;
        };
        std::vector<Reel> reel;
    };
    StopTables stopTables_;
    void buildStopTables();
    enum class FastGame { Declined, ScreenOnly, Evaluated };
    // Draws the stops and fills the screen from the tables, then evaluates lines and scatters into
    // statistics_ and scatterTable_. Declined: nothing was drawn. ScreenOnly: the screen is filled
    // (the usual way where the tables did not hold), the evaluation is the caller's.
    FastGame fastBaseGame(int32_t draw, int64_t& lineTotal, int64_t& scatterTotal);
    template <size_t kRows>
    bool drawFromTables();
    template <size_t kRows>
    bool drawFromTablesByReel();
    // Where a reel's window lands besides the view (the tables' per-reel notes of the last stops).
    struct WindowTargets {
        const uint64_t** stopMasks;
        const int32_t** shown;
        int64_t* listed;
        size_t stopStride, half;
    };
    WindowTargets windowTargets();
    template <size_t kRows>
    int32_t placeWindow(const StopTables::Reel& table, size_t r, size_t p, size_t rows, const int32_t* live,
                        int64_t* out, int32_t* outPositions, const WindowTargets& to, size_t& scatterCount);
    // The line evaluation from the tables' masks of the drawn stops (kRows 0: any number of rows).
    template <size_t kRows>
    int64_t paylinesFromStopsOfRows(GameStatisticsList& statistics);
    template <size_t kWords, size_t kRows, size_t kReach>
    int64_t paylinesFromStops(GameStatisticsList& statistics);
    // Whether the current bet and wild multiplier fit the tables' evaluation (cached).
    bool stopTablesTakeBet();
    // The scatter pays, rows and cells from scatterCounts_ (the counts of scatterSet_ on `v`).
    int64_t payScatters(const View& v, ScatterTable& statistics);
    // Gives every scatter symbol its list in scatterPositions again when the map was replaced.
    void relinkScatterLists() {
        if (scatterListOf_.size() != scatterSet_.size() || scatterPositions.size() != scatterSet_.size()) [[unlikely]] {
            relinkAllScatterLists();
        }
    }
    void relinkAllScatterLists();
    int64_t paylinesWin(const View& v, GameStatisticsList& statistics, bool isFreeSpin);
    int64_t allWaysWin(const View& v, GameStatisticsList& statistics, bool isFreeSpin);
    uint8_t classOf(int64_t s) const {
        return static_cast<uint64_t>(s) < static_cast<uint64_t>(classCount_) ? symbolClass_[static_cast<size_t>(s)] : 0;
    }
    bool isScatter(int64_t s) const { return classOf(s) & kScatter; }
    bool isWild(int64_t s) const { return classOf(s) & kWild; }
    bool isWildScatter(int64_t s) const { return classOf(s) & kWildScatter; }
    bool isScatterSetMember(int64_t s) const {
        return static_cast<uint64_t>(s) < static_cast<uint64_t>(classCount_) && scatterSlotOf_[static_cast<size_t>(s)] >= 0;
    }
    // The pay of `count` symbols (paytable[reels - count][symbol]); 0 outside the table.
    int64_t pay(int32_t count, int64_t symbol) const {
        if (static_cast<uint32_t>(count) > static_cast<uint32_t>(payRows_) ||
            static_cast<uint64_t>(symbol) >= static_cast<uint64_t>(paySymbols_)) {
            return 0;
        }
        return payByCount_[static_cast<size_t>(count) * static_cast<size_t>(paySymbols_) + static_cast<size_t>(symbol)];
    }
    void newSpinData();
    // clear(winners) for the game steps: skipped when no cell was marked since the last clearing
    // (clearing whole columns costs less than remembering which cells were marked).
    void resetWinners();
    bool winnersMarked_ = true;
    void normaliseReelsStops();
    bool shapingApplies(int32_t draw) const {
        if (draw > 89) return false;
        if (sunGaze || sunGazeTwo || cinderline || cinderlineRunestones || cinderlineTallreach ||
            cinderlineTallreachTrident) {
            return true;
        }
        if (TwinEdgeScatterGame || TwinEdgeScatterGameAntler) return draw <= 34;
        if (rangerPlay27 || zenithFlame27) return draw <= 69;
        return false;
    }
    // What `count` scatters of symbol s pay.
    int64_t scatterPayOf(int64_t s, int32_t count) const {
        if (gildedMaiden) {
            const auto row = static_cast<size_t>(count);
            return row < paytable.size() ? int64_t{scatterMultiplier} * paytable[row][static_cast<size_t>(s)] : 0;
        }
        return totalBet * pay(count, s) * scatterMultiplier;
    }
    int32_t shapingTarget(int32_t draw) const;
    [[gnu::always_inline]] inline void bookEntries(const GameStatisticsList& statistics, const ScatterTable& scatters,
                                                   int64_t multiplier,
                                                   StatisticsTable& money, StatisticsTable& hits);
    void log(const std::string& line);

    static constexpr uint8_t kScatter = 1, kWild = 2, kWildScatter = 4, kExtend = 8, kSubstitute = 16;

    // One payline evaluation on `n` cells: the win and the length of the symbol run, with the
    // statistics entry added; the cells are not changed (lineWin writes the run back).
    struct LineResult {
        int64_t win;
        int64_t symbol;
        int32_t run;
        bool evaluated;  // false: a scatter leads, nothing was added
    };
    [[gnu::hot]] LineResult evaluateLine(const int64_t* cells, size_t n, GameStatisticsList& statistics,
                                         int32_t index) const;
    // The payline evaluation by line masks (see Wins.cpp), kWords words of line bits per mask.
    template <size_t kWords>
    int64_t paylinesWinByMasks(const int64_t* const* column, GameStatisticsList& statistics);
    bool paylineMasksApply(bool screenFits, const GameStatisticsList& statistics, bool bothWays) const;
    void markWinner(size_t reel, size_t row) {
        // A valid index is below PTRDIFF_MAX: the bit position then needs no sign handling.
        if (static_cast<std::ptrdiff_t>(row) < 0) __builtin_unreachable();
        winners[reel][row] = true;
        winnersMarked_ = true;
    }
    // A paying line's winner list and marked cells: rows[r] on each reel r of its run.
    [[gnu::always_inline]] void addWinningLine(const int32_t* rows, size_t run) {
        std::vector<int32_t>& cells = nextWinnersList();
        for (size_t r = 0; r < run; ++r) {
            markWinner(r, static_cast<size_t>(rows[r]));
            cells.push_back(rows[r]);
        }
    }
    // One payline on the screen: its win, winning cells and statistics entry.
    int64_t paylineWin(const int64_t* const* column, size_t reels, size_t index, GameStatisticsList& statistics);
    bool substitutes(int64_t s) const {
        return allSubstitute_ ? !(classOf(s) & kScatter) : (classOf(s) & kSubstitute) != 0;
    }
    bool allSubstitute_ = false;  // no wild of either kind: every non-scatter cell substitutes
    std::vector<uint8_t> substituteOf_;  // substitutes(s) at s + 1; entry 0 for empty and unknown cells

    bool setUp_ = false;
    std::string assetsRoot_;
    std::string resourceFolderOverride_;
    bool assetsRootKnown_ = false;
    std::function<void(const std::string&)> logSink_;
    helper::RandomFactory platformRandomFactory_;

    // Derived from the class sets (rebuilt by initialise()).
    std::vector<uint8_t> symbolClass_;
    std::vector<int64_t> payByCount_;  // [count][symbol], flattened
    int32_t payRows_ = -1;             // the largest count in payByCount_
    int64_t paySymbols_ = 0;
    int64_t classCount_ = 0;
    std::vector<int64_t> scatterSet_;  // WILD_SCATTER_INDICES when it has members, else SCATTER_INDICES
    std::vector<int32_t> scatterSlotOf_;  // per symbol: its position in scatterSet_, or -1
    std::vector<int64_t> wildList_, wildScatterList_;
    bool wildsIndexable_ = false;  // every wild of either kind is a symbol of the game
    std::vector<uint8_t> wildWeight_;  // per symbol: 1 for each wild kind it belongs to
    std::vector<int32_t> wildCellsScratch_;  // per reel, wild cells of the screen being evaluated
    // Payline candidates: per screen cell (reel * rows + row) the lines through it, as bits in
    // lineWords_ words (0 words: the lines do not fit the screen, or there are too many of them).
    std::vector<uint64_t> linesThrough_;
    size_t lineWords_ = 0;
    size_t maskReels_ = 0, maskRows_ = 0, maskLines_ = 0;  // the shape the masks were built for
    std::vector<uint8_t> minPayCount_;  // per symbol, the fewest symbols that pay; 0 when no count does
    // Per spin: per reel and symbol (classCount_ for any other cell) the lines through a cell
    // showing it, and per reel the lines through a substituting cell.
    std::vector<uint64_t> lineShows_, lineSubstitutes_;
    int32_t maxMinPayCount_ = 0;
    bool paysNonNegative_ = false;
    int64_t maxPay_ = 0;

    // Reused buffers.
    std::vector<std::vector<int32_t>> winnersList_;
    size_t winnersCount_ = 0;
    View noCellsScratch_, modifiedScratch_, substitutionScratch_;
    std::vector<std::vector<int64_t>> animatePool_;
    std::vector<int64_t> leftLine_, rightLine_, lineScratch_;
    std::vector<std::vector<int64_t>*> scatterListOf_;  // per scatter slot, its list in scatterPositions
    GameStatisticsList statistics_, throwawayStatistics_;
    ScatterTable scatterTable_, collapseScatterTable_;
    SymbolsAllLinesMap allLinesMap_;
    bool allLinesPresent_ = false;
    std::vector<int64_t> scatterCounts_;
    std::vector<uint32_t> seenMark_;
    uint32_t seenEpoch_ = 0;
    int32_t currentSeriesFreeGames_ = 0;
};

}  // namespace SlotFunc
