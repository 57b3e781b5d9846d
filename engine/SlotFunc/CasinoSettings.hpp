#pragma once
// Run settings handed to CasinoFunc::SetupGame. Plain public fields in declared order with the
// documented defaults; each has a p-property of the same name (capital first letter). Properties
// marked get-only have no setter, so the client cannot switch those rules on; a simulation that
// needs them assigns the public field directly. Exactly one game flag is set for a playable game.
#include <cstdint>
#include <string>

namespace SlotFunc::models {

struct CasinoSettings {
    std::string gameName = "";  // Label of the game; the engine does not read it.
    std::string inputFileName = "";  // Path of the source workbook; only printed at set-up.
    std::string fileName = "";  // Workbook file name; the engine does not read it.
    std::string folder = "";  // Directory of the .csv sheets on the file path (debug set-up).
    std::string baseReelsSheetName = "";  // Base-game reel-strip sheet.
    std::string freeReelsSheetName = "";  // Free-game reel-strip sheet.
    int32_t binSize = -1;  // When not -1, copied into the engine's initialBin.
    int32_t binIncrement = -1;  // When not -1, copied into the engine's binIncrement.
    int32_t initial = -1;  // When not -1, the strips are regenerated with this target length.
    int32_t stackRepeats = -1;  // When not -1, copied into numberOfAllowedStackRepeats.
    int32_t shuffleStackSize = -1;  // When not -1, the strips are shuffled in stacks of this size.
    int64_t betInCoins = 10;  // Bet in coins; line bet and total bet are betInCoins / 10.
    bool verify = false;  // Print the data structures after set-up.
    bool freeOff = false;  // Free games are never triggered or played.
    bool wildsOff = false;  // No wild substitution on paylines.
    bool cinderlineWilds = false;  // Wild line substitution after each base spin.
    bool fateAndFeralWilds = false;  // Extending-wild substitution after each base spin.
    bool gildedMaiden = false;  // Scatter pay read from the other end of the paytable; 15 free games.
    bool helmSiege = false;  // 12 free games on exactly three scatters.
    bool volleyFlash = false;  // Wild reels expand before evaluation; cascades after a win.
    bool sparkComets = false;  // Paylines pay in both directions in every game.
    bool bruteForce = false;  // Stops come from the combination enumerator.
    bool verboseOutput = false;  // Simulation progress table.
    bool jadeCodex = false;  // Game flag.
    bool flintSpray = false;  // Game flag.
    bool zenithFlame = false;  // Game flag.
    bool mageLedger = false;  // Game flag.
    bool duneDawn = false;  // Game flag.
    bool rangerPlay = false;  // Game flag.
    bool omnipathFruits = false;  // Game flag.
    bool omnipathFruitsTwo = false;  // Game flag.
    bool sunGaze = false;  // Game flag.
    bool sunGazeTwo = false;  // Game flag.
    bool cinderline = false;  // Game flag.
    bool cinderlineTallreach = false;  // Game flag.
    bool rangerPlay27 = false;  // Game flag.
    bool TwinEdgeScatterGame = false;  // Game flag.
    bool TwinEdgeScatterGameAntler = false;  // Game flag.
    bool cinderlineTallreachTrident = false;  // Game flag.
    bool cinderlineRunestones = false;  // Game flag.
    bool zenithFlame27 = false;  // Game flag.
    bool allLines = false;  // All-ways evaluation instead of paylines.
    bool reelsAreNotPerfect = false;  // Evaluation works on a copy of the view with blanked cells.
    std::string generations = "10m";  // Number of simulated games ("m" = 000000, "k" = 000).
    std::string progress = "1m";  // Progress print interval of the simulation.

