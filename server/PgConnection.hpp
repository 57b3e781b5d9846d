// PgConnection: the PostgreSQL engine of Database, one libpq connection. Statements written for
// both engines (?N parameters, the SQLite column types and defaults of the schema) are rewritten
// once, when first prepared, by postgresSql(); each is prepared on the server with the types of
// its first bindings (int64 → bigint, text → text) and values travel as text.
//
// Contracts:
// - The constructor connects; it throws DatabaseError("cannot open database TARGET: reason").
// - Transactions are REPEATABLE READ; a serialisation failure or a deadlock throws
//   SerializationFailure (Database runs the transaction again), any other error DatabaseError
//   with the server's message.
// - The connection is in pipeline mode (PgPipeline): BEGIN is sent with the first statement,
//   writes (run()) with the next statement that waits, prefetched reads with it too, and a read
//   repeated with the same bindings while nothing was written takes its earlier answer. COMMIT
//   carries the writes still queued, so a spin waits about twice (its reads, its commit).
// - execute() takes the schema lock of the database (a transaction-scoped advisory lock), so the
//   schema statements of processes starting together run one after another.
// - A connection the server dropped is re-established at the start of the next transaction.
#pragma once

#include <chrono>

#include "server/Database.hpp"
#include "server/PgPipeline.hpp"

#include <string>
#include <string_view>

struct pg_conn;

namespace orvanta::server {


// `sql` as PostgreSQL reads it: ?N → $N; INTEGER → BIGINT; INTEGER PRIMARY KEY [AUTOINCREMENT]
// → an identity column; WITHOUT ROWID dropped; datetime('now') → the UTC time as the same text;
// INSERT OR IGNORE → INSERT ... ON CONFLICT DO NOTHING. Quoted texts are left alone.
// `parameters` receives the highest parameter number.
std::string postgresSql(std::string_view sql, int* parameters = nullptr);

class PgConnection : public Connection {
public:
    PgConnection(const std::string& target, const std::string& described, Database::Sync sync);
    ~PgConnection() override;
    void execute(const char* sql) override;
    std::int64_t lastInsertId() override;
    pg_conn* handle() { return conn_; }
    // How long the lease's connection may take to answer its health check (Lease::healthy).
    static constexpr std::chrono::milliseconds kLeaseAnswerTimeout{2000};
    // A session advisory lock on a new connection (Database::tryLease); nullptr when another
    // session holds it. Throws DatabaseError when the database cannot be reached.
    static std::unique_ptr<Lease> tryLease(const std::string& target, const std::string& described, std::int64_t key);

protected:
    std::unique_ptr<Statement> prepare(const char* sql) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    // The session settings and pipeline mode, on a new or re-established connection.
    void setUp();
    void simple(const char* sql);
    // A fixed command of every transaction, prepared once per connection (no parse per use).
    std::shared_ptr<PgPipeline::Reply> control(bool& prepared, const char* name, const char* sql);
    std::string described_;
    Database::Sync sync_;
    pg_conn* conn_ = nullptr;
    std::unique_ptr<PgPipeline> pipe_;
    int prepared_ = 0;
    bool begin_ = false, commit_ = false, lastval_ = false;
};

}  // namespace orvanta::server
