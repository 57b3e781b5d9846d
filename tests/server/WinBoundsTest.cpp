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

namespace {

// Replays every stop combination of a title's base strips and returns the largest win (3x3 titles:
// a few ten thousand windows).
std::int64_t largestBaseWin(const Title& title, std::int64_t bet) {
    SlotFunc::CasinoSettings s;
    orv::sim::applyTitle(s, *title.engine());
    SlotFunc::CasinoFunc engine(1);
    engine.setLogSink([](const std::string&) {});
    engine.setAssetsRoot(ORVANTA_TEST_ASSETS_DIR);
    engine.SetupGame(s, false);
    engine.setBetInCoins(bet);
    const auto& strips = engine.getBaseGameReels();
    std::vector<std::int32_t> stops(strips.size(), 0);
    std::int64_t highest = 0;
    for (;;) {
        engine.reelsStops = stops;
        engine.spinButtonClick(true);  // prepared stops, no outcome shaping
        highest = std::max(highest, engine.getSpinWin());
        std::size_t r = 0;
        while (r < stops.size() && ++stops[r] >= static_cast<std::int32_t>(strips[r].size())) stops[r++] = 0;
        if (r == stops.size()) return highest;
    }
}

}  // namespace

// The bound of every title by its rules, each rule stated here once more: lines (or ways) times
// the top pay and the wild multiplier, doubled for the titles that pay both ways; the scatter
// part; the expanding symbol's part; and the whole times the free-game multiplier for the
// titles that multiply a whole win. The factors are those docs/SERVER.md lists; for the 3x3
// titles the bound is also checked against the largest win of every base window.
TEST(WinBounds, EachTitlesBoundFollowsItsRules) {
    struct Row {
        const char* name;
        bool bothWays, expanding, wholeWinMultiplied;
        std::int64_t factor;
    };
    const Row rows[] = {
        {"JadeCodex", false, true, false, 15750},
        {"FlintSpray", false, false, true, 54450},
        {"ZenithFlame", false, false, true, 7425},
        {"DuneDawn", false, false, true, 55125},
        {"MageLedger", false, true, false, 23625},
        {"RangerPlay", false, false, true, 7425},
        {"OmnipathFruits", false, false, false, 1531050},
        {"SunGaze", false, false, false, 11562600},
        {"OmnipathFruitsTwo", false, false, false, 875200},
        {"SunGazeTwo", false, false, false, 11562600},
        {"Cinderline20", false, false, false, 5250},
        {"CinderlineTallreach20", false, false, false, 2940},
        {"TwinEdge20", true, false, false, 28700},
        {"CinderlineTallreachTrident20", false, false, false, 4095},
        {"CinderlineRunestones20", false, false, false, 6300},
        {"TwinEdgeAntler20", true, false, false, 29725},
        {"ZenithFlame27", false, false, true, 12150},
        {"ZenithFlame27_2", false, false, true, 12150},
    };
    const WinBounds bounds = WinBounds::load(ORVANTA_TEST_ASSETS_DIR);
    for (const Row& row : rows) {
        const Title* title = nullptr;
        for (const Title& t : allTitles())
            if (t.name == row.name) title = &t;
        ASSERT_NE(title, nullptr) << row.name;
        SlotFunc::CasinoSettings s;
        orv::sim::applyTitle(s, *title->engine());
        SlotFunc::CasinoFunc e(1);
        e.setLogSink([](const std::string&) {});
        e.setAssetsRoot(ORVANTA_TEST_ASSETS_DIR);
        e.SetupGame(s, false);
        std::int64_t top = 0;
        for (const auto& r : e.getPayTable())
            for (const auto pay : r) top = std::max<std::int64_t>(top, pay);
        const std::int64_t wild = std::max(1, e.wildInLineMultiplier);
        const std::int64_t freeMultiplier = std::max(1, e.freeGamesMultiplier);
        const auto& scatters = e.WILD_SCATTER_INDICES.empty() ? e.SCATTER_INDICES : e.WILD_SCATTER_INDICES;
        std::int64_t expected = 0;
        if (!e.allLines) {
            expected = e.numberOfLines * top * wild * (row.bothWays ? 2 : 1) +
                       static_cast<std::int64_t>(scatters.size()) * top * std::max(1, e.scatterMultiplier) +
                       (row.expanding ? top * freeMultiplier : 0);
            if (row.wholeWinMultiplied) expected *= freeMultiplier;
            EXPECT_EQ(*bounds.factor(title->id), expected) << row.name;
        }
        EXPECT_EQ(*bounds.factor(title->id), row.factor) << row.name;
        if (e.numberOfReels == 3) {
            const std::int64_t bet = 1000;
            const std::int64_t largest = largestBaseWin(*title, bet);
            EXPECT_GT(largest, 0) << row.name;
            EXPECT_LE(largest, *bounds.maxWin(title->id, bet)) << row.name;
        }
    }
}
