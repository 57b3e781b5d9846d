// The shop and tickets through HTTP: offers with their per-day limits and unlock rule, a reward
// granting one ticket, pacing of rewards, the use report, and a ticket's spin paid by the ticket
// and then refused; every refusal grants nothing.
#include "ServerFixture.hpp"

#include "server/ClientPlay.hpp"
#include "server/Shop.hpp"

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

ServerConfig unpaced() {
    ServerConfig c;
    c.rewardSpacingSeconds = 0;
    return c;
}

class ShopTest : public ::testing::Test {
protected:
    RunningServer server{64 * 1024, 4, shippedReplay(), unpaced()};
    Player alice{server.port(), "shop-device-a"};
    Player bob{server.port(), "shop-device-b"};

    void SetUp() override {
        alice.signIn();
        bob.signIn();
    }
    std::vector<ShopAvailableResponseDataItems> items(Player& p) {
        ShopAvailableRequest req;
        req.user_id = p.userId;
        return p.call<ShopAvailableResponse>("slots/getshopitems", toJson(req)).data.items;
    }
    HttpReply reward(Player& p, std::int32_t offer, std::int32_t asUser = 0) {
        ShopInsertRewardRequest req;
        req.user_id = asUser != 0 ? asUser : p.userId;
        req.shop_id = offer;
        return p.post("slots/insertshopitems", toJson(req));
    }
    std::vector<TicketsAvailableResponseDataTickets> tickets(Player& p) {
        TicketsAvailableRequest req;
        req.user_id = p.userId;
        return p.call<TicketsAvailableResponse>("slots/getavailabletickets", toJson(req)).data.tickets;
    }
    HttpReply use(Player& p, std::int64_t ticket) {
        TicketsUseRequest req;
        req.user_id = p.userId;
        req.ticket_id = static_cast<std::int32_t>(ticket);
        return p.post("slots/useticket", toJson(req));
    }
};

TEST_F(ShopTest, ARewardGrantsOneTicketAndCountsTowardsTheLimits) {
    const auto offers = items(alice);
    ASSERT_EQ(offers.size(), Shop::offers().size());
    EXPECT_EQ(offers[0].max_tickets_per, -1);
    EXPECT_TRUE(offers[0].is_available);
    EXPECT_FALSE(offers[2].is_available);  // needs tickets of type 2 first
    EXPECT_EQ(offers[2].unlock_limit_collected, 0);

    auto r = reward(alice, 2);
    ASSERT_EQ(r.status, 200) << r.body;
    ShopInsertRewardResponse reply;
    ASSERT_TRUE(fromJson(r.body, reply));
    EXPECT_EQ(reply.data.allShopItems[1].total_collected_per, 1);
    const auto granted = tickets(alice);
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0].ticket_type_id, 2);
    EXPECT_EQ(granted[0].free_game_bet, 500);
    EXPECT_TRUE(tickets(bob).empty());

    // Offer 2 allows five a day; five collected unlock offer 3.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(reward(alice, 2).status, 200);
    EXPECT_EQ(reward(alice, 2).status, 409);
    const auto after = items(alice);
    EXPECT_FALSE(after[1].is_available);
    EXPECT_TRUE(after[2].is_available);
    EXPECT_EQ(after[2].unlock_limit_collected, 5);
    EXPECT_EQ(reward(alice, 3).status, 200);
    EXPECT_EQ(tickets(alice).size(), 6u);
}

TEST_F(ShopTest, RefusedRewardsGrantNothing) {
    struct Case {
        const char* what;
        Player* caller;
        std::int32_t offer;
        std::int32_t asUser;
        int status;
    };
    const Case cases[] = {
        {"an unknown offer", &alice, 99, 0, 404},
        {"a locked offer", &alice, 3, 0, 403},
        {"another player's account", &bob, 1, alice.userId, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reward(*c.caller, c.offer, c.asUser).status, c.status);
        EXPECT_TRUE(tickets(alice).empty());
        EXPECT_TRUE(tickets(bob).empty());
    }
    EXPECT_EQ(alice.post("slots/insertshopitems", R"({"user_id":1,"shop_id":"x"})").status, 400);
}

TEST(ShopPacing, RewardsOfOnePlayerAreAVideoApart) {
    RunningServer server;  // the default spacing of one video
    Player p{server.port(), "shop-paced"};
    p.signIn();
    ShopInsertRewardRequest req;
    req.user_id = p.userId;
    req.shop_id = 1;
    EXPECT_EQ(p.post("slots/insertshopitems", toJson(req)).status, 200);
    EXPECT_EQ(p.post("slots/insertshopitems", toJson(req)).status, 429);
    TicketsAvailableRequest list;
    list.user_id = p.userId;
    EXPECT_EQ(p.call<TicketsAvailableResponse>("slots/getavailabletickets", toJson(list)).data.tickets.size(), 1u);
}

TEST_F(ShopTest, ATicketPaysOneSpinAndIsThenRefused) {
    ASSERT_EQ(reward(alice, 1).status, 200);
    const std::int64_t ticket = tickets(alice).at(0).ticket_id;
    EXPECT_EQ(use(bob, ticket).status, 404);  // not bob's
    EXPECT_EQ(use(alice, ticket + 100).status, 404);
    EXPECT_EQ(use(alice, ticket).status, 200);
    EXPECT_EQ(use(alice, ticket).status, 200);  // a repeated report changes nothing

    // The ticket's spin books no bet: the balance moves by the win alone.
    ClientPlay play(*findTitle(1), ORVANTA_TEST_ASSETS_DIR, 7);
    SpinRequest honest = play.next(100);
    honest.ticket_id = static_cast<std::int32_t>(ticket);
    const SpinResponse paid = alice.spin(honest);
    ASSERT_EQ(paid.status, "200");
    ASSERT_EQ(paid.data.spin.freeSpins.number_of_free_spins_left, 0) << "pick a seed whose first game starts no series";
    const auto& user = paid.data.spin.userData;
    EXPECT_EQ(money(paid), std::stoll(user.money_before) + user.current_win);
    EXPECT_TRUE(tickets(alice).empty());

    // The same ticket again is refused and books nothing.
    SpinRequest again = play.next(100);
    again.ticket_id = static_cast<std::int32_t>(ticket);
    const SpinResponse refused = alice.spin(again);
    EXPECT_NE(refused.status, "200");
    EXPECT_EQ(money(refused), money(paid));
}

}  // namespace
