// Booking of spins: the engine's outcome of the reported window is booked, reports the engine
// does not confirm are refused with the state unchanged, free-game series, tickets, levels.
#include "ServerFixture.hpp"

#include "server/Bets.hpp"
#include "server/Progression.hpp"

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

// Sends spin reports over HTTP to a server running inside the test and compares its replies with
// amounts worked out here. The helpers read the state back by other routes: balance and slot state
// through their own requests, the number of booked spins straight from the database. Tests get a
// report the engine agrees with from honest() or playUntil(), then send it as it is or with one
// field changed. A report depends on the state its player is in, so the order of spins matters,
// and balances are read after the search for a suitable game.
std::int64_t balanceOf(Player& p) {
    return std::stoll(p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId}))
                          .data.spin.userData.money);
}

// Counts rows in the table itself, so a wrongly booked spin shows up even when it leaves the
// balance as it was.
std::int64_t spinsLogged(RunningServer& s) {
    return s.game->database().transaction([&] {
        auto& st = s.game->database().statement("SELECT count(*) FROM spins");
        st.step();
        return st.int64(0);
    });
}

LoadSlotDataResponseDataSlot slotOf(Player& p, std::int32_t slot) {
    return p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, slot})).data.slot;
}

// A playUntil condition that also demands a base game (the report before it owed no free games).
template <class Wanted>
auto baseGame(Wanted wanted) {
    // The count of owed games lives in the closure, so the condition has to see the reports one
    // after another. If they leave 2, 1, 0 and 0 games, the first and the fourth are base games;
    // the third is still a free game although it leaves none.
    return [wanted, owed = std::int32_t{0}](const SpinRequest& s) mutable {
        const bool base = owed == 0;
        owed = s.number_of_free_spins_left;
        return base && wanted(s);
    };
}

}  // namespace

TEST(Spin, BooksTheEnginesOutcomeOfTheReportedWindow) {
    RunningServer server;
    Player p(server.port(), "dev-spin");
    p.signIn();
    const SpinRequest winning = p.playUntil(1, 100, baseGame([](const SpinRequest& s) {
        return s.win > 0 && s.number_of_free_spins_left == 0;
    }));
    // Read only now, because games played during the search may have moved the balance.
    const std::int64_t balance = balanceOf(p);
    auto r = p.spin(winning);
    ASSERT_EQ(r.status, "200");
    const auto& u = r.data.spin.userData;
    EXPECT_EQ(u.money_before, std::to_string(balance));
    // From a balance of 100000, a bet of 100 that wins 300 gives 100200.
    EXPECT_EQ(u.money, std::to_string(balance - 100 + winning.win));
    EXPECT_EQ(u.current_win, winning.win);
    EXPECT_EQ(u.phone_id, "dev-spin");
    EXPECT_EQ(balanceOf(p), balance - 100 + winning.win);
    // The last window is kept for the lobby to restore.
    EXPECT_EQ(slotOf(p, 1).extras_data, winning.extras_data);
    EXPECT_EQ(slotOf(p, 3).extras_data, "");
    EXPECT_EQ(p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 23})).status,
              "404");
}

