// Database: the server's store, one interface over two engines chosen by the target it opens:
// a file path opens SQLite (WAL journal, chosen synchronous level, one writer connection), a
// `postgresql://` (or `postgres://`) connection string opens PostgreSQL (a pool of connections,
// so several requests and several server processes book at once). Statements are prepared and
// bound; outside input never becomes SQL text.
//
// Contracts:
// - The constructor opens the store; it throws DatabaseError naming the target and the reason
//   when it cannot be opened (missing folder, not a database, no server, refused login).
// - transaction(f) runs f as one transaction on a connection of its own and commits; an
//   exception from f rolls everything back and is rethrown. SQLite: BEGIN IMMEDIATE under the
//   single writer, so requests are applied one after another. PostgreSQL: REPEATABLE READ, so a
//   row read and then written is not changed by another transaction in between; when two
//   transactions collide (serialisation failure, deadlock) the loser is rolled back and f runs
//   again from the start. So f must act on the database and its own locals only. COMMIT returns
//   once the store has made the transaction durable.
// - statement(sql) may only be called inside transaction(); the statement it returns is reset
//   and its bindings cleared, ready to bind. Parameters are written ?1, ?2, ...; the SQL both
//   engines accept is described in docs/ARCHITECTURE.md.
// - PostgreSQL pipelines a transaction's statements (PgPipeline): BEGIN travels with the first
//   statement, writes with the next statement that waits, announced reads (prefetch()) with it
//   too, and a read stepped again with the same bindings while nothing was written takes the
//   rows it had. So a spin waits for the database about twice, not once per statement.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvanta::server {

class SqliteCheckpointer;

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Two transactions collided; the transaction is run again (PostgreSQL only).
class SerializationFailure : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

class Statement {
public:
    virtual ~Statement() = default;
    virtual Statement& bind(int index, std::int64_t value) = 0;
    virtual Statement& bind(int index, std::string_view text) = 0;
    // Steps once: true while a row is available, false when done. Throws DatabaseError.
    virtual bool step() = 0;
    // Runs a statement that returns no rows. PostgreSQL sends a write (any statement but a SELECT)
    // with the next statement that waits for the database (a read, changes(), lastInsertId(),
    // the commit), so its error, if any, is thrown there; the transaction fails either way.
    virtual void run() {
        while (step()) {
        }
    }
    // Announces a bound read that the transaction will step soon. PostgreSQL sends it now,
    // in the same round trip as the next statement that waits; when the same statement bound the
    // same way is stepped later and nothing was written in between, it takes those rows (so a
    // read gives the same rows whether it was announced or not). SQLite: nothing.
    virtual void prefetch() {}
    virtual std::int64_t int64(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Rows inserted, changed or deleted by the statement's last run.
    virtual std::int64_t changes() const = 0;
    virtual void reset() = 0;
};

// One connection of a store (internal to Database and its two engines).
class Connection {
public:
    virtual ~Connection() = default;
    Statement& statement(const char* sql);
    virtual void execute(const char* sql) = 0;
    virtual std::int64_t lastInsertId() = 0;
    void afterCommit(std::function<void()> f) { afterCommit_.push_back(std::move(f)); }
    void begin();
    void commit();
    void rollback();

protected:
    // Drops every prepared statement (after the connection was re-established).
    void forgetStatements();
    virtual std::unique_ptr<Statement> prepare(const char* sql) = 0;
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

private:
    void resetTouched();
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> cache_;
    std::vector<Statement*> touched_;  // statements used in the open transaction
    std::vector<std::function<void()>> afterCommit_;
};

// A lock this process holds across transactions, until the object goes or the process ends.
class Lease {
public:
    virtual ~Lease() = default;
    // Whether the lock is still held: PostgreSQL asks the lease's connection (one round trip; a
    // connection the database dropped freed the lock with it; one that has not answered within
    // two seconds counts as lost, so the caller steps down rather than wait). SQLite: always.
    virtual bool healthy() { return true; }
};

// Notifications of a channel this process listens to, until the object goes (Database::listen).
class Listener {
public:
    virtual ~Listener() = default;
};

class Database {
public:
    enum class Sync { Normal, Full };
    enum class Engine { Sqlite, Postgres };

    // `connections` is the size of the PostgreSQL pool (SQLite always has one writer).
    Database(const std::string& target, Sync sync, int connections = 4);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static bool isPostgresTarget(std::string_view target);

    template <class F>
    auto transaction(F&& f) -> decltype(f()) {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            runTransaction([&] { f(); });
        } else {
            std::optional<R> result;
            runTransaction([&] {
                result.reset();
                result.emplace(f());
            });
            return std::move(*result);
        }
    }

    // `sql` must be a string literal (or outlive the database): statements are cached by address.
    Statement& statement(const char* sql);
    // Runs fixed SQL without parameters (schema only), inside transaction(). On PostgreSQL the
    // schema statements of concurrent processes are run one after another.
    void execute(const char* sql);
    // Runs `f` once the open transaction has committed (never when it rolls back or runs again):
    // for what a transaction changes outside the database, such as in-memory tallies.
    void afterCommit(std::function<void()> f);
    // The id given to the row the last INSERT of this transaction created.
    std::int64_t lastInsertId();
    // SQLite: moves checkpoints off the writer (a thread of its own copies committed pages into
    // the database file every `period`; when the journal has grown past 16 MiB it holds the
    // writer back for the little left to copy and lets the journal start over). Durability of
    // commits does not depend on checkpoints. PostgreSQL: nothing to do.
    void checkpointInBackground(std::chrono::milliseconds period);
    // Takes the lease named `key` when no other process (or Database) holds it, else nullptr.
    // PostgreSQL: a session advisory lock on a connection of its own, so the database frees it
    // when the holder's process dies; a database that does not accept the connection within two
    // seconds (or the target's connect_timeout) throws DatabaseError. SQLite: a file has one server process, always granted.
    std::unique_ptr<Lease> tryLease(std::int64_t key);
    // PostgreSQL: LISTEN to `channel` on a connection and thread of their own (server/PgListener:
    // onConnected after every (re)connection, onMessage per notification, both on that thread;
    // a lost connection is made again). Notifications are sent inside a transaction with
    // `SELECT pg_notify(?1, ?2)` and delivered at its commit. SQLite: nullptr (one process).
    std::unique_ptr<Listener> listen(const std::string& channel, std::function<void(const std::string&)> onMessage,
                                     std::function<void()> onConnected);
    const std::string& path() const { return path_; }
    // The target without any password, for logs.
    std::string describe() const;
    Engine engine() const { return engine_; }

private:
    void runTransaction(const std::function<void()>& body);
    Connection& current();
    Connection* acquire();
    void release(Connection* c);

    std::string path_;
    Engine engine_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<Connection*> free_;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    Sync sync_;
};

}  // namespace orvanta::server
