#include "server/Database.hpp"
#include "server/PlayerStore.hpp"
#include "server/PgConnection.hpp"
#include "tests/server/TestStore.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <future>
#include <memory>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace orvanta::server;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("orv-db-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(Database, RefusesFilesItCannotOpen) {
    if (orvanta::server::testing::onPostgres()) GTEST_SKIP() << "SQLite files";
    TempDir dir;
    EXPECT_THROW(Database((dir.path / "missing" / "x.db").string(), Database::Sync::Normal),
                 DatabaseError);
    const auto junk = dir.path / "junk.db";
    std::ofstream(junk) << std::string(4096, 'j');
    try {
        Database db(junk.string(), Database::Sync::Normal);
        FAIL() << "opened a file that is not a database";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(junk.string()), std::string::npos);
    }
}

TEST(Database, FailedTransactionLeavesNothingBehind) {
    TempDir dir;
    Database db(orvanta::server::testing::testDatabase(dir.path), Database::Sync::Full);
    PlayerStore store(db);
    const auto id = db.transaction([&] { return store.createAccount(500); });
    EXPECT_THROW(db.transaction([&] {
        auto a = *store.account(id);
        a.balance = 100;
        store.saveProgress(a);
        store.logSpin(SpinEntry{id, 1, 400, 0, 0, 100, 0, false});
        throw std::runtime_error("crash in the middle of a spin");
    }),
                 std::runtime_error);
    db.transaction([&] { EXPECT_EQ(store.account(id)->balance, 500); });
}

TEST(PlayerStore, KeepsHostileTextsVerbatim) {
    TempDir dir;
    const std::string nasty = "x'); DROP TABLE accounts; --\"\\\n\xE2\x82\xAC";
    const auto file = orvanta::server::testing::testDatabase(dir.path);
    {
        Database db(file, Database::Sync::Normal);
        PlayerStore store(db);
        db.transaction([&] {
            const auto id = store.createAccount(1);
            store.setFacebook(id, nasty, nasty, nasty);
            store.linkDevice(DeviceDetails{nasty, nasty, nasty, nasty, nasty}, id);
            SlotState s;
            s.extrasData = nasty;
            s.freeSpinsData = nasty;
            store.saveSlotState(id, 1, s);
        });
    }
    Database db(file, Database::Sync::Normal);
    PlayerStore store(db);
    db.transaction([&] {
        const auto id = store.accountOfDevice(nasty);
        ASSERT_TRUE(id);
        EXPECT_EQ(store.accountOfFacebook(nasty), id);
        EXPECT_EQ(store.account(*id)->fbId, nasty);
        EXPECT_EQ(store.slotState(*id, 1).extrasData, nasty);
        EXPECT_EQ(store.slotState(*id, 1).freeSpinsData, nasty);
        EXPECT_EQ(store.slotState(*id, 2).extrasData, "");
    });
}

// Read-modify-write of one balance from many threads at once: every increment lands (SQLite
// applies transactions one after another, PostgreSQL runs a collided one again).
TEST(Database, ConcurrentReadModifyWriteLosesNothing) {
    TempDir dir;
    Database db(orvanta::server::testing::testDatabase(dir.path), Database::Sync::Normal, 4);
    PlayerStore store(db);
    const auto id = db.transaction([&] { return store.createAccount(0); });
    constexpr int kThreads = 6, kEach = 60;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                db.transaction([&] {
                    auto a = *store.account(id);
                    a.balance += 1;
                    store.saveProgress(a);
                });
        });
    for (auto& t : threads) t.join();
    db.transaction([&] { EXPECT_EQ(store.account(id)->balance, kThreads * kEach); });
}