TEST(Spin, ReportsTheEngineDoesNotConfirmAreRefusedWithTheStateUnchanged) {
    RunningServer server;
    Player p(server.port(), "dev-refuse");
    p.signIn();
    // A free-game series in progress must survive every refused spin.
    const SpinRequest trigger =
        p.playUntil(3, 100, baseGame([](const SpinRequest& s) { return s.number_of_free_spins_left > 0; }));
    ASSERT_EQ(p.spin(trigger).status, "200");
    // Built here but not sent, so the series still stands at this game when the forged copies
    // arrive.
    const SpinRequest free = p.honest(3, 100);  // the first free game, reported below
    const auto owed = slotOf(p, 3).number_of_free_spins_left;
    const auto before = balanceOf(p);

    // A second player without a running series, since the other cases need a base game. Its report
    // wins nothing and triggers nothing, so a win or free games added to it are surely false.
    Player q(server.port(), "dev-refuse-2");
    q.signIn();
    const SpinRequest base = q.playUntil(1, 100, baseGame([](const SpinRequest& s) {
        return s.number_of_free_spins_left == 0 && s.win == 0;
    }));
    const auto logged = spinsLogged(server);
    struct Case {
        const char* what;
        SpinRequest request;
        const char* status;
        Player* player;
    };
    // Takes the report by value, so base and free stay unchanged and can be sent as honest reports
    // at the end.
    auto on = [](SpinRequest s, auto&& change) {
        change(s);
        return s;
    };
    // Each case changes one field, so the status points at one check. A bet of 30 is refused as a
    // bet (400), while 10,000,000 is refused for lack of money (402).
    const Case cases[] = {
        {"a forged win", on(base, [](SpinRequest& s) { s.win = 1000; }), "409", &q},
        {"a forged free-game win", on(free, [](SpinRequest& s) { s.win += 30; }), "409", &p},
        {"a forged trigger", on(base, [](SpinRequest& s) { s.number_of_free_spins_left = 10; }), "409", &q},
        {"a forged retrigger", on(free, [](SpinRequest& s) { s.number_of_free_spins_left += 15; }), "409", &p},
        {"a window the strips cannot show", on(base, [](SpinRequest& s) { s.extras_data = "[[3,2,1],[0,1,2],[0,1,2],[0,1,2],[0,1,2]]"; }), "422", &q},
        {"no window", on(base, [](SpinRequest& s) { s.extras_data = ""; }), "400", &q},
        {"a bet off the list", on(base, [](SpinRequest& s) { s.bet = 30; }), "400", &q},
        {"a huge bet", on(base, [](SpinRequest& s) { s.bet = 100'000'000'000'000'000; }), "400", &q},
        {"bet above the balance", on(base, [](SpinRequest& s) { s.bet = 10'000'000; }), "402", &q},
        {"bet of nothing", on(base, [](SpinRequest& s) { s.bet = 0; }), "400", &q},
        {"negative win", on(base, [](SpinRequest& s) { s.win = -5; }), "400", &q},
        {"unknown slot", on(base, [](SpinRequest& s) { s.slot_id = 2; }), "404", &q},
        {"the roulette tile", on(base, [](SpinRequest& s) { s.slot_id = kRouletteId; }), "404", &q},
        {"locked title", on(base, [](SpinRequest& s) { s.slot_id = 20; }), "403", &q},
        {"ticket the player does not own", on(base, [](SpinRequest& s) { s.ticket_id = 99; }), "404", &q},
    };
    const auto qBefore = balanceOf(q);
    for (const auto& c : cases) {
        auto r = c.player->spin(c.request);
        EXPECT_EQ(r.status, c.status) << c.what;
        const auto& u = r.data.spin.userData;
        EXPECT_EQ(u.money, u.money_before) << c.what;
        // The balance in the refusal must be the caller's own, and the two players have separate
        // ones.
        EXPECT_EQ(std::stoll(u.money), c.player == &p ? before : qBefore) << c.what;
        EXPECT_EQ(u.current_win, 0) << c.what;
        EXPECT_EQ(u.experience, u.experience_before) << c.what;
    }
    EXPECT_EQ(balanceOf(p), before);
    EXPECT_EQ(balanceOf(q), qBefore);
    // Covers both players at once: not one of the refused reports may have left a row.
    EXPECT_EQ(spinsLogged(server), logged);
    EXPECT_EQ(slotOf(p, 3).number_of_free_spins_left, owed);
    // The honest reports are still booked after all that.
    EXPECT_EQ(p.spin(free).status, "200");
    EXPECT_EQ(q.spin(base).status, "200");

    // A title that cannot be replayed refuses every spin.
    RunningServer unplayable(64 * 1024, 4, SpinReplay::load("/nonexistent-assets"));
    // Missing assets do not keep the server from starting or the player from signing in; the spin
    // is what gets refused, and the starting balance of 100000 stays.
    Player u(unplayable.port(), "dev-unplayable");
    u.signIn();
    EXPECT_EQ(u.spin(u.honest(1, 10)).status, "503");
    EXPECT_EQ(balanceOf(u), 100000);
}

// Plays honest FlintSpray games through two whole free-game series, checking every booking: free
// games take no bet and give no experience, the series total is the sum of its free-game wins
// (a new series starts from 0, not from the last one's total), and the resume state follows.
TEST(Spin, FreeGameSeriesBookNoBetAndStartFromNothing) {
    RunningServer server;
    Player p(server.port(), "dev-free");
    p.signIn();
    // A ledger kept by the test alone, starting from a new player's balance and experience, to
    // compare with the server's after every spin.
    std::int64_t balance = 100000, experience = 0, series = 0;
    int seriesPlayed = 0, freeGames = 0;
    bool inSeries = false;
    // The cap ends the loop if two series never come; the check on seriesPlayed after it then
    // fails.
    for (int i = 0; i < 20000 && seriesPlayed < 2; ++i) {
        const SpinRequest s = p.honest(3, 50);
        auto r = p.spin(s);
        ASSERT_EQ(r.status, "200") << i;
        // inSeries still holds what the previous report left owing, which decides whether this
        // spin is free. It is updated at the end of the loop body.
        if (inSeries) {
            series += s.win;
            ++freeGames;
        } else {
            balance -= 50;
            experience += 50;
            // The win of the triggering base game is not part of the series. If the trigger wins
            // 200 and the first free games win 30 and 45, the total goes 0, 30, 75.
            series = 0;
        }
        balance += s.win;
        std::int64_t shown = money(r);
        // The money in the reply leaves out extra grants such as level rewards, so they are added
        // to both sides. With 100000, a bet of 50, no win and a reward of 1000, the reply shows
        // 99950 and both sides reach 100950.
        for (const auto& add : r.data.spin.userData.money_to_add) {
            balance += add.coins;
            shown += add.coins;
        }
        ASSERT_EQ(shown, balance) << i;
        const auto& f = r.data.spin.freeSpins;
        ASSERT_EQ(f.number_of_free_spins_left, s.number_of_free_spins_left) << i;
        ASSERT_EQ(f.total_free_spins_money_won, series) << i;
        if (s.number_of_free_spins_left > 0) {
            const auto slot = slotOf(p, 3);
            EXPECT_EQ(slot.is_free_spin, 1);
            EXPECT_EQ(slot.bet, 50);
            EXPECT_EQ(slot.free_spins_data, "x3");
            EXPECT_EQ(slot.total_free_spins_money_won, series);
        }
        if (inSeries && s.number_of_free_spins_left == 0) {
            ++seriesPlayed;
            EXPECT_EQ(slotOf(p, 3).is_last_free_spin, 1);
        }
        inSeries = s.number_of_free_spins_left > 0;
    }
    EXPECT_EQ(seriesPlayed, 2);
    EXPECT_GE(freeGames, 30);
    EXPECT_EQ(balanceOf(p), balance);
    // Only base-game bets were counted above, so experience wrongly given for free games could
    // push the server's level past this one.
    EXPECT_EQ(levelForExperience(experience),
              p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId})).data.spin.userData.level);
}

