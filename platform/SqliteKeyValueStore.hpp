#pragma once
// The key-value store on a SQLite file: one row per key, the value stored with its kind (integer
// or text). The file is in WAL mode with synchronous=FULL and every write is its own transaction,
// so a write that has returned survives a crash or a kill of the process. Keys and values are
// bound to prepared statements, never spliced into SQL.
//
// Opening creates the file and its folder's table when missing; a file that cannot be opened or
// is not a store throws std::runtime_error (with the path and SQLite's message). A failed write
// throws too: the caller learns at once that the value was not kept. Not thread-safe.
#include <string>

#include "platform/KeyValueStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteKeyValueStore final : public KeyValueStore {
 public:
  explicit SqliteKeyValueStore(std::string path);
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  std::string getString(std::string_view key, std::string_view fallback = "") const override;
  void setInt(std::string_view key, int32_t v) override;
  void setString(std::string_view key, std::string_view v) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void save() override;

  // PRAGMA integrity_check reports "ok".
  bool checkIntegrity() const;
  const std::string& path() const { return path_; }

 private:
  void close();
  sqlite3_stmt* prepare(const char* sql) const;
  void run(sqlite3_stmt* stmt) const;
  [[noreturn]] void fail(const char* what) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace platform
