// SqliteConnection: the SQLite engine of Database (one connection with the pragmas of the
// server: WAL journal, chosen synchronous level, foreign keys, busy timeout), and
// SqliteCheckpointer, the thread that copies the journal into the database file.
#pragma once

#include "server/Database.hpp"

#include <thread>

struct sqlite3;

namespace orvanta::server {

class SqliteConnection : public Connection {
public:
    // Throws DatabaseError("cannot open database PATH: reason").
    SqliteConnection(const std::string& path, Database::Sync sync);
    ~SqliteConnection() override;
    void execute(const char* sql) override;
    std::int64_t lastInsertId() override;

protected:
    std::unique_ptr<Statement> prepare(const char* sql) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    sqlite3* db_ = nullptr;
};

class SqliteCheckpointer {
public:
    SqliteCheckpointer(const std::string& path, Database::Sync sync, std::chrono::milliseconds period);
    ~SqliteCheckpointer();

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false;
};

}  // namespace orvanta::server
