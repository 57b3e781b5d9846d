// What a hostile player tried against the server, one test per finding: each of these stopped,
// robbed or fooled the server before. (Forged wins, forged retriggers and bets off the list are
// in SpinTest's refusal table; the accept loop at a low descriptor limit is in ProcessTest.)
#include "ServerFixture.hpp"

#include "platform/SocialToken.hpp"
#include "server/Progression.hpp"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <future>

using namespace orvanta::server;
using namespace orvanta::server::testing;
using namespace std::chrono_literals;

namespace {

// A base game of JadeCodex that wins more than its bet, from a client engine of its own (nothing is booked).
SpinRequest winningBaseGame(std::int64_t bet) {
    ClientPlay client(*findTitle(1), ORVANTA_TEST_ASSETS_DIR, 99);
    for (;;) {
        const bool base = client.freeGamesLeft() == 0;
        SpinRequest s = client.next(bet);
        if (base && s.win > bet && s.number_of_free_spins_left == 0) return s;
    }
}

void plant(RunningServer& server, std::int32_t userId, std::int64_t balance, std::int64_t experience,
           std::int32_t level) {
    server.game->database().transaction([&] {
        Account a = *server.game->store().account(userId);
        a.balance = balance;
        a.experience = experience;
        a.level = level;
        server.game->store().saveProgress(a);
    });
}

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::int64_t ledgerRows(RunningServer& s) {
    return s.game->database().transaction([&] {
        auto& st = s.game->database().statement("SELECT count(*) FROM spins");
        st.step();
        return st.int64(0);
    });
}

}  // namespace

// Finding 1 (and 5): near the top of the 64-bit range a spin is answered at once, the others are
// served meanwhile, and no amount saturates or wraps.
TEST(Hostile, SpinsAtTheTopOfTheRangeAreAnsweredAtOnce) {
    RunningServer server;
    Player rich(server.port(), "dev-rich");
    Player other(server.port(), "dev-other");
    rich.signIn();
    other.signIn();
    const SpinRequest win = winningBaseGame(10);
    struct Case {
        const char* what;
        std::int64_t balance, experience;
        std::int32_t level;
        const char* status;
    };
    const Case cases[] = {
        {"the win would pass the balance's top", INT64_MAX - (win.win - win.bet) + 1, 0, 1, "422"},
        {"the bet would pass the experience's top", 1'000'000, INT64_MAX - 5, kMaxLevel, "422"},
        {"experience far past the top level", 1'000'000, INT64_MAX / 2, 1, "200"},
    };
    for (const Case& c : cases) {
        plant(server, rich.userId, c.balance, c.experience, c.level);
        SpinRequest s = win;
        s.user_id = rich.userId;
        const auto started = std::chrono::steady_clock::now();
        auto pending = std::async(std::launch::async, [&] { return rich.spin(s); });
        // Meanwhile another player is served.
        EXPECT_EQ(other.call<SettingsResponse>("auth/settings", "").status, "200") << c.what;
        const SpinResponse r = pending.get();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        const auto& u = r.data.spin.userData;
        if (r.status != std::string("200")) {
            EXPECT_EQ(u.money, std::to_string(c.balance)) << c.what;
        } else {
            // A level-up far beyond the top lists a bounded number of levels.
            EXPECT_EQ(u.level, kMaxLevel) << c.what;
            EXPECT_LE(r.data.spin.levelData.allLevels.size(), 150u) << c.what;
            std::int64_t total = std::stoll(u.money);
            for (const auto& add : u.money_to_add) total += add.coins;
            EXPECT_GT(total, 0) << c.what;
        }
    }
    // The balance and the ledger agree for the player who was never planted.
    EXPECT_EQ(other.spin(other.honest(1, 10)).status, "200");
}

// Finding 2: a huge bet is refused before anything grows with it.
TEST(Hostile, HugeBetsAreRefusedWithoutGrowingMemory) {
    RunningServer server;
    Player p(server.port(), "dev-huge");
    p.signIn();
    plant(server, p.userId, INT64_MAX / 2, 0, 1);
    const auto before = residentBytes();
    const auto rows = ledgerRows(server);
    for (const std::int64_t bet : {std::int64_t{10'000'000'000'000'000}, std::int64_t{100'000'000'000'000'000}, std::int64_t{INT64_MAX}}) {
        SpinRequest s = p.honest(1, 10);
        s.bet = bet;
        auto r = p.spin(s);
        EXPECT_EQ(r.status, "400") << bet;
        EXPECT_EQ(r.data.spin.levelData.allLevels.size(), 0u) << bet;
    }
    EXPECT_LT(residentBytes() - before, 64 << 20);
    EXPECT_EQ(ledgerRows(server), rows);
}

