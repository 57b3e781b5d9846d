// Money is never lost or made: many players spinning at once end exactly at
// start - bets + wins + level rewards, and the spin ledger agrees with every balance.
#include "ServerFixture.hpp"

#include <random>
#include <thread>

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

struct Tally {
    std::int32_t userId = 0;
    std::int64_t expected = 0;
    int booked = 0;
    int refused = 0;
    std::string failure;
};

void play(std::uint16_t port, int index, int spins, Tally& tally) {
    Player p(port, "money-" + std::to_string(index));
    tally.expected = std::stoll(p.signIn().data.totalMoney);
    tally.userId = p.userId;
    std::mt19937 rng(static_cast<std::uint32_t>(index));
    const std::int64_t bets[] = {10, 20, 50, 100};
    std::int32_t freeLeft = 0;
    std::int64_t seriesBet = 0;
    for (int i = 0; i < spins; ++i) {
        // Free games keep the bet of the spin that triggered them.
        const std::int64_t bet = freeLeft > 0 ? seriesBet : bets[rng() % 4];
        std::int64_t win = (rng() % 3 == 0) ? static_cast<std::int64_t>(rng() % (20 * bet)) : 0;
        const bool impossible = rng() % 50 == 0;
        if (impossible) win = 100 * bet + 1;  // above the bound of 1000 x line bet
        SpinRequest s = p.paid(3, bet, win);
        // Now and then a trigger of 15 free games, played out over the next spins.
        std::int32_t left = freeLeft > 0 ? freeLeft - 1 : (rng() % 40 == 0 ? 15 : 0);
        s.number_of_free_spins_left = left;
        auto r = p.spin(s);
        if (impossible) {
            if (r.status != "422") tally.failure = "impossible win booked";
            ++tally.refused;
            continue;
        }
        if (r.status != "200") {
            tally.failure = "spin refused: " + r.status;
            return;
        }
        const bool freeGame = freeLeft > 0;
        if (!freeGame) seriesBet = bet;
        freeLeft = left;
        const auto& u = r.data.spin.userData;
        if (std::stoll(u.money_before) != tally.expected) tally.failure = "balance drifted";
        tally.expected += win - (freeGame ? 0 : bet);
        if (std::stoll(u.money) != tally.expected) tally.failure = "spin booked wrongly";
        for (const auto& add : u.money_to_add) tally.expected += add.coins;
        ++tally.booked;
    }
}

}  // namespace

TEST(Money, ConcurrentPlayersEndExactlyAtTheirBookedSpins) {
    RunningServer server;
    constexpr int kPlayers = 32;
    constexpr int kSpins = 500;
    std::vector<Tally> tallies(kPlayers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back(play, server.port(), i, kSpins, std::ref(tallies[i]));
    for (auto& t : threads) t.join();

    auto& db = server.game->database();
    for (const auto& t : tallies) {
        ASSERT_EQ(t.failure, "") << t.userId;
        EXPECT_EQ(t.booked + t.refused, kSpins);
        db.transaction([&] {
            auto& st = db.statement(
                "SELECT a.balance, 100000 + coalesce(sum(s.win - s.bet_booked + s.reward), 0), "
                "count(s.id) FROM accounts a LEFT JOIN spins s ON s.user_id = a.id "
                "WHERE a.id = ?1 GROUP BY a.id");
            st.bind(1, std::int64_t{t.userId});
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.int64(0), t.expected) << t.userId;
            EXPECT_EQ(st.int64(1), t.expected) << t.userId;
            EXPECT_EQ(st.int64(2), t.booked) << t.userId;
        });
    }
}
