// The server's replay of reported spins: every honest report of every title is confirmed (no
// false refusals over many games, free-game series and bought spins included), and reports that
// the strips cannot show are refused.
#include "server/ClientPlay.hpp"
#include "server/SpinReplay.hpp"
#include "server/Titles.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace orvanta::server;

namespace {

// The static local loads the assets on the first call only, so both tests share one replay.
const std::shared_ptr<SpinReplay>& sharedReplay() {
    static const auto replay = SpinReplay::load(ORVANTA_TEST_ASSETS_DIR);
    return replay;
}

}  // namespace

TEST(SpinReplay, EveryHonestGameOfEveryTitleIsConfirmed) {
    const SpinReplay& replay = *sharedReplay();
    constexpr std::int64_t kBets[] = {10, 100, 250, 5000};
    for (const Title& title : allTitles()) {
        if (!title.isSlot()) continue;
        ASSERT_TRUE(replay.available(title.id)) << title.name << ": " << replay.missingReason(title.id);
        // The seed is fixed for each title, so a failing game number can be reproduced.
        ClientPlay client(title, ORVANTA_TEST_ASSETS_DIR, 1234u + static_cast<std::uint32_t>(title.id));
        SeriesState series;
        int series_started = 0, wins = 0;
        for (int i = 0; i < 8000; ++i) {
            // True at games 50, 147, 244 and so on, which mixes bought spins with the four
            // rotating bets.
            const bool buy = i % 97 == 50;  // now and then a bought spin
            const SpinRequest report = client.next(kBets[i % 4], buy);
            // Takes the bet from the report and not from kBets, because a running series keeps its
            // bet while the requested one changes with each game.
            const ReplayedSpin r = replay.replay(title.id, report.bet, report.extras_data, series, report.free_spins_data);
            ASSERT_TRUE(r.played()) << title.name << " game " << i << ": " << r.why << " window " << report.extras_data;
            ASSERT_EQ(r.win, report.win) << title.name << " game " << i << " window " << report.extras_data;
            ASSERT_EQ(r.freeGamesLeft, report.number_of_free_spins_left) << title.name << " game " << i;
            if (r.startsSeries) ++series_started;
            if (r.win > 0) ++wins;
            // The replay is handed the series state as an argument, so the outcome of this game
            // has to be carried into the next. Without this the following free game would be
            // judged against a stale series.
            series.freeGamesOwed = r.freeGamesLeft;
            series.expandingSymbol = r.expandingSymbol;
        }
        // Keeps the loop from passing on a run in which hardly anything was won; the series count
        // below does the same for free games.
        EXPECT_GT(wins, 100) << title.name;
        if (!title.freeOff()) {
            EXPECT_GT(series_started, 5) << title.name;
        }
    }
}

TEST(SpinReplay, WindowsTheStripsCannotShowAreRefused) {
    const SpinReplay& replay = *sharedReplay();
    const Title& jade = *findTitle(1);
    ClientPlay client(jade, ORVANTA_TEST_ASSETS_DIR, 5);
    const SpinRequest honest = client.next(100);
    // The control case: an honest window is accepted for this title and bet, with the same default
    // series state as the cases below.
    ASSERT_TRUE(replay.replay(1, 100, honest.extras_data, {}, honest.free_spins_data).played());
    struct Case {
        const char* what;
        const char* window;
        ReplayedSpin::Verdict verdict;
    };
    // BadWindow is expected when the text is not five reels of three whole numbers. NotOnStrips is
    // expected when the shape is right but a reel's rows are not consecutive rising positions on
    // its strip: 1, 2, 3 can be shown, while 3, 2, 1 and 1, 2, 4 cannot.
    const Case cases[] = {
        {"not JSON", "[[1,2", ReplayedSpin::Verdict::BadWindow},
        {"four reels", "[[1,2,3],[1,2,3],[1,2,3],[1,2,3]]", ReplayedSpin::Verdict::BadWindow},
        {"a reel of two rows", "[[1,2],[1,2,3],[1,2,3],[1,2,3],[1,2,3]]", ReplayedSpin::Verdict::BadWindow},
        {"a fraction", "[[1,2,3.5],[1,2,3],[1,2,3],[1,2,3],[1,2,3]]", ReplayedSpin::Verdict::BadWindow},
        {"rows out of order", "[[3,2,1],[1,2,3],[1,2,3],[1,2,3],[1,2,3]]", ReplayedSpin::Verdict::NotOnStrips},
        {"a position past the strip", "[[1,2,3],[1,2,3],[100000,100001,100002],[1,2,3],[1,2,3]]",
         ReplayedSpin::Verdict::NotOnStrips},
        {"a gap", "[[1,2,3],[1,2,3],[1,2,4],[1,2,3],[1,2,3]]", ReplayedSpin::Verdict::NotOnStrips},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay.replay(1, 100, c.window, {}, "").verdict, c.verdict) << c.what;
}
