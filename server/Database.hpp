// Database: the server's one SQLite connection (WAL journal, chosen synchronous level) with a
// cache of prepared statements. Every statement that touches player data is prepared and bound;
// outside input never becomes SQL text.
//
// Contracts:
// - The constructor opens or creates the file and applies the pragmas; it throws DatabaseError
//   with the file name and SQLite's reason when the file cannot be opened or is not a database.
// - transaction(f) runs f inside BEGIN IMMEDIATE ... COMMIT while holding the writer lock, so
//   requests are applied one after another and each one entirely or not at all: an exception
//   from f rolls everything back and is rethrown. COMMIT returns only when SQLite has made the
//   transaction durable at the chosen synchronous level.
// - statement(sql) may only be called inside transaction(); the statement it returns is reset
//   and its bindings cleared, ready to bind.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvanta::server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    // Steps once: true while a row is available, false when done. Throws DatabaseError.
    bool step();
    // Steps a statement that returns no rows.
    void run();
    std::int64_t int64(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;
    void reset();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    enum class Sync { Normal, Full };

    Database(const std::string& path, Sync sync);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <class F>
    auto transaction(F&& f) -> decltype(f()) {
        std::lock_guard lock(writer_);
        begin();
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                commit();
            } else {
                auto result = f();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    // `sql` must be a string literal (or outlive the database): statements are cached by address.
    Statement& statement(const char* sql);
    // Runs fixed SQL without parameters (schema and pragmas only).
    void execute(const char* sql);
    std::int64_t lastInsertId() const;
    // Moves checkpoints off the writer: a thread of its own copies committed pages into the
    // database file every `period` (passive checkpoints never block a writer); when the journal
    // has grown past 16 MiB it holds the writer back for the little left to copy and lets the
    // journal start over. Durability of commits does not depend on checkpoints.
    void checkpointInBackground(std::chrono::milliseconds period);
    const std::string& path() const { return path_; }

private:
    void stopCheckpoints();
    void begin();
    void commit();
    void rollback();

    std::string path_;
    Sync sync_;
    sqlite3* db_ = nullptr;
    std::mutex writer_;
    std::unordered_map<const char*, std::unique_ptr<Statement>> cache_;
    std::vector<Statement*> touched_;  // statements used in the open transaction
    std::thread checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool closing_ = false;
};

}  // namespace orvanta::server
