// The shop and tickets through HTTP: offers with their per-day limits and unlock rule, a reward
// granting one ticket only for a video the server saw start at least its length ago (once per
// video), the use report, and a ticket's spin paid by the ticket and then refused; every refusal
// grants nothing.
#include "ServerFixture.hpp"

#include "server/ClientPlay.hpp"
#include "server/Shop.hpp"

#include <algorithm>
#include <thread>

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

constexpr std::int32_t kVideoSeconds = 5;

// The server's clock, moved on by the tests.
std::atomic<std::time_t> gNow{1'800'000'000};

ServerConfig clocked() {
    gNow = 1'800'000'000;
    ServerConfig c;
    c.videoSeconds = kVideoSeconds;
    c.clock = [] { return gNow.load(); };
    return c;
}

class ShopTest : public ::testing::Test {
protected:
    RunningServer server{64 * 1024, 4, shippedReplay(), clocked()};
    Player alice{server.port(), "shop-device-a"};
    Player bob{server.port(), "shop-device-b"};

    void SetUp() override {
        alice.signIn();
        bob.signIn();
    }
    HttpReply startView(Player& p, std::int32_t offer = 0, std::int32_t asUser = 0) {
        AdViewStartRequest req;
        req.user_id = asUser != 0 ? asUser : p.userId;
        req.shop_id = offer;
        return p.post("ads/startview", toJson(req));
    }
    // A video started, watched to its end, and its reward asked for.
    HttpReply watched(Player& p, std::int32_t offer) {
        EXPECT_EQ(startView(p).status, 200);
        gNow += kVideoSeconds;
        return reward(p, offer);
    }
    std::int32_t collectedToday(Player& p, std::size_t offerIndex) { return items(p).at(offerIndex).total_collected_per; }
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

    auto r = watched(alice, 2);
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
    for (int i = 0; i < 4; ++i) ASSERT_EQ(watched(alice, 2).status, 200);
    EXPECT_EQ(watched(alice, 2).status, 409);
    const auto after = items(alice);
    EXPECT_FALSE(after[1].is_available);
    EXPECT_TRUE(after[2].is_available);
    EXPECT_EQ(after[2].unlock_limit_collected, 5);
    EXPECT_EQ(reward(alice, 3).status, 200);  // the video the limit refused still pays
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
        ASSERT_EQ(startView(*c.caller).status, 200);
        gNow += kVideoSeconds;
        EXPECT_EQ(reward(*c.caller, c.offer, c.asUser).status, c.status);
        EXPECT_TRUE(tickets(alice).empty());
        EXPECT_TRUE(tickets(bob).empty());
    }
    EXPECT_EQ(alice.post("slots/insertshopitems", R"({"user_id":1,"shop_id":"x"})").status, 400);
    EXPECT_EQ(startView(alice, 99).status, 404);
    EXPECT_EQ(startView(bob, 0, alice.userId).status, 403);
    EXPECT_EQ(alice.post("ads/startview", R"({"user_id":"1"})").status, 400);
}

// What a client that skips the video (or never plays one) gets: nothing. Each refusal books
// nothing and leaves the view as it was, so the video that did run its length still pays once.
TEST_F(ShopTest, ARewardNeedsItsOwnVideoRunToItsLength) {
    EXPECT_EQ(reward(alice, 1).status, 428);  // no video started at all

    const auto started = startView(alice);
    ASSERT_EQ(started.status, 200) << started.body;
    AdViewStartResponse view;
    ASSERT_TRUE(fromJson(started.body, view));
    EXPECT_EQ(view.data.seconds, kVideoSeconds);
    EXPECT_EQ(view.data.view_id.size(), 32u);
    EXPECT_EQ(reward(alice, 1).status, 425);  // at once
    gNow += kVideoSeconds - 1;
    EXPECT_EQ(reward(alice, 1).status, 425);  // a second short
    EXPECT_EQ(reward(bob, 1).status, 428);    // alice's video does not pay bob
    EXPECT_TRUE(tickets(alice).empty());
    EXPECT_EQ(collectedToday(alice, 0), 0);

    gNow += 1;
    EXPECT_EQ(reward(alice, 1).status, 200);
    EXPECT_EQ(reward(alice, 1).status, 410);  // the same video again
    EXPECT_EQ(tickets(alice).size(), 1u);
    EXPECT_EQ(collectedToday(alice, 0), 1);

    // Videos started side by side: only the latest counts, so they pay one reward, not two.
    ASSERT_EQ(startView(alice).status, 200);
    ASSERT_EQ(startView(alice).status, 200);
    gNow += kVideoSeconds;
    EXPECT_EQ(reward(alice, 1).status, 200);
    EXPECT_EQ(reward(alice, 1).status, 410);

    // A video started for one offer pays that offer only; one left for an hour pays nothing.
    ASSERT_EQ(startView(alice, 2).status, 200);
    gNow += kVideoSeconds;
    EXPECT_EQ(reward(alice, 1).status, 422);
    EXPECT_EQ(reward(alice, 2).status, 200);
    ASSERT_EQ(startView(alice).status, 200);
    gNow += Shop::kViewLifetimeMs / 1000 + 1;
    EXPECT_EQ(reward(alice, 1).status, 410);
    EXPECT_EQ(tickets(alice).size(), 3u);
    EXPECT_TRUE(tickets(bob).empty());
}

TEST_F(ShopTest, OneVideoRewardedFromSeveralConnectionsAtOncePaysOnce) {
    ASSERT_EQ(startView(alice).status, 200);
    gNow += kVideoSeconds;
    constexpr int kClaims = 4;
    std::vector<std::unique_ptr<Player>> claimers;
    for (int i = 0; i < kClaims; ++i) {
        claimers.push_back(std::make_unique<Player>(server.port(), "shop-device-a"));
        claimers.back()->userId = alice.userId;
    }
    std::vector<int> statuses(kClaims);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClaims; ++i)
        threads.emplace_back([&, i] { statuses[i] = reward(*claimers[i], 1).status; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 410), kClaims - 1);
    EXPECT_EQ(tickets(alice).size(), 1u);
}

TEST(ShopVideo, OnTheSystemClockAVideoJustStartedPaysNothing) {
    RunningServer server;  // the default video length and the system clock
    Player p{server.port(), "shop-video-clock"};
    p.signIn();
    AdViewStartRequest start;
    start.user_id = p.userId;
    AdViewStartResponse view = p.call<AdViewStartResponse>("ads/startview", toJson(start));
    EXPECT_EQ(view.data.seconds, ServerConfig{}.videoSeconds);
    ShopInsertRewardRequest req;
    req.user_id = p.userId;
    req.shop_id = 1;
    EXPECT_EQ(p.post("slots/insertshopitems", toJson(req)).status, 425);
    TicketsAvailableRequest list;
    list.user_id = p.userId;
    EXPECT_TRUE(p.call<TicketsAvailableResponse>("slots/getavailabletickets", toJson(list)).data.tickets.empty());
}

TEST_F(ShopTest, ATicketPaysOneSpinAndIsThenRefused) {
    ASSERT_EQ(watched(alice, 1).status, 200);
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
