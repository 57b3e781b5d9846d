// Booking of spins: bets, wins, refusals with the state unchanged, free games, tickets, levels.
#include "ServerFixture.hpp"

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

std::int64_t balanceOf(Player& p) {
    return std::stoll(p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId}))
                          .data.spin.userData.money);
}

std::int64_t spinsLogged(RunningServer& s) {
    return s.game->database().transaction([&] {
        auto& st = s.game->database().statement("SELECT count(*) FROM spins");
        st.step();
        return st.int64(0);
    });
}

}  // namespace

TEST(Spin, BooksTheBetAndTheWin) {
    RunningServer server;
    Player p(server.port(), "dev-spin");
    p.signIn();
    auto r = p.spin(p.paid(1, 100, 250));
    EXPECT_EQ(r.status, "200");
    const auto& u = r.data.spin.userData;
    EXPECT_EQ(u.money_before, "100000");
    EXPECT_EQ(u.money, "100150");
    EXPECT_EQ(u.current_win, 250);
    EXPECT_EQ(u.experience_before, "0");
    EXPECT_EQ(u.experience, "100");
    EXPECT_EQ(u.experience_total, "1000");
    EXPECT_EQ(u.exp_percentage, 10);
    EXPECT_EQ(u.phone_id, "dev-spin");
    EXPECT_FALSE(r.data.spin.levelData.levelUp);
    EXPECT_TRUE(u.money_to_add.empty());
    EXPECT_EQ(r.data.spin.freeSpins.number_of_free_spins_left, 0);
    EXPECT_EQ(balanceOf(p), 100150);
    // The last window is kept for the lobby to restore.
    auto slot = p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 1}));
    EXPECT_EQ(slot.status, "200");
    EXPECT_EQ(slot.data.slot.extras_data, "[[1,2,3],[4,5,6],[7,8,9],[1,2,3],[4,5,6]]");
    EXPECT_EQ(slot.data.slot.is_free_spin, 0);
    EXPECT_EQ(p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 3}))
                  .data.slot.extras_data,
              "");
    EXPECT_EQ(p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 23})).status,
              "404");
}

TEST(Spin, ImpossibleSpinsAreRefusedWithTheStateUnchanged) {
    RunningServer server(uniformBounds(50));  // 50 x line bet
    Player p(server.port(), "dev-refuse");
    p.signIn();
    // A free-game series in progress must survive every refused spin.
    auto trigger = p.paid(1, 100, 0);
    trigger.number_of_free_spins_left = 10;
    ASSERT_EQ(p.spin(trigger).status, "200");
    const auto before = balanceOf(p);

    Player q(server.port(), "dev-refuse-2");
    q.signIn();
    ASSERT_EQ(q.spin(q.paid(1, 1000, 0)).data.spin.userData.level, 2);
    const auto logged = spinsLogged(server);
    struct Case {
        const char* what;
        SpinRequest request;
        const char* status;
        Player* player;
    };
    auto on = [](SpinRequest s, auto&& change) {
        change(s);
        return s;
    };
    const Case cases[] = {
        {"win above the bound", p.paid(1, 100, 501), "422", &p},
        {"bet above the balance", q.paid(1, 200000, 0), "402", &q},
        {"bet of nothing", q.paid(1, 0, 0), "400", &q},
        {"negative bet", q.paid(1, -1000, 0), "400", &q},
        {"negative win", q.paid(1, 10, -5), "400", &q},
        {"unknown slot", q.paid(2, 10, 0), "404", &q},
        {"the roulette tile", q.paid(kRouletteId, 10, 0), "404", &q},
        {"locked title", q.paid(20, 10, 0), "403", &q},
        {"ticket the player does not own", on(q.paid(1, 10, 0), [](SpinRequest& s) { s.ticket_id = 99; }), "404", &q},
        {"more free spins than a trigger gives",
         on(q.paid(1, 10, 0), [](SpinRequest& s) { s.number_of_free_spins_left = 11; }), "422", &q},
        {"free spins on a title without free games",
         on(q.paid(4, 10, 0), [](SpinRequest& s) { s.number_of_free_spins_left = 1; }), "422", &q},
        {"free game adding more than a retrigger",
         on(p.paid(1, 100, 0), [](SpinRequest& s) { s.number_of_free_spins_left = 20; }), "422", &p},
    };
    const auto qBefore = balanceOf(q);
    for (const auto& c : cases) {
        auto r = c.player->spin(c.request);
        EXPECT_EQ(r.status, c.status) << c.what;
        const auto& u = r.data.spin.userData;
        EXPECT_EQ(u.money, u.money_before) << c.what;
        EXPECT_EQ(std::stoll(u.money), c.player == &p ? before : qBefore) << c.what;
        EXPECT_EQ(u.current_win, 0) << c.what;
        EXPECT_EQ(u.experience, u.experience_before) << c.what;
    }
    EXPECT_EQ(balanceOf(p), before);
    EXPECT_EQ(balanceOf(q), qBefore);
    EXPECT_EQ(spinsLogged(server), logged);
    auto slot = p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 1}));
    EXPECT_EQ(slot.data.slot.number_of_free_spins_left, 10);

    // A win exactly at the bound is booked.
    EXPECT_EQ(q.spin(q.paid(1, 100, 500)).status, "200");
    // A title without a bound refuses every spin.
    WinBounds none;
    RunningServer unbounded(none);
    Player u(unbounded.port(), "dev-unbounded");
    u.signIn();
    EXPECT_EQ(u.spin(u.paid(1, 10, 0)).status, "503");
    EXPECT_EQ(balanceOf(u), 100000);
}

