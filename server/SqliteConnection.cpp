#include "server/SqliteConnection.hpp"

#include <sqlite3.h>

namespace orvanta::server {

namespace {

// The text belongs to the connection's latest call, so call this right after the failure, before
// another call on db replaces it.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Parameters are numbered from 1 and columns from 0, as in SQLite. Column values are valid only
// while step() has just returned true.
class SqliteStatement : public Statement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
        // The persistent flag tells SQLite that the statement will be kept and reused. If
        // preparing fails, the destructor does not run, but stmt_ is then null and nothing leaks.
        if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt_, nullptr) != SQLITE_OK)
            fail(db, "cannot prepare statement");
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    Statement& bind(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "cannot bind");
        return *this;
    }
    Statement& bind(int index, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before
        // step().
        if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
            SQLITE_OK)
            fail(db_, "cannot bind");
        return *this;
    }
    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            // Taken as soon as the statement is done, because the next write on this connection
            // replaces the count.
            changes_ = sqlite3_changes64(db_);
            return false;
        }
        fail(db_, "statement failed");
    }
    std::int64_t int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const override {
        // The text is fetched before its length: the first call may convert the value, and the
        // byte count must be that of the converted text. SQL NULL becomes an empty string, which
        // only isNull() tells apart.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    }
    bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t changes() const override { return changes_; }
    // Resetting alone keeps the bound values, so they are cleared too; otherwise a parameter left
    // unbound in the next run would reuse the old one.
    void reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        changes_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::int64_t changes_ = 0;
};

void setSync(sqlite3* db, Database::Sync sync) {
    sqlite3_exec(db, sync == Database::Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                 nullptr, nullptr, nullptr);
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, Database::Sync sync) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must never use one
    // connection at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open usually still yields a handle, which holds the reason and has to be
        // closed.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + reason);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        // journal_mode reads the header, so a file that is not a database fails here.
        execute("PRAGMA journal_mode=WAL");
        // The synchronous level, foreign keys and busy timeout belong to the connection, not the
        // file, so each new connection sets them again.
        execute(sync == Database::Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        execute("PRAGMA foreign_keys=ON");
        execute("PRAGMA busy_timeout=5000");
        execute("PRAGMA journal_size_limit=67108864");
    } catch (const DatabaseError& e) {
        // A throwing constructor gets no destructor call, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + e.what());
    }
}

SqliteConnection::~SqliteConnection() {
    // Unlike sqlite3_close, this accepts statements that are not finalized yet and frees the
    // connection once the last of them is gone.
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<Statement> SqliteConnection::prepare(const char* sql) {
    return std::make_unique<SqliteStatement>(db_, sql);
}

void SqliteConnection::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before it is freed, since SQLite allocated it.
        std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DatabaseError(reason);
    }
}

std::int64_t SqliteConnection::lastInsertId() { return sqlite3_last_insert_rowid(db_); }

// IMMEDIATE takes the write lock at the start, so a transaction that reads first cannot fail later
// when it turns to writing.
void SqliteConnection::beginTransaction() { statement("BEGIN IMMEDIATE").run(); }
void SqliteConnection::commitTransaction() { statement("COMMIT").run(); }
void SqliteConnection::rollbackTransaction() {
    // SQLite rolls back by itself after some errors; autocommit is then on again and a ROLLBACK
    // would fail. The result is not checked, so this does not throw.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteCheckpointer::SqliteCheckpointer(const std::string& path, Database::Sync sync,
                                       std::chrono::milliseconds period) {
    sqlite3* conn = nullptr;
    // Without the CREATE flag the database file must already exist.
    if (sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string reason = conn ? sqlite3_errmsg(conn) : "out of memory";
        sqlite3_close(conn);
        throw DatabaseError("cannot open database " + path + " for checkpoints: " + reason);
    }
    // The checkpoint does its syncing on this connection, so it needs the chosen level as well.
    setSync(conn, sync);
    // Only the RESTART checkpoint waits on this, up to 5 seconds for other connections; a PASSIVE
    // one does not wait.
    sqlite3_busy_timeout(conn, 5000);
    thread_ = std::thread([this, conn, period] {
        // Frames in the journal above which it is made to start over (16 MiB of 4 KiB pages).
        constexpr int kRestartFrames = 4096;
        std::unique_lock lock(mutex_);
        while (!closing_) {
            wake_.wait_for(lock, period);
            // The mutex is free while copying, so the destructor can set closing_ meanwhile. The
            // loop tests it again before waiting, so a notification sent during a checkpoint is
            // not missed.
            lock.unlock();
            int frames = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
            // Under steady writing a passive checkpoint never catches up with the end of the
            // journal, so the journal would only grow. Now and then the writer is held back for
            // the few frames still to copy and the journal restarts from its beginning.
            if (frames > kRestartFrames)
                sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            lock.lock();
        }
        sqlite3_close(conn);
    });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        // Setting the flag under the mutex keeps it from falling between the thread's test and its
        // wait, which would delay the shutdown by a whole period.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

}  // namespace orvanta::server