    void pGameName(const std::string& value) { gameName = value; }
    std::string pInputFileName() const { return inputFileName; }
    void pInputFileName(const std::string& value) { inputFileName = value; }
    std::string pFileName() const { return fileName; }
    void pFileName(const std::string& value) { fileName = value; }
    std::string pFolder() const { return folder; }
    void pFolder(const std::string& value) { folder = value; }
    std::string pBaseReelsSheetName() const { return baseReelsSheetName; }
    void pBaseReelsSheetName(const std::string& value) { baseReelsSheetName = value; }
    std::string pFreeReelsSheetName() const { return freeReelsSheetName; }
    void pFreeReelsSheetName(const std::string& value) { freeReelsSheetName = value; }
    int32_t pBinSize() const { return binSize; }
    void pBinSize(int32_t value) { binSize = value; }
    int32_t pBinincrement() const { return binIncrement; }
    void pBinincrement(int32_t value) { binIncrement = value; }
    int32_t pInitial() const { return initial; }
    int32_t pStackRepeats() const { return stackRepeats; }
    int32_t pShuffleStackSize() const { return shuffleStackSize; }
    int64_t pBetInCoins() const { return betInCoins; }
    void pBetInCoins(int64_t value) { betInCoins = value; }
    bool pVerify() const { return verify; }
    bool pFreeOff() const { return freeOff; }
    void pFreeOff(bool value) { freeOff = value; }
    bool pWildsOff() const { return wildsOff; }
    void pWildsOff(bool value) { wildsOff = value; }
    bool pCinderlineWilds() const { return cinderlineWilds; }
    bool pFateAndFeralWilds() const { return fateAndFeralWilds; }
    bool pGildedMaiden() const { return gildedMaiden; }
    bool pHelmSiege() const { return helmSiege; }
    bool pVolleyFlash() const { return volleyFlash; }
    bool pSparkComets() const { return sparkComets; }
    bool pBruteForce() const { return bruteForce; }
    void pBruteForce(bool value) { bruteForce = value; }
    bool pVerboseOutput() const { return verboseOutput; }
    bool pJadeCodex() const { return jadeCodex; }
    void pJadeCodex(bool value) { jadeCodex = value; }
    bool pFlintSpray() const { return flintSpray; }
    void pFlintSpray(bool value) { flintSpray = value; }
    bool pZenithFlame() const { return zenithFlame; }
    void pZenithFlame(bool value) { zenithFlame = value; }
    bool pMageLedger() const { return mageLedger; }
    void pMageLedger(bool value) { mageLedger = value; }
    bool pDuneDawn() const { return duneDawn; }
    void pDuneDawn(bool value) { duneDawn = value; }
    bool pRangerPlay() const { return rangerPlay; }
    void pRangerPlay(bool value) { rangerPlay = value; }
    bool pOmnipathFruits() const { return omnipathFruits; }
    void pOmnipathFruits(bool value) { omnipathFruits = value; }
    bool pOmnipathFruitsTwo() const { return omnipathFruitsTwo; }
    void pOmnipathFruitsTwo(bool value) { omnipathFruitsTwo = value; }
    bool pSunGaze() const { return sunGaze; }
    void pSunGaze(bool value) { sunGaze = value; }
    bool pSunGazeTwo() const { return sunGazeTwo; }
    void pSunGazeTwo(bool value) { sunGazeTwo = value; }
    bool pCinderline() const { return cinderline; }
    void pCinderline(bool value) { cinderline = value; }
    bool pCinderlineTallreach() const { return cinderlineTallreach; }
    void pCinderlineTallreach(bool value) { cinderlineTallreach = value; }
    bool pRangerPlay27() const { return rangerPlay27; }
    void pRangerPlay27(bool value) { rangerPlay27 = value; }
    bool pTwinEdgeScatterGame() const { return TwinEdgeScatterGame; }
    void pTwinEdgeScatterGame(bool value) { TwinEdgeScatterGame = value; }
    bool pTwinEdgeScatterGameAntler() const { return TwinEdgeScatterGameAntler; }
    void pTwinEdgeScatterGameAntler(bool value) { TwinEdgeScatterGameAntler = value; }
    bool pCinderlineTallreachTrident() const { return cinderlineTallreachTrident; }
    void pCinderlineTallreachTrident(bool value) { cinderlineTallreachTrident = value; }
    bool pCinderlineRunestones() const { return cinderlineRunestones; }
    void pCinderlineRunestones(bool value) { cinderlineRunestones = value; }
    bool pZenithFlame27() const { return zenithFlame27; }
    void pZenithFlame27(bool value) { zenithFlame27 = value; }
    bool pAllLines() const { return allLines; }
    void pAllLines(bool value) { allLines = value; }
    bool pReelsAreNotPerfect() const { return reelsAreNotPerfect; }
    void pReelsAreNotPerfect(bool value) { reelsAreNotPerfect = value; }
    std::string pGenerations() const { return generations; }
    void pGenerations(const std::string& value) { generations = value; }
    std::string pProgress() const { return progress; }
    void pProgress(const std::string& value) { progress = value; }
};

}  // namespace SlotFunc::models
