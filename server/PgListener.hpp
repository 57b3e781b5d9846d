// PgListener: the notifications of one PostgreSQL channel (LISTEN), on a connection and a thread
// of their own, for Database::listen.
//
// Contracts:
// - The thread connects, runs LISTEN, calls onConnected (so the caller can catch up on what it
//   may have missed) and then onMessage(payload) for every notification, in the order the
//   database delivers them. Both run on the listener's thread.
// - A connection that cannot be made or that fails is logged and made again, 0.2 s after the
//   first failure, then up to 5 s apart, until the listener is destroyed; each new connection
//   calls onConnected again. Notifications sent while no connection was listening are lost.
// - The destructor stops the thread (within about 0.2 s) and closes the connection.
#pragma once

#include "server/Database.hpp"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace orvanta::server {

class PgListener final : public Listener {
public:
    PgListener(std::string target, std::string described, std::string channel,
               std::function<void(const std::string&)> onMessage, std::function<void()> onConnected);
    ~PgListener() override;

private:
    void run();
    bool pause(std::chrono::milliseconds d);  // false when stopping

    std::string target_, described_, channel_;
    std::function<void(const std::string&)> onMessage_;
    std::function<void()> onConnected_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orvanta::server
