// Level buffs and the daily bonus through HTTP: what a caught buff does to the next spins, the
// lists a reply carries, the bonus wheel's dates, run of days, super bonus and its refusals, and
// the share of coins buffs hand out over many spins.
#include "ServerFixture.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <random>

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

std::int64_t balanceOf(Player& p) {
    return std::stoll(p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId}))
                          .data.spin.userData.money);
}

std::int64_t buffCoins(const SpinResponse& r) {
    std::int64_t coins = 0;
    for (const auto& add : r.data.spin.userData.money_to_add)
        if (add.type == "buff") coins += add.coins;
    return coins;
}

const SpinResponseLevelBuffCurrent* inForce(const SpinResponse& r, int kind) {
    for (const auto& b : r.data.spin.levelData.level_current_buffs)
        if (b.buff_sub_type == kind) return &b;
    return nullptr;
}

const SpinResponseLevelBuffToCatch& spotOf(const std::vector<SpinResponseLevelBuffToCatch>& list, int percent) {
    for (const auto& b : list)
        if (b.exp_percentage == percent) return b;
    static const SpinResponseLevelBuffToCatch none;
    ADD_FAILURE() << "no spot at " << percent;
    return none;
}

// A server whose clock the test moves on.
struct ClockedServer {
    static inline std::atomic<std::time_t> now{1'800'000'000};
    static ServerConfig config() {
        now = 1'800'000'000;
        ServerConfig c;
        c.clock = [] { return now.load(); };
        return c;
    }
    RunningServer server{64 * 1024, 4, shippedReplay(), config()};
    std::uint16_t port() const { return server.port(); }
};

std::int64_t adds(const SpinResponse& r) {
    std::int64_t coins = 0;
    for (const auto& a : r.data.spin.userData.money_to_add) coins += a.coins;
    return coins;
}

// One paid spin of `slot` at `bet` reported honestly (the player's own engine), then the free
// games it may have started, played out (they neither catch nor use up buffs). `balance` ends at
// the player's balance.
struct Played {
    SpinRequest request;
    SpinResponse reply;
};
Played paidSpin(Player& p, std::int32_t slot, std::int64_t bet, std::int64_t& balance) {
    Played out;
    out.request = p.honest(slot, bet);
    out.reply = p.spin(out.request);
    EXPECT_EQ(out.reply.status, "200");
    balance = money(out.reply) + adds(out.reply);
    SpinResponse r = out.reply;
    for (int guard = 0; guard < 1000 && r.data.spin.freeSpins.number_of_free_spins_left > 0; ++guard) {
        r = p.spin(p.honest(slot, bet));
        EXPECT_EQ(r.status, "200");
        EXPECT_EQ(r.data.spin.buffsData.coins, 0);  // a free game uses no buff
        balance = money(r) + adds(r);
    }
    return out;
}

TakeBonusResponse take(Player& p) {
    return p.call<TakeBonusResponse>("slots/takefortunewheelbonus", toJson(TakeBonusRequest{p.userId}));
}

HttpReply collect(Player& p, std::int32_t bonusId, const std::string& cards) {
    return p.post("slots/collectbonus", toJson(CollectBonusRequest{p.userId, bonusId, cards}));
}

std::string cardsText(std::initializer_list<std::int32_t> ids) {
    return nlohmann::json(std::vector<std::int32_t>(ids)).dump();
}

}  // namespace

