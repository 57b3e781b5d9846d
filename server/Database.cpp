#include "server/Database.hpp"

#include "server/SqliteConnection.hpp"
#if ORVANTA_HAVE_POSTGRES
#include "server/PgConnection.hpp"
#include "server/PgListener.hpp"
#endif

#include <algorithm>
#include <random>
#include <thread>

namespace orvanta::server {

namespace {

// The connection of the transaction each thread is running, per database.
thread_local std::vector<std::pair<const Database*, Connection*>> tCurrent;

constexpr int kMaxAttempts = 50;

}  // namespace

Statement& Connection::statement(const char* sql) {
    auto it = std::find_if(cache_.begin(), cache_.end(), [&](const auto& e) { return e.first == sql; });
    if (it == cache_.end()) {
        cache_.emplace_back(sql, prepare(sql));
        it = cache_.end() - 1;
    } else {
        it->second->reset();
    }
    touched_.push_back(it->second.get());
    return *it->second;
}

void Connection::resetTouched() {
    // Finished readers must not hold anything open.
    for (auto* s : touched_) s->reset();
    touched_.clear();
}

void Connection::forgetStatements() {
    touched_.clear();
    cache_.clear();
}

void Connection::begin() {
    touched_.clear();
    afterCommit_.clear();
    beginTransaction();
}

void Connection::commit() {
    resetTouched();
    commitTransaction();
    auto done = std::move(afterCommit_);
    afterCommit_.clear();
    for (auto& f : done) f();
}

void Connection::rollback() {
    resetTouched();
    afterCommit_.clear();
    rollbackTransaction();
}

bool Database::isPostgresTarget(std::string_view target) {
    return target.substr(0, 13) == "postgresql://" || target.substr(0, 11) == "postgres://";
}

Database::Database(const std::string& target, Sync sync, int connections)
    : path_(target), engine_(isPostgresTarget(target) ? Engine::Postgres : Engine::Sqlite), sync_(sync) {
    if (engine_ == Engine::Sqlite) {
        connections_.push_back(std::make_unique<SqliteConnection>(target, sync));
    } else {
#if ORVANTA_HAVE_POSTGRES
        for (int i = 0; i < std::max(1, connections); ++i)
            connections_.push_back(std::make_unique<PgConnection>(target, describe(), sync));
#else
        (void)connections;
        throw DatabaseError("cannot open database " + describe() + ": this server was built without PostgreSQL");
#endif
    }
    for (auto& c : connections_) free_.push_back(c.get());
}

Database::~Database() {
    checkpointer_.reset();
    connections_.clear();
}

std::string Database::describe() const {
    if (engine_ == Engine::Sqlite) return path_;
    std::string out = path_;
    // postgresql://user:secret@host/... and password=secret parameters.
    const auto scheme = out.find("://");
    const auto at = out.find('@', scheme + 3);
    const auto colon = out.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
        out.replace(colon + 1, at - colon - 1, "***");
    for (auto p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const auto end = out.find_first_of("& ", p);
        out.replace(p + 9, (end == std::string::npos ? out.size() : end) - p - 9, "***");
    }
    return out;
}

Connection* Database::acquire() {
    std::unique_lock lock(poolMutex_);
    poolFree_.wait(lock, [&] { return !free_.empty(); });
    Connection* c = free_.back();
    free_.pop_back();
    return c;
}

void Database::release(Connection* c) {
    {
        std::lock_guard lock(poolMutex_);
        free_.push_back(c);
    }
    poolFree_.notify_one();
}

Connection& Database::current() {
    for (auto it = tCurrent.rbegin(); it != tCurrent.rend(); ++it)
        if (it->first == this) return *it->second;
    throw DatabaseError("a statement was run outside a transaction");
}

void Database::runTransaction(const std::function<void()>& body) {
    Connection* c = acquire();
    tCurrent.emplace_back(this, c);
    struct Leave {
        Database* db;
        Connection* c;
        ~Leave() {
            tCurrent.pop_back();
            db->release(c);
        }
    } leave{this, c};
    for (int attempt = 1;; ++attempt) {
        try {
            c->begin();
            body();
            c->commit();
            return;
        } catch (const SerializationFailure&) {
            c->rollback();
            if (attempt >= kMaxAttempts) throw;
            // A short random pause, growing with the attempts, so colliding requests part.
            thread_local std::minstd_rand random(std::random_device{}());
            const int ceiling = 100 << std::min(attempt, 6);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % ceiling));
        } catch (...) {
            c->rollback();
            throw;
        }
    }
}

std::unique_ptr<Lease> Database::tryLease(std::int64_t key) {
    if (engine_ == Engine::Sqlite) return std::make_unique<Lease>();
#if ORVANTA_HAVE_POSTGRES
    return PgConnection::tryLease(path_, describe(), key);
#else
    (void)key;
    return nullptr;
#endif
}

std::unique_ptr<Listener> Database::listen(const std::string& channel,
                                           std::function<void(const std::string&)> onMessage,
                                           std::function<void()> onConnected) {
    if (engine_ == Engine::Sqlite) return nullptr;
#if ORVANTA_HAVE_POSTGRES
    return std::make_unique<PgListener>(path_, describe(), channel, std::move(onMessage), std::move(onConnected));
#else
    (void)channel;
    (void)onMessage;
    (void)onConnected;
    return nullptr;
#endif
}

Statement& Database::statement(const char* sql) { return current().statement(sql); }

void Database::execute(const char* sql) { current().execute(sql); }

std::int64_t Database::lastInsertId() { return current().lastInsertId(); }

void Database::afterCommit(std::function<void()> f) { current().afterCommit(std::move(f)); }

void Database::checkpointInBackground(std::chrono::milliseconds period) {
    if (engine_ != Engine::Sqlite || checkpointer_) return;
    checkpointer_ = std::make_unique<SqliteCheckpointer>(path_, sync_, period);
    Connection* c = acquire();
    try {
        c->execute("PRAGMA wal_autocheckpoint=0");
    } catch (...) {
        release(c);
        throw;
    }
    release(c);
}

}  // namespace orvanta::server
