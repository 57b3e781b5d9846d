// PgPipeline: the commands a PostgreSQL connection has sent and not yet had answered (libpq
// pipeline mode), and the answers of the open transaction's reads.
//
// A command is queued with send...(), which returns the slot its answer lands in; nothing waits
// until sync(), which sends everything queued with a synchronisation point in one write and reads
// every answer up to it: one round trip for any number of commands. The database runs them in the
// order they were queued, so a read queued after a write sees it.
//
// Contracts:
// - sync() throws the first failure among the answers (SerializationFailure for a serialisation
//   failure or a deadlock, else DatabaseError with the database's message and what failed), after
//   reading every answer up to the synchronisation point, so the connection is ready for the next
//   command (after a failure the database skipped the commands queued behind it: the transaction
//   must be rolled back, in a sync of its own). A prepare that failed clears its statement's
//   prepared flag. A lost connection throws DatabaseError and drops the queue.
// - At most kMaxQueued commands wait: one more syncs first, so a long run of writes (a round of
//   bets) cannot fill both directions of the socket.
// - The read answers kept (remember/cached) are keyed by the statement and its bound values; a
//   write forgets them (forgetReads), as does the end of the transaction.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace orvanta::server {

class PgPipeline {
public:
    static constexpr std::size_t kMaxQueued = 256;

    // One command's answer; `ready` once sync() has read it (result is null for a command that was
    // skipped after an earlier failure).
    struct Reply {
        pg_result* result = nullptr;
        bool ready = false;
        Reply() = default;
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;
        ~Reply();
    };
    using ReplyPtr = std::shared_ptr<Reply>;

    explicit PgPipeline(pg_conn* conn) : conn_(conn) {}

    // Prepares `sql` as `name`; `prepared` is cleared if the database refuses it.
    void sendPrepare(const std::string& name, const std::string& sql, int count, const unsigned* types,
                     bool* prepared);
    ReplyPtr sendPrepared(const std::string& name, int count, const char* const* values);
    // A command without parameters (BEGIN, COMMIT, ...); `what` names it in errors.
    ReplyPtr sendCommand(const char* sql);
    void sync();
    bool idle() const { return sent_.empty(); }
    // Forgets the queue without reading it (the connection was lost or is being reset).
    void drop();

    ReplyPtr cached(const std::string& key) const;
    void remember(std::string key, ReplyPtr reply);
    void forgetReads() { reads_.clear(); }

private:
    struct Sent {
        ReplyPtr reply;            // null for a prepare
        bool* prepared = nullptr;  // a prepare's flag
        std::string what;          // how an error names the command
    };
    void queued(Sent sent);
    [[noreturn]] void lost(const std::string& what);

    pg_conn* conn_;
    std::vector<Sent> sent_;
    std::vector<std::pair<std::string, ReplyPtr>> reads_;
};

}  // namespace orvanta::server
