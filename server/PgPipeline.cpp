/*
 * Sends commands in libpq pipeline mode and matches the answers to them by order alone. The send
 * methods add a Sent entry to sent_ for each command that went out; sync() walks that list, fills
 * the Reply slots and reports the first failure. Replies are shared, so a caller may hold one that
 * is filled later. Both sync() and drop() leave the queue empty and its replies ready.
 */
#include "server/PgPipeline.hpp"

#include "server/Database.hpp"

#include <libpq-fe.h>

#include <cstring>
#include <optional>

namespace orvanta::server {

namespace {

std::string trimmed(std::string m) {
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}

struct Failure {
    std::string text;
    bool collision = false;  // serialisation failure or deadlock
};

}  // namespace

PgPipeline::Reply::~Reply() { PQclear(result); }

// With 255 commands waiting, the next one makes 256 and syncs here, so a send method can itself
// throw the failure of an earlier command.
void PgPipeline::queued(Sent sent) {
    sent_.push_back(std::move(sent));
    // Counted after the command went out: the one that reaches the bound is answered with it.
    if (sent_.size() >= kMaxQueued) sync();
}

// The message is copied first, then drop() releases everyone waiting on a reply. Callers inside
// the loop of sync() rely on this never returning, because sent_ has been cleared.
void PgPipeline::lost(const std::string& what) {
    const std::string reason = trimmed(PQerrorMessage(conn_));
    drop();
    throw DatabaseError(what + ": " + reason);
}

void PgPipeline::sendPrepare(const std::string& name, const std::string& sql, int count, const unsigned* types,
                             bool* prepared) {
    if (!PQsendPrepare(conn_, name.c_str(), sql.c_str(), count, types)) lost("cannot prepare statement");
    queued(Sent{nullptr, prepared, "cannot prepare statement"});
}

PgPipeline::ReplyPtr PgPipeline::sendPrepared(const std::string& name, int count, const char* const* values) {
    if (!PQsendQueryPrepared(conn_, name.c_str(), count, values, nullptr, nullptr, 0)) lost("statement failed");
    auto reply = std::make_shared<Reply>();
    queued(Sent{reply, nullptr, "statement failed"});
    return reply;
}

PgPipeline::ReplyPtr PgPipeline::sendCommand(const char* sql) {
    if (!PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) lost(sql);
    auto reply = std::make_shared<Reply>();
    queued(Sent{reply, nullptr, sql});
    return reply;
}

void PgPipeline::sync() {
    if (sent_.empty()) return;
    if (!PQpipelineSync(conn_)) lost("cannot reach the database");
    std::optional<Failure> first;
    // Each command answers with its results and a null; the synchronisation point with one result.
    for (Sent& s : sent_) {
        // Holds the latest good result; a later one replaces and frees it. It stays null for a
        // command skipped after a failure.
        PGresult* kept = nullptr;
        bool failed = false;
        while (PGresult* r = PQgetResult(conn_)) {
            const auto status = PQresultStatus(r);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                PQclear(kept);
                kept = r;
                continue;
            }
            if (status != PGRES_PIPELINE_ABORTED) {
                failed = true;
                if (!first) {
                    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                    std::string m = trimmed(PQresultErrorMessage(r));
                    if (m.empty()) m = trimmed(PQerrorMessage(conn_));
                    first = Failure{s.what + ": " + m,
                                    state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0)};
                }
            }
            PQclear(r);
        }
        // A skipped prepare has no failure of its own but never reached the server's statement
        // list, so its flag is cleared too.
        if (s.prepared && (failed || !kept)) *s.prepared = false;
        if (s.reply) {
            s.reply->result = failed ? nullptr : kept;
            s.reply->ready = true;
            if (failed) PQclear(kept);
        } else {
            PQclear(kept);
        }
        if (PQstatus(conn_) != CONNECTION_OK) lost("lost the connection to the database");
    }
    PGresult* end = PQgetResult(conn_);
    const bool synced = end && PQresultStatus(end) == PGRES_PIPELINE_SYNC;
    PQclear(end);
    if (!synced) lost("lost the connection to the database");
    // Emptied before throwing, so the rollback that follows starts with a clean queue.
    sent_.clear();
    if (first) {
        if (first->collision) throw SerializationFailure(first->text);
        throw DatabaseError(first->text);
    }
}

// Replies become ready with a null result, so ready alone does not mean that an answer exists.
void PgPipeline::drop() {
    for (Sent& s : sent_) {
        if (s.prepared) *s.prepared = false;
        if (s.reply) s.reply->ready = true;
    }
    sent_.clear();
    reads_.clear();
}

PgPipeline::ReplyPtr PgPipeline::cached(const std::string& key) const {
    for (const auto& [k, reply] : reads_)
        if (k == key) return reply;
    return nullptr;
}

void PgPipeline::remember(std::string key, ReplyPtr reply) { reads_.emplace_back(std::move(key), std::move(reply)); }

}  // namespace orvanta::server
