// The return watch: honest players stay unflagged, a player who keeps reporting a rich window
// (valid spin by spin) is flagged in the log and by the operator query, and the titles' figures
// are those of docs/GAMES.md.
#include "ServerFixture.hpp"

#include "server/ReturnWatch.hpp"

#include <fstream>
#include <regex>
#include <sstream>

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

// Plays `rounds` paid rounds (each with its free games) of a title as an honest client and adds
// them to the watch as the server books them.
void playHonestly(ReturnWatch& watch, std::int64_t userId, const Title& title, std::uint32_t seed,
                  std::int64_t rounds, std::int64_t bet, const std::function<void(std::int64_t)>& afterRound = {}) {
    ClientPlay client(title, ORVANTA_TEST_ASSETS_DIR, seed);
    for (std::int64_t r = 0; r < rounds;) {
        const bool paid = client.freeGamesLeft() == 0;
        const SpinRequest s = client.next(bet);
        watch.add(userId, title.id, paid ? s.bet : 0, s.win);
        if (client.freeGamesLeft() == 0) {
            ++r;
            if (afterRound) afterRound(r);
        }
    }
}

}  // namespace

TEST(ReturnWatch, TitlesFiguresAreThoseOfTheGamesPage) {
    std::ifstream page(std::string(ORVANTA_TEST_ASSETS_DIR) + "/../docs/GAMES.md");
    ASSERT_TRUE(page) << "docs/GAMES.md";
    std::stringstream text;
    text << page.rdbuf();
    const std::string all = text.str();
    for (const Title& t : allTitles()) {
        if (!t.isSlot()) continue;
        const std::regex row("\\| " + std::string(t.slotType) +
                             R"( \|[^|]*\|[^|]*\| [0-9.]+% \([^|]*\| ([0-9.]+)% \|[^|]*\|[^|]*\|[^|]*\| ([0-9.]+) \|)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(all, m, row)) << t.name;
        EXPECT_NEAR(t.playerReturn, std::stod(m[1]) / 100, 1e-9) << t.name;
        EXPECT_NEAR(t.volatility, std::stod(m[2]), 1e-9) << t.name;
    }
}

TEST(ReturnWatch, HonestPlayersOfEveryTitleAreNotFlagged) {
    ReturnWatch watch;
    std::int64_t user = 1;
    for (const Title& t : allTitles()) {
        if (!t.isSlot()) continue;
        for (std::uint32_t seed = 1; seed <= 3; ++seed)
            playHonestly(watch, user++, t, seed * 7 + static_cast<std::uint32_t>(t.id), 2500, 100);
    }
    EXPECT_TRUE(watch.flagged().empty()) << watch.flagged().front().userId << " z " << watch.flagged().front().z;
}

// Measures the false-alarm rate stated in docs/SERVER.md: honest players of the most volatile
// titles, checked after every round from the 2,000th to the 10,000th, at several thresholds.
// Takes about a minute.
TEST(ReturnWatch, DISABLED_FalseAlarmRate) {
    const double thresholds[] = {5, 6, 7, 8};
    for (const std::int32_t slot : {6, 1, 20}) {
        const Title& t = *findTitle(slot);
        constexpr int kPlayers = 1000;
        int flagged[4] = {0, 0, 0, 0};
        for (int p = 0; p < kPlayers; ++p) {
            ReturnWatch watch;
            double highest = -1e9;
            playHonestly(watch, 1, t, 1000u + static_cast<std::uint32_t>(p), 10000, 100, [&](std::int64_t r) {
                if (r >= 2000) highest = std::max(highest, watch.standing(1, slot).z);
            });
            for (int k = 0; k < 4; ++k)
                if (highest >= thresholds[k]) ++flagged[k];
        }
        std::printf("%s: of %d honest players over 10,000 rounds, flagged from round 2,000 on at z >= 5: %d, "
                    "6: %d, 7: %d, 8: %d\n",
                    std::string(t.name).c_str(), kPlayers, flagged[0], flagged[1], flagged[2], flagged[3]);
    }
}

TEST(ReturnWatch, APlayerWhoKeepsReportingARichWindowIsFlagged) {
    ServerConfig config;
    config.returnWatch = {200, 5.0};
    RunningServer server(64 * 1024, 4, shippedReplay(), config);
    Player cheat(server.port(), "dev-cheat");
    Player fair(server.port(), "dev-fair");
    cheat.signIn();
    fair.signIn();
    // A JadeCodex window that pays 5 to 20 bets and starts no series: valid every time it is sent.
    ClientPlay finder(*findTitle(1), ORVANTA_TEST_ASSETS_DIR, 3);
    SpinRequest rich;
    for (;;) {
        const bool base = finder.freeGamesLeft() == 0;
        rich = finder.next(10);
        if (base && rich.number_of_free_spins_left == 0 && rich.win >= 50 && rich.win <= 200) break;
    }
    rich.user_id = cheat.userId;
    for (int i = 0; i < 250; ++i) {
        ASSERT_EQ(cheat.spin(rich).status, "200") << i;
        ASSERT_EQ(fair.spin(fair.honest(1, 10)).status, "200") << i;
    }
    const auto flagged = server.game->returnWatch().flagged();
    ASSERT_EQ(flagged.size(), 1u);
    EXPECT_EQ(flagged[0].userId, cheat.userId);
    EXPECT_EQ(flagged[0].slotId, 1);
    EXPECT_GT(flagged[0].playerReturn(), 4.0);
    // The operator query reads the same from the ledger.
    ReturnWatch fromLedger({200, 5.0});
    server.game->database().transaction([&] { fromLedger.load(server.game->database()); });
    ASSERT_EQ(fromLedger.flagged().size(), 1u);
    EXPECT_EQ(fromLedger.flagged()[0].userId, cheat.userId);
    EXPECT_EQ(fromLedger.flagged()[0].rounds, 250);
}