TEST(Spin, FreeGamesBookNoBetAndResume) {
    RunningServer server;
    Player p(server.port(), "dev-free");
    p.signIn();
    auto trigger = p.paid(3, 50, 100);  // a title whose trigger gives 15 free games
    trigger.number_of_free_spins_left = 15;
    trigger.free_spins_data = "x3";
    auto t = p.spin(trigger);
    EXPECT_EQ(money(t), 100000 - 50 + 100);
    EXPECT_EQ(t.data.spin.freeSpins.is_free_spin, 1);
    EXPECT_EQ(t.data.spin.freeSpins.number_of_free_spins_left, 15);
    EXPECT_EQ(t.data.spin.freeSpins.total_free_spins_money_won, 0);

    std::int64_t expected = money(t);
    std::int64_t series = 0;
    for (int left = 14; left >= 0; --left) {
        auto s = p.paid(3, 5000000, 30);  // the bet sent does not matter: the series bet does
        s.number_of_free_spins_left = left;
        s.is_free_spin = left > 0;
        s.free_spins_data = "x3";
        auto r = p.spin(s);
        ASSERT_EQ(r.status, "200") << left;
        expected += 30;
        series += 30;
        EXPECT_EQ(money(r), expected);
        EXPECT_EQ(r.data.spin.userData.experience, "50");  // free games give no experience
        EXPECT_EQ(r.data.spin.freeSpins.total_free_spins_money_won, series);
        if (left == 7) {
            auto slot = p.call<LoadSlotDataResponse>("slots/loadslotdata",
                                                     toJson(LoadSlotDataRequest{p.userId, 3}));
            EXPECT_EQ(slot.data.slot.is_free_spin, 1);
            EXPECT_EQ(slot.data.slot.number_of_free_spins_left, 7);
            EXPECT_EQ(slot.data.slot.bet, 50);
            EXPECT_EQ(slot.data.slot.free_spins_data, "x3");
            EXPECT_EQ(slot.data.slot.total_free_spins_money_won, series);
            EXPECT_EQ(slot.data.slot.is_last_free_spin, 0);
        }
    }
    auto slot = p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 3}));
    EXPECT_EQ(slot.data.slot.is_last_free_spin, 1);
    EXPECT_EQ(slot.data.slot.is_free_spin, 0);
    // The series is over: the next spin pays its bet again.
    EXPECT_EQ(money(p.spin(p.paid(3, 50, 0))), expected - 50);
}