// On PostgreSQL writes wait for the next statement that waits, announced reads go out early and
// repeated reads take their earlier answer: none of it may change what a transaction sees or keeps.
// One connection, so every transaction after a failure runs on the connection that failed.
TEST(Database, PipelinedStatementsKeepTheirOrderAndTheirFailures) {
    static constexpr const char* kRead = "SELECT v FROM counters WHERE id = ?1";
    static constexpr const char* kAdd = "UPDATE counters SET v = v + ?2 WHERE id = ?1";
    static constexpr const char* kInsert = "INSERT INTO counters(v) VALUES(?1)";
    static constexpr const char* kCount = "SELECT count(*), COALESCE(sum(v), 0) FROM counters";
    TempDir dir;
    Database db(orvanta::server::testing::testDatabase(dir.path), Database::Sync::Normal, 1);
    db.transaction([&] {
        db.execute("CREATE TABLE IF NOT EXISTS counters(id INTEGER PRIMARY KEY, v INTEGER NOT NULL CHECK(v >= 0))");
    });
    auto read = [&](std::int64_t id) {
        auto& st = db.statement(kRead);
        st.bind(1, id);
        return st.step() ? st.int64(0) : -1;
    };
    const std::int64_t id = db.transaction([&] {
        db.statement(kInsert).bind(1, std::int64_t{5}).run();
        return db.lastInsertId();
    });
    db.transaction([&] {
        db.statement(kRead).bind(1, id).prefetch();
        EXPECT_EQ(read(id), 5);
        auto& add = db.statement(kAdd);
        add.bind(1, id).bind(2, std::int64_t{2}).run();
        EXPECT_EQ(add.changes(), 1);
        db.statement(kRead).bind(1, id).prefetch();  // announced, then overtaken by a write
        db.statement(kAdd).bind(1, id).bind(2, std::int64_t{3}).run();
        EXPECT_EQ(read(id), 10);
        EXPECT_EQ(read(id + 1), -1);
        // Far more writes than the pipeline holds at once.
        for (int i = 0; i < 600; ++i) db.statement(kInsert).bind(1, std::int64_t{1}).run();
        const std::int64_t last = db.lastInsertId();
        EXPECT_EQ(read(last), 1);
    });
    auto totals = [&] {
        return db.transaction([&] {
            auto& st = db.statement(kCount);
            EXPECT_TRUE(st.step());
            return std::pair{st.int64(0), st.int64(1)};
        });
    };
    EXPECT_EQ(totals(), (std::pair<std::int64_t, std::int64_t>{601, 610}));

    // A write the database refuses fails its transaction, wherever the failure is read: at the
    // commit, at a later read, or not at all because the transaction threw first.
    EXPECT_THROW(db.transaction([&] { db.statement(kAdd).bind(1, id).bind(2, std::int64_t{-100}).run(); }),
                 DatabaseError);
    EXPECT_THROW(db.transaction([&] {
        db.statement(kInsert).bind(1, std::int64_t{7}).run();
        db.statement(kAdd).bind(1, id).bind(2, std::int64_t{-100}).run();
        read(id);
    }),
                 DatabaseError);
    EXPECT_THROW(db.transaction([&] {
        db.statement(kAdd).bind(1, id).bind(2, std::int64_t{-100}).run();
        throw std::runtime_error("refused before the write was answered");
    }),
                 std::runtime_error);
    EXPECT_EQ(totals(), (std::pair<std::int64_t, std::int64_t>{601, 610}));
    db.transaction([&] { db.statement(kAdd).bind(1, id).bind(2, std::int64_t{1}).run(); });
    db.transaction([&] { EXPECT_EQ(read(id), 11); });
}

#if ORVANTA_TEST_HAVE_LIBPQ
TEST(Database, RewritesTheSqliteFormsForPostgres) {
    const struct {
        const char* sqlite;
        const char* postgres;
        int parameters;
    } cases[] = {
        {"SELECT a FROM t WHERE b = ?1 AND c = ?12", "SELECT a FROM t WHERE b = $1 AND c = $12", 12},
        {"CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, n integer NOT NULL) WITHOUT ROWID",
         "CREATE TABLE t(id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, n BIGINT NOT NULL) ", 0},
        {"CREATE TABLE s(id INTEGER PRIMARY KEY, integers TEXT)",
         "CREATE TABLE s(id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, integers TEXT)", 0},
        // Quoted texts are left alone.
        {"SELECT '?1 INTEGER', \"INTEGER\" FROM t", "SELECT '?1 INTEGER', \"INTEGER\" FROM t", 0},
        {"UPDATE m SET at = datetime('now') WHERE id = ?1",
         "UPDATE m SET at = to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS') WHERE id = $1", 1},
        {"INSERT OR IGNORE INTO k(a) VALUES(?1);", "INSERT INTO k(a) VALUES($1) ON CONFLICT DO NOTHING", 1},
    };
    for (const auto& c : cases) {
        int parameters = -1;
        EXPECT_EQ(postgresSql(c.sqlite, &parameters), c.postgres) << c.sqlite;
        EXPECT_EQ(parameters, c.parameters) << c.sqlite;
    }
}

