// The orvanta-server program as a child process: start-up failures, a clean stop on SIGTERM, and a
// SIGKILL in the middle of a run of spins that loses no acknowledged spin and books no half one
// (and the same in the middle of bonus collections).
#include "ServerFixture.hpp"
#include "ServerProcess.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <latch>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

extern char** environ;

using namespace orvanta::server;
using namespace orvanta::server::testing;
using namespace std::chrono_literals;

namespace {


// With port 0 the process picks a free port, which waitUntilListening() then returns to the test.
std::vector<std::string> serverArgs(const std::string& db, const std::string& port = "0") {
    return {"--port", port, "--db", db, "--assets", ORVANTA_TEST_ASSETS_DIR, "--threads", "4"};
}

// A read-only connection to the file a killed server left, closed when it goes (also when an
// assertion ends the test early).
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &conn_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite normally hands back a connection even when opening fails; the error text is
            // read from it before it is closed. The constructor does not throw, so callers check
            // get() for null.
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(conn_);
            sqlite3_close(conn_);
            conn_ = nullptr;
        }
    }
    // Closing a null connection does nothing, so this also holds after a failed open.
    ~ReadOnlyFile() { sqlite3_close(conn_); }
    // A copy would close the same connection a second time.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    sqlite3* get() const { return conn_; }

private:
    sqlite3* conn_ = nullptr;
};

}  // namespace