TEST(Buffs, ACoinsBuffCaughtAtTwentyPercentPaysTheNextThreePaidSpins) {
    RunningServer server;
    Player p(server.port(), "dev-buff-coins");
    p.signIn();
    // Level 1 (1,000 experience): the 20 % spot is usable and holds a coins buff of 0.3 % of the
    // level (3 coins a spin) for 3 spins.
    auto start = p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId}));
    const auto& twenty = spotOf(start.data.spin.levelData.level_buff_to_catch, 20);
    EXPECT_EQ(twenty.sub_type, 1);
    EXPECT_EQ(twenty.value_description, "9");
    EXPECT_EQ(twenty.is_caught, 0);
    ASSERT_EQ(start.data.spin.levelData.level_buff_unlock.size(), 4u);
    EXPECT_EQ(start.data.spin.levelData.level_buff_unlock[0].active, 1);
    EXPECT_EQ(start.data.spin.levelData.level_buff_unlock[1].active, 0);

    std::int64_t balance = 0;
    paidSpin(p, 1, 100, balance);
    auto below = paidSpin(p, 1, 50, balance).reply;  // 15 %: nothing crossed
    EXPECT_EQ(spotOf(below.data.spin.levelData.level_buff_to_catch, 20).is_caught, 0);
    EXPECT_TRUE(below.data.spin.levelData.level_current_buffs.empty());
    auto across = paidSpin(p, 1, 100, balance).reply;  // 25 %: the 20 % spot is caught
    EXPECT_EQ(spotOf(across.data.spin.levelData.level_buff_to_catch, 20).is_caught, 1);
    EXPECT_EQ(spotOf(across.data.spin.levelData.level_buff_to_catch_prev, 20).is_caught, 0);
    ASSERT_NE(inForce(across, 1), nullptr);
    EXPECT_EQ(inForce(across, 1)->spins_left, 3);
    EXPECT_EQ(buffCoins(across), 0);  // in force from the next spin on

    for (int spin = 0; spin < 4; ++spin) {
        const std::int64_t before = balance;
        auto played = paidSpin(p, 1, 10, balance);
        const auto& r = played.reply;
        const std::int64_t expected = spin < 3 ? 3 : 0;
        EXPECT_EQ(buffCoins(r), expected) << "spin " << spin;
        EXPECT_EQ(r.data.spin.buffsData.coins, expected);
        // The reply's balance leaves the buff coins to money_to_add, as with level rewards.
        EXPECT_EQ(money(r), before - 10 + played.request.win);
        if (spin < 2) {
            ASSERT_NE(inForce(r, 1), nullptr);
            EXPECT_EQ(inForce(r, 1)->spins_left, 2 - spin);
        } else {
            EXPECT_EQ(inForce(r, 1), nullptr);
        }
    }
    EXPECT_EQ(balanceOf(p), balance);
}

TEST(Buffs, ExperienceAndWinMultipliersOfTheSecondLevel) {
    RunningServer server;
    Player p(server.port(), "dev-buff-multi");
    p.signIn();
    std::int64_t balance = 0;
    // Into level 2 (at 1,000): the level-up reply lists the old level as the previous list,
    // the new one as current, and the 40 % spot's unlock as triggered.
    auto up = paidSpin(p, 1, 1000, balance).reply;
    const auto& level = up.data.spin.levelData;
    ASSERT_TRUE(level.levelUp);
    EXPECT_EQ(level.level_buff_to_catch_prev[0].level, 1);
    EXPECT_EQ(spotOf(level.level_buff_to_catch_prev, 20).is_caught, 0);
    EXPECT_EQ(spotOf(level.level_buff_to_catch, 20).level, 2);
    EXPECT_TRUE(level.level_buff_unlock[1].trigger_unlock);
    EXPECT_EQ(level.level_buff_unlock[1].active, 1);
    EXPECT_FALSE(level.level_buff_unlock[0].trigger_unlock);
    // The bar ran through the old level's 20 % spot: its coins buff is in force.
    EXPECT_NE(inForce(up, 1), nullptr);

    // Level 2 (2,000 experience): 20 % holds experience x2 for 5 spins, 40 % wins x2 for 3.
    EXPECT_EQ(spotOf(level.level_buff_to_catch, 20).sub_type, 2);
    EXPECT_EQ(spotOf(level.level_buff_to_catch, 40).sub_type, 3);
    paidSpin(p, 1, 250, balance);
    auto xp = paidSpin(p, 1, 250, balance).reply;  // 500 of 2,000: 20 % caught
    ASSERT_NE(inForce(xp, 2), nullptr);
    auto doubled = paidSpin(p, 1, 100, balance).reply;
    EXPECT_EQ(doubled.data.spin.buffsData.multiplier, 2);
    EXPECT_EQ(doubled.data.spin.userData.experience, "700");  // 500 + 2 x 100

    auto multi = paidSpin(p, 1, 50, balance).reply;  // 700 + 2 x 50 = 800: 40 % caught
    EXPECT_EQ(multi.data.spin.userData.experience, "800");
    ASSERT_NE(inForce(multi, 3), nullptr);
    for (int spin = 0; spin < 4; ++spin) {
        const std::int64_t before = balance;
        auto played = paidSpin(p, 1, 10, balance);
        const auto& r = played.reply;
        const std::int64_t win = played.request.win;
        // Wins x2 for three paid spins: the added part is credited with the buff coins and shown
        // in the win; at most two bets.
        const std::int64_t extra = spin < 3 ? std::min<std::int64_t>(win, 50) : 0;
        EXPECT_EQ(r.data.spin.userData.current_win, win + extra) << spin;
        EXPECT_EQ(buffCoins(r), extra) << spin;
        EXPECT_EQ(r.data.spin.buffsData.next_win_multiplier, extra > 0 ? 2 : 0) << spin;
        EXPECT_EQ(money(r), before - 10 + win) << spin;
    }
    EXPECT_EQ(balanceOf(p), balance);
}

