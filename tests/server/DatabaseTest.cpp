#include "server/Database.hpp"
#include "server/PlayerStore.hpp"
#include "tests/server/TestStore.hpp"

#include <gtest/gtest.h>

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

#if ORVANTA_TEST_HAVE_LIBPQ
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