TEST(ServerProcess, StopsCleanlyOnSigtermAndRefusesBadStarts) {
    TempDir dir;
    const std::string db = (dir.path / "p.db").string();
    ServerProcess server(serverArgs(db));
    const auto port = server.waitUntilListening();
    // A port of 0 means the process never came to listen; its log then explains the failure.
    ASSERT_NE(port, 0) << server.log();
    EXPECT_NE(server.log().find(db), std::string::npos);
    Player p(port, "dev-process");
    EXPECT_EQ(p.signIn().status, "200");

    // This process gets a database file of its own, so the taken port is the only reason left for
    // it to fail.
    ServerProcess taken(serverArgs((dir.path / "q.db").string(), std::to_string(port)));
    EXPECT_NE(taken.wait(), 0);
    EXPECT_NE(taken.log().find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << taken.log();

    // SQLite creates a missing file but not a missing directory, so opening this path fails.
    ServerProcess noDb(serverArgs((dir.path / "missing" / "x.db").string()));
    EXPECT_NE(noDb.wait(), 0);
    EXPECT_NE(noDb.log().find("cannot open database"), std::string::npos) << noDb.log();

    // The first server ran through both failed starts and must still end with exit code 0.
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    EXPECT_NE(server.log().find("stopped"), std::string::npos) << server.log();
}

// Eight players spin without pause until the kill breaks their connections, each noting the
// balance after every answered spin. A new process then opens the same file, and the notes are
// compared with the ledger rows and with the balance the server reports.
TEST(ServerProcess, KilledMidRunKeepsEveryAcknowledgedSpinAndNoHalfSpin) {
    TempDir dir;
    const std::string db = (dir.path / "crash.db").string();
    constexpr int kPlayers = 8;
    struct Record {
        std::int32_t userId = 0;
        std::vector<std::int64_t> acknowledged;  // balance after each acknowledged spin
    };
    std::vector<Record> records(kPlayers);
    {
        ServerProcess server(serverArgs(db));
        const auto port = server.waitUntilListening();
        ASSERT_NE(port, 0) << server.log();
        std::vector<std::thread> players;
        for (int i = 0; i < kPlayers; ++i) {
            // Each thread writes only its own element of records, and the vector is not resized
            // while they run. The test reads it after the joins.
            players.emplace_back([port, i, &records] {
                Player p(port, "crash-" + std::to_string(i));
                try {
                    records[i].userId = p.signIn().data.user_id;
                    // The loop has no end of its own: it stops when the killed server breaks the
                    // connection, or at a refused spin.
                    for (int n = 0;; ++n) {
                        constexpr std::int64_t kBets[] = {10, 20, 50, 100, 250};
                        auto r = p.spin(p.honest(1, kBets[n % 5]));
                        if (r.status != "200") {
                            ADD_FAILURE() << "honest spin refused: " << r.status;
                            return;
                        }
                        std::int64_t balance = money(r);
                        // The ledger's balance_after includes level rewards, which the reply lists
                        // apart from its money. Money of 100050 with a reward of 500 is noted as
                        // 100550.
                        for (const auto& add : r.data.spin.userData.money_to_add) balance += add.coins;
                        // Reached only once the whole answer has arrived, so a spin whose reply
                        // was lost leaves no entry.
                        records[i].acknowledged.push_back(balance);
                    }
                } catch (const HttpClientError&) {
                    // The server is gone: the spin under way was never acknowledged.
                }
            });
        }
        std::this_thread::sleep_for(700ms);
        server.signal(SIGKILL);
        // wait() reports death by a signal as 128 plus its number, as shells do: 137 for SIGKILL.
        EXPECT_EQ(server.wait(), 128 + SIGKILL);
        for (auto& t : players) t.join();
    }

    // The server reopens the file before the test reads it, because a read-only connection cannot
    // roll back a journal left by the kill.
    ServerProcess restarted(serverArgs(db));
    const auto port = restarted.waitUntilListening();
    ASSERT_NE(port, 0) << restarted.log();
    const ReadOnlyFile file(db);
    sqlite3* conn = file.get();
    ASSERT_NE(conn, nullptr);
    std::size_t total = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const auto& rec = records[i];
        if (rec.userId == 0) continue;  // killed before this player signed in
        total += rec.acknowledged.size();
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(conn,
                                     "SELECT balance_after, win - bet_booked + reward FROM spins "
                                     "WHERE user_id = ?1 ORDER BY id",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int64(st, 1, rec.userId);
        std::vector<std::int64_t> ledger;
        // Every account starts with 100000, and each row adds its net result: a bet of 100 that
        // wins 250 without a reward adds 150.
        std::int64_t sum = 100000;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ledger.push_back(sqlite3_column_int64(st, 0));
            sum += sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        // Every acknowledged spin is there, in order; at most the one under way was booked too.
        ASSERT_GE(ledger.size(), rec.acknowledged.size()) << i;
        ASSERT_LE(ledger.size(), rec.acknowledged.size() + 1) << i;
        // A spin booked without an answer can only be the last row, so the acknowledged balances
        // must match the ledger from its start.
        for (std::size_t k = 0; k < rec.acknowledged.size(); ++k) EXPECT_EQ(ledger[k], rec.acknowledged[k]);

        Player p(port, "crash-" + std::to_string(i));
        // The device is known from the first run, so the id is set by hand and no new sign-in is
        // needed.
        p.userId = rec.userId;
        auto level = p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{rec.userId}));
        const std::int64_t balance = std::stoll(level.data.spin.userData.money);
        // The balance must equal both the sum of all net results and the last row's balance_after.
        // A spin booked by half would break one of the two.
        EXPECT_EQ(balance, sum) << i;
        EXPECT_EQ(balance, ledger.empty() ? 100000 : ledger.back()) << i;
        // The state kept for the title must also load after the kill, not just the account.
        EXPECT_EQ(p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{rec.userId, 1})).status,
                  "200");
    }
    // With hardly any spins booked, the comparisons above would pass without proving anything.
    EXPECT_GT(total, 100u) << "the run was killed before it got going";
    // SIGINT must end the process as cleanly as SIGTERM does in the first test.
    restarted.signal(SIGINT);
    EXPECT_EQ(restarted.wait(), 0);
}

