// Money is never lost or made: many players spinning at once end exactly at
// start - bets + wins + level rewards, and the spin ledger agrees with every balance.
#include "ServerFixture.hpp"

#include <random>
#include <thread>

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

// Written by one player's thread alone and read after the join, so it needs no lock. A later
// failure replaces an earlier one.
struct Tally {
    std::int32_t userId = 0;
    std::int64_t expected = 0;
    int booked = 0;
    int refused = 0;
    std::string failure;
};

// Honest play of a few titles at bets of the list, now and then a forged report, checking every
// reply against the player's own tally.
void play(std::uint16_t port, int index, int spins, Tally& tally) {
    Player p(port, "money-" + std::to_string(index));
    tally.expected = std::stoll(p.signIn().data.totalMoney);
    tally.userId = p.userId;
    // A fixed seed per player repeats the same choice of bets and forgeries on each run.
    std::mt19937 rng(static_cast<std::uint32_t>(index));
    const std::int64_t bets[] = {10, 20, 50, 100};
    const std::int32_t slots[] = {1, 3};
    std::int32_t owed = 0;
    const std::int32_t slot = slots[index % 2];
    for (int i = 0; i < spins; ++i) {
        SpinRequest s = p.honest(slot, bets[rng() % 4]);
        // Must be read before owed is updated. The spin that uses up the last free game reports 0
        // left but cost no bet, while the one that wins free games reports some left but was paid
        // for.
        const bool freeGame = owed > 0;
        if (rng() % 50 == 0) {
            SpinRequest forged = s;
            // The forgery goes out before the honest report of the same spin. That report must
            // then still be accepted at the old balance, which shows that the refusal changed
            // nothing.
            forged.win += 1000;
            if (p.spin(forged).status != "409") tally.failure = "forged win booked";
            ++tally.refused;
        }
        auto r = p.spin(s);
        if (r.status != "200") {
            tally.failure = "honest spin refused: " + r.status;
            return;
        }
        owed = s.number_of_free_spins_left;
        const auto& u = r.data.spin.userData;
        if (std::stoll(u.money_before) != tally.expected) tally.failure = "balance drifted";
        // With a bet of 50 and a win of 120, a paid spin adds 70 and a free game adds 120.
        tally.expected += s.win - (freeGame ? 0 : s.bet);
        if (std::stoll(u.money) != tally.expected) tally.failure = "spin booked wrongly";
        // The reply's money leaves out the level rewards, so they are added after the comparison;
        // the next money_before must include them.
        for (const auto& add : u.money_to_add) tally.expected += add.coins;
        ++tally.booked;
    }
}

}  // namespace

TEST(Money, ConcurrentPlayersEndExactlyAtTheirBookedSpins) {
    RunningServer server;
    constexpr int kPlayers = 32;
    constexpr int kSpins = 500;
    // Sized before the threads start, because each thread keeps a reference to its element.
    std::vector<Tally> tallies(kPlayers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back(play, server.port(), i, kSpins, std::ref(tallies[i]));
    for (auto& t : threads) t.join();

    auto& db = server.game->database();
    for (const auto& t : tallies) {
        ASSERT_EQ(t.failure, "") << t.userId;
        EXPECT_EQ(t.booked, kSpins);
        db.transaction([&] {
            // Reads the stored balance, the balance rebuilt from the ledger, and the number of
            // booked spins. The LEFT JOIN and coalesce keep an account without spins in the
            // result.
            auto& st = db.statement(
                "SELECT a.balance, 100000 + coalesce(sum(s.win - s.bet_booked + s.reward), 0), "
                "count(s.id) FROM accounts a LEFT JOIN spins s ON s.user_id = a.id "
                "WHERE a.id = ?1 GROUP BY a.id");
            st.bind(1, std::int64_t{t.userId});
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.int64(0), t.expected) << t.userId;
            EXPECT_EQ(st.int64(1), t.expected) << t.userId;
            // Refused forgeries must leave no row, so the count equals the booked spins alone.
            EXPECT_EQ(st.int64(2), t.booked) << t.userId;
        });
    }
}
