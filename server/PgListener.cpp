/*
 * Keeps one PostgreSQL connection listening on a channel and hands each notification's payload to
 * a callback, connecting again whenever a step fails. The constructor starts the thread, and run()
 * owns every connection from PQconnectdb to PQfinish. The destructor reaches that loop only
 * through stop_, which pause() and the poll loop check about every kTick, and then joins.
 */
#include "server/PgListener.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace orvanta::server {

namespace {
std::string lastError(pg_conn* conn) {
    std::string m = conn ? PQerrorMessage(conn) : "out of memory";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}
constexpr auto kTick = std::chrono::milliseconds(200);
}  // namespace

// thread_ is declared last in the class, so stop_, the strings and both callbacks are built before
// run() can touch them; a member added after it would not be.
PgListener::PgListener(std::string target, std::string described, std::string channel,
                       std::function<void(const std::string&)> onMessage, std::function<void()> onConnected)
    : target_(std::move(target)),
      described_(std::move(described)),
      channel_(std::move(channel)),
      onMessage_(std::move(onMessage)),
      onConnected_(std::move(onConnected)),
      thread_([this] { run(); }) {}

PgListener::~PgListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

// Sleeps in slices so that stop_ is noticed early: 500 ms becomes 200, 200 and 100.
bool PgListener::pause(std::chrono::milliseconds d) {
    for (auto left = d; left.count() > 0 && !stop_; left -= kTick) std::this_thread::sleep_for(std::min(left, kTick));
    return !stop_;
}

void PgListener::run() {
    auto backoff = std::chrono::milliseconds(200);
    while (!stop_) {
        pg_conn* conn = PQconnectdb(target_.c_str());
        bool listening = false;
        if (conn && PQstatus(conn) == CONNECTION_OK) {
            // The channel name is ours (a fixed identifier), quoted all the same.
            char* quoted = PQescapeIdentifier(conn, channel_.c_str(), channel_.size());
            const std::string sql = std::string("LISTEN ") + (quoted ? quoted : channel_.c_str());
            if (quoted) PQfreemem(quoted);
            PGresult* res = PQexec(conn, sql.c_str());
            listening = PQresultStatus(res) == PGRES_COMMAND_OK;
            PQclear(res);
        }
        // Takes a null connection, a failed connect and a refused LISTEN alike. The waits run 200,
        // 400, 800, 1600, 3200, then 5000 ms, and start over only once LISTEN has succeeded.
        if (!listening) {
            spdlog::warn("listener of {} on {}: {}; trying again", channel_, described_, lastError(conn));
            PQfinish(conn);
            if (!pause(backoff)) return;
            backoff = std::min(backoff * 2, std::chrono::milliseconds(5000));
            continue;
        }
        backoff = std::chrono::milliseconds(200);
        try {
            if (onConnected_) onConnected_();
        } catch (const std::exception& e) {
            spdlog::error("listener of {}: {}", channel_, e.what());
        }
        while (!stop_) {
            pollfd fd{PQsocket(conn), POLLIN, 0};
            if (fd.fd < 0) break;
            const int ready = ::poll(&fd, 1, static_cast<int>(kTick.count()));
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) break;
            // One readable socket can carry several notifications, so the queue is emptied before
            // polling again. A throwing callback loses only its own message.
            while (PGnotify* n = PQnotifies(conn)) {
                const std::string payload = n->extra ? n->extra : "";
                PQfreemem(n);
                try {
                    if (onMessage_) onMessage_(payload);
                } catch (const std::exception& e) {
                    spdlog::error("listener of {}: {}", channel_, e.what());
                }
            }
        }
        if (!stop_) spdlog::warn("listener of {} lost its connection to {}: {}; connecting again", channel_, described_,
                                 lastError(conn));
        PQfinish(conn);
        if (!stop_ && !pause(backoff)) return;
    }
}

}  // namespace orvanta::server