TEST(Spin, TicketsPayTheBetOnce) {
    RunningServer server;
    Player p(server.port(), "dev-ticket");
    p.signIn();
    // Granted directly in the store, so this test needs no shop offer or video.
    const auto ticket = server.game->database().transaction(
        [&] { return server.game->store().grantTicket(p.userId, Ticket{0, 2, 1, 1, 0, 0, 500}); });
    // A ticket spin plays the ticket's bet, takes nothing from the balance and gives no experience.
    SpinRequest s = p.honest(1, 500);
    s.ticket_id = static_cast<std::int32_t>(ticket);
    auto r = p.spin(s);
    EXPECT_EQ(r.status, "200");
    // A win of 200 gives 100200; had the bet of 500 been taken, it would be 99700.
    EXPECT_EQ(money(r), 100000 + s.win);
    EXPECT_EQ(r.data.spin.userData.experience, "0");
    auto slot = slotOf(p, 1);
    EXPECT_EQ(slot.from_ticket, ticket);
    EXPECT_EQ(slot.bet, 500);
    EXPECT_TRUE(p.call<TicketsAvailableResponse>("slots/getavailabletickets", toJson(TicketsAvailableRequest{p.userId}))
                    .data.tickets.empty());
    // If the ticket's spin started a series, the next report would be one of its free games and
    // not a second use of the ticket, so the repeat is tried only without one.
    if (s.number_of_free_spins_left == 0) {
        SpinRequest again = p.honest(1, 500);
        again.ticket_id = s.ticket_id;
        EXPECT_EQ(p.spin(again).status, "404");
    }
}

