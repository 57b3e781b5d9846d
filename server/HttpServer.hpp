// HttpServer: the HTTP/1.1 listener of the game server. It owns the listening socket, the I/O
// threads and every connection; it knows nothing of the game. Each complete request is handed to
// the HttpHandler on an I/O thread and the handler's answer is written back (keep-alive honoured).
//
// Contracts:
// - The constructor binds and listens; it throws std::runtime_error with a readable message when
//   the address cannot be used (port taken, bad address).
// - Bodies above Options::maxBodyBytes are answered 413 without reading them; unreadable requests
//   are answered 400. Neither reaches the handler.
// - stop() stops accepting, lets every request already being handled finish and be answered,
//   closes idle keep-alive connections and joins the threads. It is idempotent.
// - The handler may run on several threads at once; it must be thread-safe.
// - One address holds at most Options::maxConnectionsPerAddress connections at once; a further
//   connection from it is closed at once.
// - When accepting fails (out of descriptors, out of memory) the listener waits before it tries
//   again, from 10 ms doubling up to Options::acceptBackoffMax, instead of retrying at once.
//
// Boost.Beast lives only in HttpServer.cpp (it is expensive to compile).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvanta::server {

struct HttpRequest {
    std::string method;         // "POST", "GET", ...
    std::string target;         // path and query as sent, e.g. "/api/slots/spin"
    std::string token;          // header "Token" (empty when absent)
    std::string authorization;  // header "Authorization" (empty when absent)
    std::string requestId;      // header "Request-Id" (empty when absent)
    std::string socialToken;    // header "Social-Token" (empty when absent)
    std::string remoteAddress;  // the peer's address, e.g. "127.0.0.1"
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// WebSocket upgrades are offered to this handler (server/WebSocketHandoff.hpp holds the Beast
// side): `take` moves the connection out of the handoff and returns true, or returns false and
// the request is answered 404. `stop` is called by stop() and must close every connection taken.
struct WebSocketHandoff;
struct UpgradeHandler {
    std::function<bool(WebSocketHandoff&)> take;
    std::function<void()> stop;
};

class HttpServer {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1";
        std::uint16_t port = 8084;  // 0 picks a free port (see port())
        std::size_t maxBodyBytes = 64 * 1024;
        int threads = 4;
        std::chrono::seconds idleTimeout{30};
        std::chrono::seconds stopGrace{10};  // longest wait for requests under way at stop()
        int maxConnectionsPerAddress = 64;
        std::chrono::milliseconds acceptBackoffMax{500};
    };

    HttpServer(Options options, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The port actually bound (useful with Options::port 0).
    std::uint16_t port() const;
    // Set before start(); without one an upgrade is answered 404.
    void setUpgradeHandler(UpgradeHandler handler);
    // Starts the I/O threads; returns at once.
    void start();
    // Graceful stop (see the contract above).
    void stop();

    struct Impl;  // defined with the connections in HttpServer.cpp

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvanta::server