// The database drops the connection (a restart, an operator): the request under way fails, the
// next one opens the connection again, prepares its statements again and books.
TEST(Database, OpensADroppedConnectionAgain) {
    using orvanta::server::testing::PgCluster;
    if (!orvanta::server::testing::onPostgres()) GTEST_SKIP() << "PostgreSQL connections";
    if (!PgCluster::instance().available()) GTEST_SKIP() << PgCluster::instance().reason();
    static constexpr const char* kBackend = "SELECT pg_backend_pid()";
    TempDir dir;
    Database db(orvanta::server::testing::testDatabase(dir.path), Database::Sync::Normal, 1);
    PlayerStore store(db);
    const auto id = db.transaction([&] { return store.createAccount(100); });
    const std::int64_t backend = db.transaction([&] {
        auto& st = db.statement(kBackend);
        EXPECT_TRUE(st.step());
        return st.int64(0);
    });
    // Waits (up to 5 s) until the backend has gone.
    PgCluster::instance().admin("SELECT pg_terminate_backend(" + std::to_string(backend) + ", 5000)");
    auto addOne = [&] {
        auto a = *store.account(id);
        a.balance += 1;
        store.saveProgress(a);
    };
    EXPECT_THROW(db.transaction(addOne), DatabaseError);  // the drop is found by this request
    db.transaction(addOne);
    db.transaction([&] { EXPECT_EQ(store.account(id)->balance, 101); });
}

// A process of the test cluster stopped (SIGSTOP) for one call, as a stalled database or a
// network that drops packets would leave it; woken when the call returns, or after `limit` if a
// call that waits for it would otherwise wait for ever. Returns how long the call took.
template <class Call>
std::chrono::steady_clock::duration whileFrozen(pid_t pid, std::chrono::seconds limit, Call&& call) {
    EXPECT_EQ(::kill(pid, SIGSTOP), 0);
    std::promise<void> returned;
    std::thread wake([pid, limit, done = returned.get_future()] {
        done.wait_for(limit);
        ::kill(pid, SIGCONT);
    });
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto took = std::chrono::steady_clock::now() - start;
    returned.set_value();
    wake.join();
    return took;
}

class DatabaseStall : public ::testing::Test {
protected:
    void SetUp() override {
        using orvanta::server::testing::PgCluster;
        if (!orvanta::server::testing::onPostgres()) GTEST_SKIP() << "PostgreSQL connections";
        if (!PgCluster::instance().available()) GTEST_SKIP() << PgCluster::instance().reason();
        db = std::make_unique<Database>(orvanta::server::testing::testDatabase(dir.path), Database::Sync::Normal, 1);
    }
    TempDir dir;
    std::unique_ptr<Database> db;
};

// The lease's connection stops answering (its backend is frozen): the health check gives up
// after its timeout and reports the lease lost, rather than holding the roulette clock's thread
// until the connection comes back.
TEST_F(DatabaseStall, ALeaseWhoseConnectionStopsAnsweringIsReportedLost) {
    using orvanta::server::testing::PgCluster;
    static constexpr std::int64_t kKey = 7301;
    auto lease = db->tryLease(kKey);
    ASSERT_TRUE(lease);
    EXPECT_TRUE(lease->healthy());
    PGconn* c = PQconnectdb(("host=" + PgCluster::instance().socketDir().string() + " user=orvanta dbname=orvanta").c_str());
    PGresult* r = PQexec(c, ("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND objid = " +
                             std::to_string(kKey)).c_str());
    ASSERT_EQ(PQntuples(r), 1) << PQerrorMessage(c);
    const pid_t backend = std::atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
    PQfinish(c);
    bool healthy = true;
    const auto took = whileFrozen(backend, std::chrono::seconds(15), [&] { healthy = lease->healthy(); });
    EXPECT_FALSE(healthy);
    EXPECT_GE(took, PgConnection::kLeaseAnswerTimeout);
    EXPECT_LT(took, std::chrono::seconds(12));
}

// The database stops accepting connections (its postmaster is frozen): a process asking for the
// lease gets a clear failure after the connection timeout instead of waiting for ever.
TEST_F(DatabaseStall, AskingForALeaseOfADatabaseThatDoesNotAnswerFails) {
    std::ifstream pidFile(orvanta::server::testing::PgCluster::instance().socketDir() / "data" / "postmaster.pid");
    pid_t postmaster = 0;
    ASSERT_TRUE(pidFile >> postmaster);
    bool failed = false;
    const auto took = whileFrozen(postmaster, std::chrono::seconds(20), [&] {
        try {
            db->tryLease(7302);
        } catch (const DatabaseError& e) {
            failed = true;
            EXPECT_NE(std::string(e.what()).find("cannot open database"), std::string::npos) << e.what();
        }
    });
    EXPECT_TRUE(failed);
    EXPECT_LT(took, std::chrono::seconds(15));
}

TEST(Database, RefusesAServerItCannotReach) {
    try {
        Database db("postgresql://orvanta:secret@/nowhere?host=/nonexistent-socket-dir", Database::Sync::Normal);
        FAIL() << "connected to nothing";
    } catch (const DatabaseError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("cannot open database postgresql://orvanta:***@/nowhere"), std::string::npos) << what;
        EXPECT_EQ(what.find("secret"), std::string::npos) << what;
    }
}
#endif