namespace {

// CPU seconds the process has used (user + system).
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name, the second field, stands in parentheses and may itself contain spaces or
    // brackets. Reading therefore starts two characters after the last ')', at field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    // Skips fields 3 to 13, eleven in all, so the next two read are 14 and 15, user and system
    // time.
    for (int i = 3; i < 14; ++i) fields >> skip;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    // Both times are in clock ticks: at 100 ticks a second, 150 ticks are 1.5 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int connectTo(std::uint16_t port) {
    // Close-on-exec keeps these sockets out of any server process started later. The caller owns
    // the returned descriptor; -1 means that no connection was made.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Out of file descriptors the accept loop waits instead of retrying at once (it burned a core
// while clients waited), and once descriptors are free again a new client is served.
TEST(ServerProcess, AtItsDescriptorLimitTheAcceptLoopWaitsAndStillServes) {
    TempDir dir;
    auto args = serverArgs((dir.path / "fd.db").string());
    // All connections come from the loopback address, so the limit per address is raised out of
    // the way; otherwise it could close them before the descriptors run out. The backoff bound
    // keeps the wait between accepts short enough for the time checks below.
    args.insert(args.end(), {"--max-connections-per-address", "100000", "--accept-backoff-max-ms", "200"});
    ServerProcess server(args);
    const auto port = server.waitUntilListening();
    ASSERT_NE(port, 0) << server.log();
    // The limit is lowered from outside once the server listens, so start-up is not affected. It
    // applies to the child alone, and the test itself can still open 120 sockets.
    const rlimit low{64, 64};
    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &low, nullptr), 0) << std::strerror(errno);

    std::vector<int> held;
    // The system completes a connection while it waits in the listen queue, so connecting can
    // succeed even when the server has no descriptor left to accept it.
    for (int i = 0; i < 120; ++i)
        if (const int fd = connectTo(port); fd >= 0) held.push_back(fd);
    // More connections than the server's whole limit of 64, part of which its own files and
    // sockets use, so it must run out.
    ASSERT_GT(held.size(), 64u);
    // Give the server time to take what it can; then it is out of descriptors.
    std::this_thread::sleep_for(300ms);
    const double before = cpuSeconds(server.pid());
    std::this_thread::sleep_for(1s);
    // A loop that retries without waiting would use close to a full second of CPU time in this
    // second.
    EXPECT_LT(cpuSeconds(server.pid()) - before, 0.5) << "the accept loop spins at the descriptor limit";

    // Once the server notices the closed connections and closes its own ends, it has descriptors
    // again.
    for (const int fd : held) ::close(fd);
    const auto started = std::chrono::steady_clock::now();
    bool served = false;
    // Tries for longer than the 5 seconds demanded below, so a failure tells a slow recovery from
    // none at all.
    while (!served && std::chrono::steady_clock::now() - started < 10s) {
        try {
            Player p(port, "dev-after-the-limit");
            served = p.post("auth/settings", "").status == 200;
        } catch (const HttpClientError&) {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_TRUE(served) << server.log();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
}

// Collections cut by a kill: `players` devices sign in and get ready (`prepare(player, i)`), all
// collect at once (`collect(player, i)` returns the HTTP status) and the server is SIGKILLed as
// the first quarter of the answers has come back, the others under way. Returns, per player,
// whether its collection was acknowledged with 200 (false also when preparing failed).
template <class Prepare, class Collect>
std::vector<bool> collectWhileKilled(const std::vector<std::string>& args, int players, Prepare prepare,
                                     Collect collect, const std::string& devicePrefix) {
    // Bytes and not vector<bool>, which packs its elements into shared words: threads writing
    // neighbouring elements would race. The conversion waits until they are joined.
    std::vector<char> acknowledged(static_cast<std::size_t>(players), 0);
    ServerProcess server(args);
    const auto port = server.waitUntilListening();
    EXPECT_NE(port, 0) << server.log();
    // The ASSERT macros work only in functions returning void, hence the EXPECT above and this
    // plain return.
    if (port == 0) return {};
    // Counts every player plus this thread, 25 for 24 players, so no collection starts before all
    // preparations are over.
    std::latch ready(players + 1);
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < players; ++i) {
        threads.emplace_back([&, i] {
            Player p(port, devicePrefix + std::to_string(i));
            bool prepared = true;
            try {
                // A lost connection is caught here so that the thread still arrives at the latch;
                // if it left early, all the others would wait forever.
                prepare(p, i);
            } catch (const HttpClientError&) {
                prepared = false;
            }
            ready.arrive_and_wait();
            if (!prepared) return;
            try {
                // When collect throws, nothing is assigned and the entry stays 0. An answer with
                // another status also leaves 0 but still counts as answered.
                acknowledged[static_cast<std::size_t>(i)] = collect(p, i) == 200;
                ++answered;
            } catch (const HttpClientError&) {
                // The server is gone: this collection was never acknowledged.
            }
        });
    }
    ready.arrive_and_wait();
    // For 24 players the kill comes at the sixth answer. The loop is bounded at 20000 waits of at
    // least 10 microseconds, so the kill also comes if the answers stop.
    for (int wait = 0; wait < 20000 && answered.load() < players / 4; ++wait) std::this_thread::sleep_for(10us);
    server.signal(SIGKILL);
    EXPECT_EQ(server.wait(), 128 + SIGKILL);
    // The joins make every entry final before it is copied into the result.
    for (auto& t : threads) t.join();
    return std::vector<bool>(acknowledged.begin(), acknowledged.end());
}