// Finding 3: an fb_id moves a device onto an account only with the social network's proof.
TEST(Hostile, SocialSignInNeedsItsProof) {
    RunningServer server;
    const std::string key = orvanta::build::kSocialTokenKey;
    const std::string fb = "100000000000077";
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    auto proof = [](const std::string& token) { return HttpClient::Headers{{"Social-Token", token}}; };

    Player owner(server.port(), "dev-owner");
    owner.signIn();
    LoginRequest link;
    link.phone_id = "dev-owner";
    link.fb_id = fb;
    auto linked = owner.post("auth/usersignin", toJson(link), proof(platform::makeSocialToken(key, fb, now + 600)));
    ASSERT_EQ(linked.status, 200) << linked.body;

    Player thief(server.port(), "dev-thief");
    thief.signIn();
    const std::int32_t thiefAccount = thief.userId;
    LoginRequest claim;
    claim.phone_id = "dev-thief";
    claim.fb_id = fb;
    struct Case {
        const char* what;
        std::string token;
    };
    const Case cases[] = {
        {"no token", ""},
        {"a token of another user", platform::makeSocialToken(key, "100000000000078", now + 600)},
        {"a token signed with another key", platform::makeSocialToken("guess", fb, now + 600)},
        {"an expired token", platform::makeSocialToken(key, fb, now - 1)},
        {"a token with its signature cut", platform::makeSocialToken(key, fb, now + 600).substr(0, 30)},
        {"a token with another expiry", fb + "." + std::to_string(now + 99999) +
                                            platform::makeSocialToken(key, fb, now + 600).substr(fb.size() + 11)},
    };
    for (const Case& c : cases) {
        auto r = thief.post("auth/usersignin", toJson(claim), c.token.empty() ? HttpClient::Headers{} : proof(c.token));
        EXPECT_EQ(r.status, 403) << c.what;
    }
    // The thief's device still belongs to the thief's own account only.
    EXPECT_EQ(thief.post("slots/loadleveldata", toJson(LoadLevelDataRequest{owner.userId})).status, 403);
    EXPECT_EQ(thief.signIn().data.user_id, thiefAccount);
    // An unlinked fb_id cannot be claimed without proof either (its owner would be trapped later).
    LoginRequest unclaimed = claim;
    unclaimed.fb_id = "100000000000079";
    EXPECT_EQ(thief.post("auth/usersignin", toJson(unclaimed)).status, 403);
    // With its proof the owner's fb_id brings the owner's new phone onto the owner's account.
    Player phone(server.port(), "dev-owner-new-phone");
    LoginRequest moved;
    moved.phone_id = "dev-owner-new-phone";
    moved.fb_id = fb;
    auto r = phone.post("auth/usersignin", toJson(moved), proof(platform::makeSocialToken(key, fb, now + 600)));
    ASSERT_EQ(r.status, 200);
    LoginResponse reply;
    ASSERT_TRUE(fromJson(r.body, reply));
    EXPECT_EQ(reply.data.user_id, owner.userId);
}

// Finding 6: a spin sent again with its request id (its reply was lost) is booked once.
TEST(Hostile, ARepeatedRequestIdIsBookedOnce) {
    RunningServer server;
    Player p(server.port(), "dev-repeat");
    p.signIn();
    const SpinRequest s = p.honest(1, 100);
    const HttpClient::Headers id{{"Request-Id", "5f0c2a9e"}};
    const auto first = p.post("slots/spin", toJson(s), id);
    ASSERT_EQ(first.status, 200);
    const auto rows = ledgerRows(server);
    const auto again = p.post("slots/spin", toJson(s), id);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(ledgerRows(server), rows);
    // The same id with another report is refused; a new id (or none, an older client) books.
    SpinRequest next = p.honest(1, 100);
    const auto reused = p.post("slots/spin", toJson(next), id);
    SpinResponse refused;
    ASSERT_TRUE(fromJson(reused.body, refused));
    EXPECT_EQ(refused.status, "409");
    EXPECT_EQ(ledgerRows(server), rows);
    EXPECT_EQ(p.post("slots/spin", toJson(next), {{"Request-Id", "5f0c2a9f"}}).status, 200);
    EXPECT_EQ(p.spin(p.honest(1, 100)).status, "200");
    EXPECT_EQ(ledgerRows(server), rows + 2);
    EXPECT_EQ(p.post("slots/spin", toJson(p.honest(1, 100)), {{"Request-Id", std::string(65, 'a')}}).status, 400);
}

// Finding 7: sign-ins that create accounts are limited per address; known devices still sign in.
TEST(Hostile, NewAccountsPerAddressAreLimited) {
    ServerConfig config;
    config.signUpBurst = 3;
    config.signUpsPerMinute = 0.001;
    RunningServer server(64 * 1024, 4, shippedReplay(), config);
    for (int i = 0; i < 3; ++i) {
        Player p(server.port(), "dev-new-" + std::to_string(i));
        EXPECT_EQ(p.signIn().status, "200") << i;
    }
    Player late(server.port(), "dev-new-late");
    LoginRequest req;
    req.phone_id = "dev-new-late";
    EXPECT_EQ(late.post("auth/usersignin", toJson(req)).status, 429);
    Player known(server.port(), "dev-new-0");
    EXPECT_EQ(known.signIn().status, "200");
}

// Finding 7: one address holds a limited number of connections; the others are closed at once.
TEST(Hostile, ConnectionsPerAddressAreCapped) {
    HttpServer::Options o;
    o.maxConnectionsPerAddress = 3;
    RunningServer server(64 * 1024, 2, shippedReplay(), {}, o);
    std::vector<std::unique_ptr<Player>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Player>(server.port(), "dev-conn-" + std::to_string(i)));
        EXPECT_EQ(held.back()->signIn().status, "200");  // keeps its keep-alive connection
    }
    Player extra(server.port(), "dev-conn-extra");
    EXPECT_THROW(extra.post("auth/settings", ""), HttpClientError);
    held.pop_back();  // closes one connection
    bool served = false;
    for (int i = 0; i < 50 && !served; ++i) {
        try {
            Player again(server.port(), "dev-conn-again");
            served = again.post("auth/settings", "").status == 200;
        } catch (const HttpClientError&) {
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_TRUE(served);
}
