#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "SlotTestSupport.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "sim/Titles.hpp"
#include "slot/SymbolEffects.hpp"

namespace {

using slottest::SlotScreen;
namespace fs = std::filesystem;

// JadeCodex's sheets with two scatters paying (the shipped sheets pay from three), so that the
// scatter statistics report a count of 2.
class TwoScatterSheets {
public:
    TwoScatterSheets() : dir_(fs::temp_directory_path() / ("orv_slot_two_scatters_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        for (const auto& f : fs::directory_iterator(fs::path(ORVANTA_TEST_ASSETS_DIR) / "GameSettings/JadeCSV"))
            fs::copy_file(f.path(), dir_ / f.path().filename(), fs::copy_options::overwrite_existing);
        std::ifstream in(dir_ / "Paytable.csv");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        in.close();
        lines.at(9) = "300,30,3,2,0,0";  // the scatter's row: 2 of them pay 2
        std::ofstream out(dir_ / "Paytable.csv");
        for (const auto& l : lines) out << l << "\n";
    }
    ~TwoScatterSheets() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<SlotFunc::CasinoFunc> engine() const {
        auto e = std::make_unique<SlotFunc::CasinoFunc>();
        SlotFunc::models::CasinoSettings s;
        orv::sim::applyTitle(s, *orv::sim::findTitle("JadeCodex"));
        e->setResourceFolderOverride(dir_.string() + "/");
        e->setLogSink([](const std::string&) {});
        e->SetupGame(s, false);
        return e;
    }

private:
    fs::path dir_;
};

// A seed whose first base game shows exactly two paying scatters, on reels 0 and 1, none on the
// last reel.
std::int32_t seedForTwoScatters(SlotFunc::CasinoFunc& probe) {
    for (std::int32_t seed = 1; seed < 50000; ++seed) {
        probe.setNumberOfFreeGamesLeft(0);
        slottest::seedEngine(probe, seed);
        probe.spinButtonClick(false);
        const auto& stats = probe.getScatterStatistics();
        if (stats.empty() || stats[0][0] != 2) continue;
        const auto& at = probe.getScatterSpinData().at(stats[0][1]);
        const auto& last = probe.getSpinView().back();
        if (at.size() == 2 && at[0] == 0 && at[1] == 1 && std::find(last.begin(), last.end(), stats[0][1]) == last.end())
            return seed;
    }
    return -1;
}

TEST(SlotSpin, TwoScattersMakeTheLaterReelsAnticipate) {
    TwoScatterSheets sheets;
    auto probe = sheets.engine();
    const std::int32_t seed = seedForTwoScatters(*probe);
    ASSERT_GT(seed, 0);
    auto fixture = sheets.engine();  // outlives the screen that borrows it

    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    ReelsGenerationHelper& b = *s.builder();
    b.casinoFunc = fixture.get();
    slottest::seedEngine(*fixture, seed);
    std::vector<std::vector<rt::GameObject*>> before;
    for (std::size_t r = 0; r < 5; ++r) before.push_back(s.byHeight(r));

    bool reel2Triggered = false, reel1StoppedFirst = true;
    float slowest = 2000.0f, dimmed = 0.0f;
    rt::GameObject* overlay0 = s.engine.world().find("ReelOverlay0");
    const auto rec = s.spin(SlotScreen::replyWithWin(0), 30, false, [&](std::int64_t) {
        const auto* r1 = s.reel(1)->getComponent<ReelComponent>();
        const auto* r2 = s.reel(2)->getComponent<ReelComponent>();
        if (r2->triggered) {
            reel2Triggered = true;
            reel1StoppedFirst = reel1StoppedFirst && r1->reelAnimationEnd;
            slowest = std::min(slowest, r2->reelSpeed);
            dimmed = std::max(dimmed, overlay0->getComponent<rt::SpriteRenderer>()->color().a);
        }
    });
    EXPECT_EQ(b.reelToTrigger, 2);
    EXPECT_TRUE(reel2Triggered);
    EXPECT_TRUE(reel1StoppedFirst);
    EXPECT_LT(slowest, 2000.0f);
    EXPECT_GT(dimmed, 0.0f);
    EXPECT_EQ(overlay0->getComponent<rt::SpriteRenderer>()->color().a, 0.0f);  // reset at the end
    ASSERT_EQ(rec.reelStopFrame.size(), 5u);
    EXPECT_EQ(rec.reelStopFrame[1] - rec.reelStopFrame[0], 12);
    EXPECT_GT(rec.reelStopFrame[2] - rec.reelStopFrame[1], 12);  // held for a full strip cycle
    EXPECT_EQ(rec.spinEnds, 1);
    // Still lands on the outcome: a whole number of strip cycles plus N - rows cells.
    for (std::size_t r = 0; r < 5; ++r) {
        const auto after = s.byHeight(r);
        const std::size_t n = after.size();
        for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(after[(k + 3) % n], before[r][k]) << r << " " << k;
        for (std::size_t row = 0; row < 3; ++row)
            EXPECT_EQ(ShaderAnimationControl::imageRenderer(*after[2 - row])->sprite().name,
                      b.spinSymbolImages[static_cast<std::size_t>(b.spinView[r][row])].name);
    }
}

// A bought free-spin series plays spin after spin through the spin control and ends: the last
// free spin is marked in the model, the series counter and the engine's special data are reset.
TEST(SlotFreeSpins, BoughtSeriesPlaysToItsEnd) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    SlotFunc::CasinoFunc& e = *s.controller()->casinoFunc;
    slottest::seedEngine(e, 21);
    ReelsGenerationHelper& b = *s.builder();

    auto trigger = s.spin(SlotScreen::replyWithWin(0), 30, true);
    auto model = b.slotData()->slotDataModel;
    EXPECT_TRUE(model->showFreeSpinsDialog);
    EXPECT_EQ(model->symbolImagesLoad.size(), 5u);
    EXPECT_EQ(trigger.freeSpinsLeft, 10);
    EXPECT_EQ(b.lastFreeSpinsNumber, 10);
    EXPECT_GE(e.getJadeCodexGameSymbol(), 0);
    EXPECT_EQ(trigger.freeSpinData, std::to_string(e.getJadeCodexGameSymbol()));

    int spins = 0;
    bool sawLast = false;
    while (e.getNumberOfFreeGames() > 0 && spins < 200) {
        auto rec = s.spin(SlotScreen::replyWithWin(0));
        ++spins;
        ASSERT_EQ(rec.reelStops, 5);
        ASSERT_GE(rec.spinEnds, 1);
        // The spin control takes the next press only once the spin has ended.
        ASSERT_TRUE(SlotEventData::isAnimationComplete);
        ASSERT_TRUE(SlotEventData::spinMainFuncComplete);
        EXPECT_TRUE(rec.spinEndEnableComponents.back());
        sawLast = b.slotData()->slotDataModel->isLastFreeSpin;
    }
    EXPECT_GE(spins, 10);
    EXPECT_TRUE(sawLast);
    EXPECT_EQ(b.lastFreeSpinsNumber, -1);
    EXPECT_EQ(e.getJadeCodexGameSymbol(), -1);

    // Back in the base game.
    auto base = s.spin(SlotScreen::replyWithWin(0));
    EXPECT_EQ(base.lastFreeSpinsNumber, -1);
    EXPECT_FALSE(b.slotData()->slotDataModel->isLastFreeSpin);
}

}  // namespace