// The integer columns of the one row `sql` (its ?1 bound to `id`) reads; empty, with a test
// failure, when the statement fails or finds no row.
std::vector<std::int64_t> rowOf(sqlite3* conn, const char* sql, std::int64_t id) {
    std::vector<std::int64_t> row;
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves the statement null, so there is nothing to finalize on this path.
    if (sqlite3_prepare_v2(conn, sql, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(conn);
        return row;
    }
    sqlite3_bind_int64(st, 1, id);
    // Only the first row is read, so the query must select by a unique id. An error while stepping
    // is also reported as a missing row.
    if (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(sqlite3_column_int64(st, c));
    } else {
        ADD_FAILURE() << "no row for id " << id;
    }
    sqlite3_finalize(st);
    return row;
}

// Each player takes a wheel bonus and all collect at once while the server is killed. Collecting
// changes three things: the bonus's mark, the balance and a bonus_state row. After the restart
// each player must show all of them or none.
TEST(ServerProcess, KilledMidCollectionKeepsEachBonusWholeOrNotAtAll) {
    TempDir dir;
    const std::string db = (dir.path / "bonus.db").string();
    constexpr int kPlayers = 24;
    struct Record {
        std::int32_t userId = 0;
        std::int32_t bonusId = 0;
        std::string cards;
        bool acknowledged = false;
    };
    std::vector<Record> records(kPlayers);
    const auto acknowledged = collectWhileKilled(
        serverArgs(db), kPlayers,
        [&records](Player& p, int i) {
            Record& rec = records[i];
            rec.userId = p.signIn().data.user_id;
            auto wheel = p.call<TakeBonusResponse>("slots/takefortunewheelbonus", toJson(TakeBonusRequest{p.userId}));
            rec.bonusId = wheel.data.bonus_data.bonus_id;
            // The cards travel as the text of a JSON array with one id, such as "[7]". Players
            // pick different positions: player 13 takes index 3.
            rec.cards = "[" + std::to_string(wheel.data.bonus_data.bonus_cards.at(i % 10).id) + "]";
        },
        [&records](Player& p, int i) {
            const Record& rec = records[i];
            // Runs on the thread that prepared this record, so it reads its own bonus and cards.
            return p.post("slots/collectbonus", toJson(CollectBonusRequest{p.userId, rec.bonusId, rec.cards})).status;
        },
        "bonus-crash-");
    for (int i = 0; i < kPlayers; ++i) records[i].acknowledged = acknowledged[i];

    ServerProcess restarted(serverArgs(db));
    const auto port = restarted.waitUntilListening();
    ASSERT_NE(port, 0) << restarted.log();
    const ReadOnlyFile file(db);
    sqlite3* conn = file.get();
    ASSERT_NE(conn, nullptr);
    int whole = 0, none = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const Record& rec = records[i];
        // An id of 0 means that preparing failed, so there is no bonus to look up.
        if (rec.bonusId == 0) continue;
        // One query reads the mark, the prize, the balance and the player's number of bonus_state
        // rows, so all four come from the same state of the database.
        const auto row = rowOf(conn,
                               "SELECT b.collected, b.prize, a.balance, "
                               "(SELECT count(*) FROM bonus_state s WHERE s.user_id = a.id) "
                               "FROM bonuses b JOIN accounts a ON a.id = b.user_id WHERE b.id = ?1",
                               rec.bonusId);
        ASSERT_EQ(row.size(), 4u) << i;
        const bool collected = row[0] == 1;
        const std::int64_t prize = row[1];
        const std::int64_t balance = row[2];
        const std::int64_t dated = row[3];
        // This holds in one direction only: a bonus can be collected without an acknowledgement
        // when the kill falls between the commit and the answer.
        if (rec.acknowledged) {
            EXPECT_TRUE(collected) << i;
        }
        if (collected) {
            ++whole;
            EXPECT_GT(prize, 0) << i;
            // Nobody spins in this test, so the prize is the only thing that can have moved the
            // balance from 100000.
            EXPECT_EQ(balance, 100000 + prize) << i;
            EXPECT_EQ(dated, 1) << i;
        } else {
            ++none;
            EXPECT_EQ(balance, 100000) << i;
            EXPECT_EQ(dated, 0) << i;
        }
        // Afterwards the bonus is collected exactly once in all.
        Player p(port, "bonus-crash-" + std::to_string(i));
        p.userId = rec.userId;
        // The same request is sent again: a booked collection is refused with 409, and one that
        // was lost must now succeed.
        EXPECT_EQ(p.post("slots/collectbonus", toJson(CollectBonusRequest{rec.userId, rec.bonusId, rec.cards})).status,
                  collected ? 409 : 200)
            << i;
    }
    // How the collections split depends on timing, so the counts are printed and not checked.
    std::printf("collections booked before the kill: %d, not booked: %d\n", whole, none);
}