TEST(Spin, LevelUpsGrantRewardsRanksAndTitles) {
    RunningServer server;
    Player p(server.port(), "dev-level");
    p.signIn();
    const SpinRequest s = p.honest(1, 10000);  // 10,000 experience: level 1 -> 5
    auto r = p.spin(s);
    ASSERT_EQ(r.status, "200");
    const auto& level = r.data.spin.levelData;
    EXPECT_TRUE(level.levelUp);
    // One entry for each level gained, 2 to 5, though a single spin passed them all.
    ASSERT_EQ(level.allLevels.size(), 4u);
    EXPECT_EQ(level.allLevels.front().level, 2);
    EXPECT_EQ(level.allLevels.back().level, 5);
    EXPECT_EQ(level.allLevels.back().money_add, levelReward(5));
    const auto& u = r.data.spin.userData;
    EXPECT_EQ(u.level, 5);
    EXPECT_EQ(u.money_before, "100000");
    // 100000 less the bet of 10000, plus the win. The level rewards are listed apart in
    // money_to_add.
    EXPECT_EQ(u.money, std::to_string(90000 + s.win));
    ASSERT_EQ(u.money_to_add.size(), 1u);
    EXPECT_EQ(u.money_to_add[0].type, "level");
    EXPECT_EQ(u.money_to_add[0].coins, levelReward(2) + levelReward(3) + levelReward(4) + levelReward(5));
    EXPECT_EQ(u.experience_before, "0");
    EXPECT_EQ(u.experience_total_before, "1000");
    // Experience is shown as progress within the level: 10,000 lands exactly on level 5, so it
    // reads 0 of 5000.
    EXPECT_EQ(u.experience, "0");
    EXPECT_EQ(u.experience_total, "5000");
    std::vector<std::int32_t> unlocked;
    for (const auto& t : level.slotsUnlocked) unlocked.push_back(t.id);
    EXPECT_EQ(unlocked, (std::vector<std::int32_t>{4, 5, 6, 7}));
    EXPECT_FALSE(u.rank_up);
    // The client books money plus money_to_add; so does the server.
    const std::int64_t after = 90000 + s.win + u.money_to_add[0].coins;
    auto next = p.spin(p.honest(7, 10));
    EXPECT_EQ(next.status, "200");  // unlocked at level 5
    EXPECT_EQ(next.data.spin.userData.money_before, std::to_string(after));

    // With a series open on this title the next spin would be a free game, give no experience and
    // never reach level 6.
    if (s.number_of_free_spins_left == 0) {
        auto up = p.spin(p.honest(1, 5000));  // level 6: the rank band changes
        EXPECT_TRUE(up.data.spin.userData.rank_up);
        EXPECT_EQ(up.data.spin.userData.previous_rank, "C");
        EXPECT_EQ(up.data.spin.userData.rank, "B");
        EXPECT_FALSE(up.data.spin.userData.rank_up_global);
        // Signing in again shows that the new level and rank were stored, not just reported in the
        // spin's reply.
        auto login = p.signIn();
        EXPECT_EQ(login.data.level, 6);
        EXPECT_EQ(login.data.rank, "B");
    }
}