TEST(Spin, TicketsPayTheBetOnce) {
    RunningServer server;
    Player p(server.port(), "dev-ticket");
    p.signIn();
    const auto ticket = server.game->database().transaction(
        [&] { return server.game->store().grantTicket(p.userId, Ticket{0, 2, 1, 1, 0, 0, 500}); });
    auto s = p.paid(1, 500, 0);
    s.ticket_id = static_cast<std::int32_t>(ticket);
    s.number_of_free_spins_left = 10;
    auto r = p.spin(s);
    EXPECT_EQ(r.status, "200");
    EXPECT_EQ(money(r), 100000);
    auto slot = p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 1}));
    EXPECT_EQ(slot.data.slot.from_ticket, ticket);
    EXPECT_EQ(slot.data.slot.bet, 500);
    EXPECT_TRUE(p.call<TicketsAvailableResponse>("slots/getavailabletickets", toJson(TicketsAvailableRequest{p.userId}))
                    .data.tickets.empty());
    // The ticket's free games are free; once they are over the ticket cannot be played again.
    for (int left = 9; left >= 0; --left) {
        auto f = p.paid(1, 500, 0);
        f.ticket_id = s.ticket_id;
        f.number_of_free_spins_left = left;
        EXPECT_EQ(money(p.spin(f)), 100000);
    }
    auto again = p.paid(1, 500, 0);
    again.ticket_id = s.ticket_id;
    EXPECT_EQ(p.spin(again).status, "404");
}

TEST(Spin, LevelUpsGrantRewardsRanksAndTitles) {
    RunningServer server;
    Player p(server.port(), "dev-level");
    p.signIn();
    auto r = p.spin(p.paid(1, 10000, 0));  // 10,000 experience: level 1 -> 5
    const auto& level = r.data.spin.levelData;
    EXPECT_TRUE(level.levelUp);
    ASSERT_EQ(level.allLevels.size(), 4u);
    EXPECT_EQ(level.allLevels.front().level, 2);
    EXPECT_EQ(level.allLevels.back().level, 5);
    EXPECT_EQ(level.allLevels.back().money_add, 5000);
    const auto& u = r.data.spin.userData;
    EXPECT_EQ(u.level, 5);
    EXPECT_EQ(u.money_before, "100000");
    EXPECT_EQ(u.money, "90000");
    ASSERT_EQ(u.money_to_add.size(), 1u);
    EXPECT_EQ(u.money_to_add[0].type, "level");
    EXPECT_EQ(u.money_to_add[0].coins, 2000 + 3000 + 4000 + 5000);
    EXPECT_EQ(u.experience_before, "0");
    EXPECT_EQ(u.experience_total_before, "1000");
    EXPECT_EQ(u.experience, "0");
    EXPECT_EQ(u.experience_total, "5000");
    std::vector<std::int32_t> unlocked;
    for (const auto& s : level.slotsUnlocked) unlocked.push_back(s.id);
    EXPECT_EQ(unlocked, (std::vector<std::int32_t>{4, 5, 6, 7}));
    EXPECT_FALSE(u.rank_up);
    // The client books money plus money_to_add; so does the server.
    auto next = p.spin(p.paid(7, 10, 0));
    EXPECT_EQ(next.status, "200");  // unlocked at level 5
    EXPECT_EQ(next.data.spin.userData.money_before, "104000");

    auto up = p.spin(p.paid(1, 5000, 0));  // level 6: the rank band changes
    EXPECT_TRUE(up.data.spin.userData.rank_up);
    EXPECT_EQ(up.data.spin.userData.previous_rank, "C");
    EXPECT_EQ(up.data.spin.userData.rank, "B");
    EXPECT_FALSE(up.data.spin.userData.rank_up_global);
    auto login = p.signIn();
    EXPECT_EQ(login.data.level, 6);
    EXPECT_EQ(login.data.rank, "B");
}