// Each gift is marked collected in the transaction that credits it: killed while players collect,
// the server afterwards shows every gift either collected and paid or neither, never half.
TEST(ServerProcess, KilledMidCollectionKeepsEachGiftWholeOrNotAtAll) {
    TempDir dir;
    const std::string db = (dir.path / "gifts.db").string();
    constexpr int kPlayers = 24;
    constexpr std::int64_t kGift = 700;
    struct Record {
        std::int32_t userId = 0;
        std::int32_t messageId = 0;
        bool acknowledged = false;
    };
    std::vector<Record> records(kPlayers);
    auto args = serverArgs(db);
    // With this option the first sign-in itself creates the gift, so no operator message has to be
    // sent.
    args.insert(args.end(), {"--welcome-gift", std::to_string(kGift)});
    const auto acknowledged = collectWhileKilled(
        args, kPlayers,
        [&records](Player& p, int i) {
            records[i].userId = p.signIn().data.user_id;
            auto inbox =
                p.call<MessagesAvailableResponse>("slots/getavailablemessages", toJson(MessagesAvailableRequest{p.userId}));
            // A new account's inbox holds just the welcome gift, so the first message is the one
            // to collect.
            records[i].messageId = inbox.data.messages.at(0).id;
        },
        [&records](Player& p, int i) {
            return p.post("slots/collectmessage", toJson(MessagesCollectRequest{p.userId, records[i].messageId})).status;
        },
        "gift-crash-");
    for (int i = 0; i < kPlayers; ++i) records[i].acknowledged = acknowledged[i];

    // Started without the gift option; the gifts from the first run are stored in the database and
    // can still be collected.
    ServerProcess restarted(serverArgs(db));
    const auto port = restarted.waitUntilListening();
    ASSERT_NE(port, 0) << restarted.log();
    const ReadOnlyFile file(db);
    sqlite3* conn = file.get();
    ASSERT_NE(conn, nullptr);
    int whole = 0, none = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const Record& rec = records[i];
        if (rec.messageId == 0) continue;
        // IS NOT NULL turns the collection time into 1 or 0, which fits the integer columns rowOf
        // reads.
        const auto row = rowOf(conn,
                               "SELECT m.collected_at IS NOT NULL, a.balance FROM messages m "
                               "JOIN accounts a ON a.id = m.user_id WHERE m.id = ?1",
                               rec.messageId);
        ASSERT_EQ(row.size(), 2u) << i;
        const bool collected = row[0] == 1;
        const std::int64_t balance = row[1];
        if (rec.acknowledged) {
            EXPECT_TRUE(collected) << i;
        }
        // A paid gift gives 100700 and an unpaid one 100000; any other sum means that mark and
        // credit came apart.
        EXPECT_EQ(balance, 100000 + (collected ? kGift : 0)) << i;
        (collected ? whole : none) += 1;
        // Afterwards the gift is paid exactly once in all.
        Player p(port, "gift-crash-" + std::to_string(i));
        p.userId = rec.userId;
        // A collected gift is answered like an unknown message, with 404, where a collected bonus
        // gets 409.
        EXPECT_EQ(p.post("slots/collectmessage", toJson(MessagesCollectRequest{rec.userId, rec.messageId})).status,
                  collected ? 404 : 200)
            << i;
    }
    std::printf("gifts booked before the kill: %d, not booked: %d\n", whole, none);
}