TEST(Buffs, TheWinMultipliersPartIsAtMostTwoBets) {
    TempDir dir;
    Database db((dir.path / "b.db").string(), Database::Sync::Normal);
    Buffs buffs(db);
    struct Case {
        std::int64_t bet, win, extra;
    } cases[] = {{100, 60, 60}, {100, 2000, 200}, {100, 0, 0}, {10, 21, 20}, {10, 20, 20}};
    for (const Case& c : cases) {
        db.transaction([&] {
            db.execute("DELETE FROM buffs_in_force");
            db.execute("INSERT INTO buffs_in_force(user_id, kind, value, spins_left) VALUES(7, 3, 2, 3)");
            const BuffEffect e = buffs.applyInForce(7, 2, c.bet, c.win);
            EXPECT_EQ(e.winExtra, c.extra) << c.bet << " " << c.win;
            EXPECT_EQ(e.winMultiplier, 2);
            EXPECT_EQ(buffs.inForce(7).at(0).spinsLeft, 2);
        });
    }
}

TEST(Buffs, CoinsOfBuffsStayAFewPercentOfTheCoinsBet) {
    RunningServer server;
    Player p(server.port(), "dev-buff-share");
    p.signIn();
    std::int64_t bets = 0, buffs = 0, balance = 0;
    int level = 1;
    for (int spin = 0; spin < 2000; ++spin) {
        auto played = paidSpin(p, 1, 10, balance);
        bets += 10;
        buffs += buffCoins(played.reply);
        level = played.reply.data.spin.userData.level;
    }
    const double share = double(buffs) / double(bets);
    std::printf("buff coins %lld of %lld bet (%.2f %%), level %d\n", static_cast<long long>(buffs),
                static_cast<long long>(bets), share * 100, level);
    EXPECT_GT(share, 0.005);
    EXPECT_LT(share, 0.02);
    EXPECT_EQ(balanceOf(p), balance);
}

TEST(Bonus, ADueBonusIsTakenCollectedOnceAndThenCountsDown) {
    ClockedServer server;
    Player p(server.port(), "dev-bonus");
    p.signIn();
    auto data = p.call<LoadBonusDataResponse>("slots/loadbonusdata", toJson(LoadBonusDataRequest{p.userId}));
    EXPECT_EQ(data.status, "200");
    EXPECT_EQ(data.data.bonus_collect_next, "0001-01-01 00:00:00");
    EXPECT_EQ(data.data.server_date, "2027-01-15 08:00:00");

    auto wheel = take(p);
    ASSERT_EQ(wheel.status, "200");
    const auto& prize = wheel.data.bonus_data;
    ASSERT_EQ(prize.bonus_cards.size(), 10u);
    EXPECT_EQ(prize.bonus_type, 1);
    // Taking again before collecting deals no new wheel.
    EXPECT_EQ(take(p).data.bonus_data.bonus_id, prize.bonus_id);
    const auto& card = prize.bonus_cards[3];
    EXPECT_EQ(card.id, prize.bonus_id * 10 + 3);

    const std::int64_t before = balanceOf(p);
    auto first = collect(p, prize.bonus_id, cardsText({card.id}));
    ASSERT_EQ(first.status, 200) << first.body;
    CollectBonusResponse reply;
    ASSERT_TRUE(fromJson(first.body, reply));
    const auto& user = reply.data.spinResponse.data.spin.userData;
    EXPECT_EQ(user.money_before, std::to_string(before));
    EXPECT_EQ(user.money, std::to_string(before + std::stoll(card.value)));
    EXPECT_EQ(user.bonus_collect_next, "2027-01-16 08:00:00");
    EXPECT_EQ(user.bonus_times_collected, 1);
    ASSERT_EQ(reply.data.bonusData.size(), 1u);
    EXPECT_EQ(reply.data.bonusData[0].id, card.id);
    EXPECT_EQ(reply.data.spinResponse.data.spin.bonusData.size(), 1u);

    // A double tap or a retry: refused, booked once.
    auto second = collect(p, prize.bonus_id, cardsText({card.id}));
    EXPECT_EQ(second.status, 409) << second.body;
    EXPECT_EQ(nlohmann::json::parse(second.body)["status"], "409");
    EXPECT_EQ(balanceOf(p), before + std::stoll(card.value));
    // Not due again until the next day.
    EXPECT_EQ(p.post("slots/takefortunewheelbonus", toJson(TakeBonusRequest{p.userId})).status, 403);
    EXPECT_EQ(p.post("slots/takebonus", toJson(TakeBonusRequest{p.userId})).status, 403);
    ClockedServer::now += 24 * 3600;
    EXPECT_EQ(take(p).status, "200");
}

