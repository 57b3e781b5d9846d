// The bounds derived from the shipped sheets: every title has one, and no outcome the engine
// plays goes above it.
#include "SlotFunc/CasinoFunc.hpp"
#include "server/Titles.hpp"
#include "sim/Titles.hpp"
#include "server/WinBounds.hpp"

#include <gtest/gtest.h>

using namespace orvanta::server;

TEST(WinBounds, NoPlayedOutcomeExceedsItsTitlesBound) {
    const WinBounds bounds = WinBounds::load(ORVANTA_TEST_ASSETS_DIR);
    for (const Title& title : allTitles()) {
        if (!title.isSlot()) continue;
        const auto factor = bounds.factor(title.id);
        ASSERT_TRUE(factor) << title.name << ": " << bounds.missingReason(title.id);
        EXPECT_EQ(bounds.maxWin(title.id, 1000), *factor * 100);
        EXPECT_EQ(bounds.maxWin(title.id, 9), 0);

        // The same engine set-up the client's controller makes, played for a while.
        ASSERT_NE(title.engine(), nullptr) << title.name;
        SlotFunc::CasinoSettings s;
        orv::sim::applyTitle(s, *title.engine());
        SlotFunc::CasinoFunc engine(7);
        engine.setLogSink([](const std::string&) {});
        engine.setAssetsRoot(ORVANTA_TEST_ASSETS_DIR);
        engine.SetupGame(s, false);
        const std::int64_t bet = 1000;
        engine.setBetInCoins(bet);
        std::int64_t highest = 0;
        const std::int32_t award = title.freeOff() ? 0 : title.freeGamesPerTrigger;
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t owed = engine.getNumberOfFreeGames();
            engine.spinButtonClick(false);
            highest = std::max(highest, engine.getSpinWin());
            ASSERT_LE(engine.getSpinWin(), *bounds.maxWin(title.id, bet)) << title.name;
            // The server's rule for the free games a spin may report as left.
            ASSERT_LE(engine.getNumberOfFreeGames(), (owed > 0 ? owed - 1 : 0) + award) << title.name;
        }
        EXPECT_GT(highest, 0) << title.name;
    }
}

TEST(WinBounds, MissingSheetsLeaveTheTitleWithoutABound) {
    const WinBounds bounds = WinBounds::load("/nonexistent-assets");
    for (const Title& title : allTitles()) {
        if (!title.isSlot()) continue;
        EXPECT_FALSE(bounds.factor(title.id)) << title.name;
        EXPECT_FALSE(bounds.missingReason(title.id).empty()) << title.name;
        EXPECT_FALSE(bounds.maxWin(title.id, 100)) << title.name;
    }
}
