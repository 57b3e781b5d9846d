#include "server/Database.hpp"

#include <sqlite3.h>

namespace orvanta::server {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK)
        fail(db, "cannot prepare statement");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "cannot bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        fail(db_, "cannot bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "statement failed");
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Database::Database(const std::string& path, Sync sync) : path_(path), sync_(sync) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + reason);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        // journal_mode reads the header, so a file that is not a database fails here.
        execute("PRAGMA journal_mode=WAL");
        execute(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        execute("PRAGMA foreign_keys=ON");
        execute("PRAGMA busy_timeout=5000");
        execute("PRAGMA journal_size_limit=67108864");
    } catch (const DatabaseError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + e.what());
    }
}

Database::~Database() {
    stopCheckpoints();
    cache_.clear();
    if (db_) sqlite3_close(db_);
}

Statement& Database::statement(const char* sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        it = cache_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    } else {
        it->second->reset();
    }
    touched_.push_back(it->second.get());
    return *it->second;
}

void Database::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DatabaseError(reason);
    }
}

void Database::checkpointInBackground(std::chrono::milliseconds period) {
    if (checkpointer_.joinable()) return;
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string reason = conn ? sqlite3_errmsg(conn) : "out of memory";
        sqlite3_close(conn);
        throw DatabaseError("cannot open database " + path_ + " for checkpoints: " + reason);
    }
    sqlite3_exec(conn, sync_ == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                 nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(conn, 5000);
    execute("PRAGMA wal_autocheckpoint=0");
    checkpointer_ = std::thread([this, conn, period] {
        // Frames in the journal above which it is made to start over (16 MiB of 4 KiB pages).
        constexpr int kRestartFrames = 4096;
        std::unique_lock lock(checkpointMutex_);
        while (!closing_) {
            checkpointWake_.wait_for(lock, period);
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

void Database::stopCheckpoints() {
    if (!checkpointer_.joinable()) return;
    {
        std::lock_guard lock(checkpointMutex_);
        closing_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

void Database::begin() {
    touched_.clear();
    statement("BEGIN IMMEDIATE").run();
}

void Database::commit() {
    // Finished readers must not hold the transaction open.
    for (auto* s : touched_) s->reset();
    touched_.clear();
    statement("COMMIT").run();
}

void Database::rollback() {
    for (auto* s : touched_) s->reset();
    touched_.clear();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace orvanta::server