// Three server processes on one PostgreSQL database: players spread every request over all
// three, one process is killed in the middle of the load, and every account still holds its
// start plus exactly the spins it was acknowledged (the one under way at most booked once).
TEST(ServerCluster, ThreeProcessesShareThePlayersAndSurviveTheKillOfOne) {
    if (!onPostgres()) GTEST_SKIP() << "several processes share a PostgreSQL database only";
    const std::string db = PgCluster::instance().freshDatabase();
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(serverArgs(db)));
        // Each process is listening before the next one starts, so they open the new database one
        // after another.
        ports.push_back(servers.back()->waitUntilListening());
        ASSERT_NE(ports.back(), 0) << servers.back()->log();
    }
    constexpr int kPlayers = 12;
    struct Record {
        std::int32_t userId = 0;
        std::vector<std::int64_t> acknowledged;
        bool stopped = false;  // its last spin went to the killed process
    };
    std::vector<Record> records(kPlayers);
    // Counts the answered spins of all players together; the main thread watches it to time the
    // kill.
    std::atomic<int> booked{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.emplace_back([&, i] {
            Player p(ports[i % 3], "cluster-" + std::to_string(i));
            try {
                records[i].userId = p.signIn().data.user_id;
                std::vector<std::uint16_t> order;
                // Each player starts at a different process and goes round all three: player 4
                // uses ports 1, 2 and 0. The process to be killed is in every order.
                for (int k = 0; k < 3; ++k) order.push_back(ports[(i + k) % 3]);
                p.spreadOver(order);
                // At most 400 spins each, 4800 in all, which leaves plenty of load beyond the 600
                // that trigger the kill.
                for (int n = 0; n < 400 && !done; ++n) {
                    constexpr std::int64_t kBets[] = {10, 20, 50, 100, 250};
                    auto r = p.spin(p.honest(1, kBets[n % 5]));
                    if (r.status != "200") {
                        ADD_FAILURE() << "honest spin refused: " << r.status;
                        return;
                    }
                    std::int64_t balance = money(r);
                    for (const auto& add : r.data.spin.userData.money_to_add) balance += add.coins;
                    records[i].acknowledged.push_back(balance);
                    ++booked;
                }
            } catch (const HttpClientError&) {
                records[i].stopped = true;  // the request under way was never answered
            }
        });
    }
    // The kill comes once the cluster has booked a good part of the load.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (booked < 600 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    servers[0]->signal(SIGKILL);
    EXPECT_EQ(servers[0]->wait(), 128 + SIGKILL);
    // Set after the kill, so players still spinning have the chance to run into the dead process
    // before they are told to stop.
    done = true;
    for (auto& t : players) t.join();
    // Shows that the kill came from reaching the load and not from the deadline.
    EXPECT_GE(booked.load(), 600);

    // Every account, read back through each surviving process and from the ledger.
    Database store(db, Database::Sync::Normal, 1);
    int stopped = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const auto& rec = records[i];
        ASSERT_NE(rec.userId, 0) << i;
        // Adds 1 for each player cut off by a broken connection.
        stopped += rec.stopped;
        std::vector<std::int64_t> ledger;
        std::int64_t sum = 100000;
        store.transaction([&] {
            auto& st = store.statement(
                "SELECT balance_after, win - bet_booked + reward FROM spins WHERE user_id = ?1 ORDER BY id");
            st.bind(1, rec.userId);
            while (st.step()) {
                ledger.push_back(st.int64(0));
                sum += st.int64(1);
            }
        });
        ASSERT_GE(ledger.size(), rec.acknowledged.size()) << i;
        // Only a player who was cut off may have one row more than it was told about; the others
        // got an answer to every spin.
        ASSERT_LE(ledger.size(), rec.acknowledged.size() + (rec.stopped ? 1 : 0)) << i;
        for (std::size_t k = 0; k < rec.acknowledged.size(); ++k) EXPECT_EQ(ledger[k], rec.acknowledged[k]) << i;
        // Starts at 1 because process 0 is dead. Both survivors must report the same balance,
        // whichever process booked the spins.
        for (int s = 1; s < 3; ++s) {
            Player p(ports[s], "cluster-" + std::to_string(i));
            p.userId = rec.userId;
            auto level = p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{rec.userId}));
            // The sum is rebuilt from the ledger, so a spin booked twice through two processes
            // would show up as a difference.
            EXPECT_EQ(std::stoll(level.data.spin.userData.money), sum) << i;
            if (!ledger.empty()) {
                EXPECT_EQ(sum, ledger.back()) << i;
            }
        }
    }
    // Without a player cut off, the run would not have tested a request lost in the kill.
    EXPECT_GT(stopped, 0) << "no player was cut off by the kill";
}
