/*
 * Feeds randomly damaged game sheets through the whole path from reading files to playing. A round
 * rebuilds one scratch folder from a fixture, sets up a new engine on it and, if that succeeds,
 * plays ordinary, forced and bought spins. The damage comes from one fixed seed, so the sequence
 * of random numbers repeats from run to run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "EngineTestSupport.hpp"

using namespace SlotFunc;
using namespace enginetest;
namespace fs = std::filesystem;

// Damaged copies of the fixture games (truncated, bytes replaced, lines dropped or repeated) must
// either set up and play, or fail with SetupError; nothing else may happen.
TEST(Robustness, DamagedSheetsSetUpOrFailCleanly) {
    const fs::path dir = fs::temp_directory_path() / ("slotfunc-damaged-" + std::to_string(::getpid()));
    const char* sheets[] = {"Summary", "Symbols", "Paytable", "Lines", "BaseReels", "FreeSpinsReels"};
    std::mt19937 random(20240601);
    int setUp = 0, failed = 0;
    for (const char* fixture : {"paylines", "allways", "classes"}) {
        for (int round = 0; round < 120; ++round) {
            // Emptying the folder first keeps a sheet of the previous round from standing in for
            // one that this round leaves out.
            fs::remove_all(dir);
            fs::create_directories(dir);
            for (const char* sheet : sheets) {
                std::ifstream in(fixtureDir(fixture) + sheet + ".csv", std::ios::binary);
                std::stringstream buffer;
                buffer << in.rdbuf();
                std::string text = buffer.str();
                if (random() % 3 == 0 && !text.empty()) {
                    switch (random() % 4) {
                        // The new length is below the old one, so at least one byte goes and the
                        // sheet may end up empty.
                        case 0: text.resize(random() % text.size()); break;
                        case 1:
                            for (int n = 0; n < 4; ++n) text[random() % text.size()] = static_cast<char>(random() % 256);
                            break;
                        case 2: text.erase(random() % text.size(), 1 + random() % 12); break;
                        default: text += text.substr(0, random() % text.size()); break;
                    }
                }
                // About one sheet in forty is not written at all, which covers missing files.
                if (random() % 40 != 0) std::ofstream(dir / (std::string(sheet) + ".csv"), std::ios::binary) << text;
            }
            CasinoSettings s = settingsFor([](CasinoSettings& x) { x.pFlintSpray(true); });
            // Chosen independently of the fixture, so sheets made for pay lines are also set up
            // with all lines on.
            s.pAllLines(random() % 4 == 0);
            auto e = quietEngine(round);
            e->setResourceFolderOverride(dir.string() + "/");
            try {
                e->SetupGame(s, false);
            } catch (const SetupError&) {
                ++failed;
                EXPECT_FALSE(e->isSetUp());
                continue;
            }
            ++setUp;
            for (int i = 0; i < 30; ++i) e->spinButtonClick(false);
            e->forceScatterAll();
            e->spinButtonClick(true);
            e->getNumberOfRandomSymbols(4);
        }
    }
    fs::remove_all(dir);
    // Both outcomes must occur, or the damage was too heavy or too light to exercise one of the
    // two paths.
    EXPECT_GT(setUp, 0);
    EXPECT_GT(failed, 0);
}