TEST(Bonus, BadCollectsChangeNothing) {
    ClockedServer server;
    Player p(server.port(), "dev-bonus-bad");
    Player other(server.port(), "dev-bonus-other");
    p.signIn();
    other.signIn();
    const auto wheel = take(p).data.bonus_data;
    const auto otherWheel = take(other).data.bonus_data;
    const std::int32_t base = wheel.bonus_id * 10;
    const std::int64_t before = balanceOf(p);
    struct Case {
        std::int32_t bonusId;
        std::string cards;
        int status;
    } cases[] = {
        {wheel.bonus_id, cardsText({base + 10}), 422},         // position 10
        {wheel.bonus_id, cardsText({base - 1}), 422},          // position -1
        {wheel.bonus_id, cardsText({base, base + 1}), 422},    // two cards of a normal bonus
        {wheel.bonus_id, "[]", 422},
        {wheel.bonus_id, "not json", 400},
        {wheel.bonus_id, "[\"1\"]", 400},
        {otherWheel.bonus_id, cardsText({otherWheel.bonus_id * 10}), 404},  // another player's bonus
        {wheel.bonus_id + 1000, cardsText({base}), 404},
    };
    for (const Case& c : cases) {
        auto r = collect(p, c.bonusId, c.cards);
        EXPECT_EQ(r.status, c.status) << c.cards << ": " << r.body;
        EXPECT_NE(nlohmann::json::parse(r.body)["status"], "200");
    }
    EXPECT_EQ(balanceOf(p), before);
    EXPECT_EQ(balanceOf(other), 100000);
    auto data = p.call<LoadBonusDataResponse>("slots/loadbonusdata", toJson(LoadBonusDataRequest{p.userId}));
    EXPECT_EQ(data.data.bonus_collect_next, "0001-01-01 00:00:00");
    // The bonus is still there to collect, once.
    EXPECT_EQ(collect(p, wheel.bonus_id, cardsText({base + 9})).status, 200);
    EXPECT_EQ(collect(other, otherWheel.bonus_id, cardsText({otherWheel.bonus_id * 10})).status, 200);
}

TEST(Bonus, TheFourthDayOfARunIsASuperBonusOfThreeNeighbours) {
    ClockedServer server;
    Player p(server.port(), "dev-bonus-run");
    p.signIn();
    for (int day = 1; day <= 3; ++day) {
        auto w = take(p).data.bonus_data;
        EXPECT_EQ(w.bonus_type, 1) << "day " << day;
        ASSERT_EQ(collect(p, w.bonus_id, cardsText({w.bonus_id * 10})).status, 200);
        ClockedServer::now += 25 * 3600;  // within the day after the bonus became due
    }
    auto super = take(p).data.bonus_data;
    ASSERT_EQ(super.bonus_type, 2);
    const std::int32_t b = super.bonus_id * 10;
    EXPECT_EQ(collect(p, super.bonus_id, cardsText({b + 9})).status, 422);
    EXPECT_EQ(collect(p, super.bonus_id, cardsText({b + 0, b + 9, b + 1})).status, 422);
    EXPECT_EQ(collect(p, super.bonus_id, cardsText({b + 8, b + 9, b + 1})).status, 422);
    const std::int64_t before = balanceOf(p);
    auto ok = collect(p, super.bonus_id, cardsText({b + 9, b + 0, b + 1}));  // wraps 9 -> 0
    ASSERT_EQ(ok.status, 200) << ok.body;
    CollectBonusResponse reply;
    ASSERT_TRUE(fromJson(ok.body, reply));
    ASSERT_EQ(reply.data.bonusData.size(), 3u);
    std::int64_t prize = 0;
    for (const auto& c : reply.data.bonusData) prize += std::stoll(c.value);
    EXPECT_EQ(prize, std::stoll(super.bonus_cards[9].value) + std::stoll(super.bonus_cards[0].value) +
                         std::stoll(super.bonus_cards[1].value));
    EXPECT_EQ(balanceOf(p), before + prize);
    EXPECT_EQ(reply.data.spinResponse.data.spin.userData.bonus_times_collected, 4);

    // The run starts again after the fourth day; a missed day also starts it again.
    ClockedServer::now += 24 * 3600;
    auto fifth = take(p).data.bonus_data;
    EXPECT_EQ(fifth.bonus_type, 1);
    ASSERT_EQ(collect(p, fifth.bonus_id, cardsText({fifth.bonus_id * 10})).status, 200);
    ClockedServer::now += 3 * 24 * 3600;
    auto data = p.call<LoadBonusDataResponse>("slots/loadbonusdata", toJson(LoadBonusDataRequest{p.userId}));
    EXPECT_EQ(data.data.bonus_times_collected, 0);
    auto late = take(p).data.bonus_data;
    ASSERT_EQ(collect(p, late.bonus_id, cardsText({late.bonus_id * 10})).status, 200);
    data = p.call<LoadBonusDataResponse>("slots/loadbonusdata", toJson(LoadBonusDataRequest{p.userId}));
    EXPECT_EQ(data.data.bonus_times_collected, 1);
}
