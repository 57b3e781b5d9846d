/*
 * Holds one SQLite connection and four prepared statements for the object's whole life. A read or
 * write binds its key, steps the statement once, and StatementUse resets it on the way out.
 * getInt(), getString() and hasKey() share select_, so one use has to end before the next begins.
 * Failed steps go through fail(), which throws with SQLite's message.
 */
#include "platform/SqliteKeyValueStore.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace platform {
namespace {

// Resets a statement and its bindings when a call leaves, whatever way it leaves.
struct StatementUse {
  sqlite3_stmt* stmt;
  // A select left standing on its row would hold its read transaction open. The destructor runs
  // after the return value is built, so column data is copied before the reset invalidates it.
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// The length is passed because a string_view need not end in NUL.
void bindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::string path) : path_(std::move(path)) {
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // SQLite normally gives a handle even when opening fails; it holds the message and still has
    // to be closed. The handle is null when it could not be allocated, hence sqlite3_errstr().
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("key-value store " + path_ + ": " + message);
  }
  // Waits up to two seconds for another connection's lock. Set before the setup statements so that
  // they wait too.
  sqlite3_busy_timeout(db_, 2000);
  // synchronous is a per-connection setting (WAL mode is kept in the file): set both every time.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
  char* err = nullptr;
  // Opening reads little of the file, so one that is not a database typically shows up here.
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = err ? err : "unknown error";
    sqlite3_free(err);
    close();
    throw std::runtime_error("key-value store " + path_ + ": " + message);
  }
  // The destructor does not run when a constructor throws, so the statements already prepared are
  // released here. The others are still null, which sqlite3_finalize() accepts.
  try {
    select_ = prepare("SELECT value FROM kv WHERE key = ?1");
    upsert_ = prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    delete_ = prepare("DELETE FROM kv WHERE key = ?1");
    deleteAll_ = prepare("DELETE FROM kv");
  } catch (...) {
    close();
    throw;
  }
}

SqliteKeyValueStore::~SqliteKeyValueStore() { close(); }

// Statements go first because sqlite3_close() refuses to close a connection that still has some.
void SqliteKeyValueStore::close() {
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

sqlite3_stmt* SqliteKeyValueStore::prepare(const char* sql) const {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    fail("prepare");
  }
  return stmt;
}

void SqliteKeyValueStore::fail(const char* what) const {
  throw std::runtime_error("key-value store " + path_ + ": " + what + ": " + sqlite3_errmsg(db_));
}

// For statements that yield no rows: anything but SQLITE_DONE counts as a failure.
void SqliteKeyValueStore::run(sqlite3_stmt* stmt) const {
  if (sqlite3_step(stmt) != SQLITE_DONE) fail("write");
}

int32_t SqliteKeyValueStore::getInt(std::string_view key, int32_t fallback) const {
  StatementUse use{select_};
  bindKey(select_, key);
  int rc = sqlite3_step(select_);
  // The value column has no declared type, so SQLite keeps the kind that was bound. A "3" written
  // by setString() is therefore no integer, and getInt() returns the fallback for it.
  if (rc == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
    return static_cast<int32_t>(sqlite3_column_int64(select_, 0));
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("read");
  return fallback;
}

std::string SqliteKeyValueStore::getString(std::string_view key, std::string_view fallback) const {
  StatementUse use{select_};
  bindKey(select_, key);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
      return std::to_string(sqlite3_column_int64(select_, 0));
    }
    const auto* text = sqlite3_column_blob(select_, 0);
    int size = sqlite3_column_bytes(select_, 0);
    // SQLite returns a null pointer for a zero-length blob, so a stored empty string comes back as
    // empty, not as the fallback.
    return text ? std::string(static_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
  }
  if (rc != SQLITE_DONE) fail("read");
  return std::string(fallback);
}

void SqliteKeyValueStore::setInt(std::string_view key, int32_t v) {
  StatementUse use{upsert_};
  bindKey(upsert_, key);
  sqlite3_bind_int64(upsert_, 2, v);
  run(upsert_);
}

void SqliteKeyValueStore::setString(std::string_view key, std::string_view v) {
  StatementUse use{upsert_};
  bindKey(upsert_, key);
  // Stored as a blob so that any bytes (also a NUL) come back exactly as written.
  sqlite3_bind_blob(upsert_, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  run(upsert_);
}

bool SqliteKeyValueStore::hasKey(std::string_view key) const {
  StatementUse use{select_};
  bindKey(select_, key);
  int rc = sqlite3_step(select_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("read");
  return rc == SQLITE_ROW;
}

// Deleting a missing key also ends in SQLITE_DONE and is no error.
void SqliteKeyValueStore::deleteKey(std::string_view key) {
  StatementUse use{delete_};
  bindKey(delete_, key);
  run(delete_);
}

void SqliteKeyValueStore::deleteAll() {
  StatementUse use{deleteAll_};
  run(deleteAll_);
}

// A passive checkpoint does not wait for other connections. Its result is dropped because pages it
// leaves in the -wal file still belong to the database.
void SqliteKeyValueStore::save() {
  // Every write is already committed durably; a checkpoint keeps the -wal file short.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// A sound database answers with the single row "ok", otherwise the rows describe problems, so the
// first row decides.
bool SqliteKeyValueStore::checkIntegrity() const {
  sqlite3_stmt* stmt = prepare("PRAGMA integrity_check");
  bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
  sqlite3_finalize(stmt);
  return ok;
}

}  // namespace platform
