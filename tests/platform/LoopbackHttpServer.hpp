/*
 * Lets a client talk to real sockets while the test scripts the answers. The constructor binds,
 * listens and starts the thread, which polls for a connection, reads the whole request, calls the
 * handler, stores the request and then replies. A client holding its answer therefore finds its
 * request in requests(). The handler runs on the server thread, so state it shares with the test
 * needs its own guard.
 */
#pragma once
// A minimal HTTP/1.1 server for client tests: one thread, one request per connection, answers
// from a handler. Listens on 127.0.0.1 on an ephemeral port (or a given one).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace platform::test {

struct ReceivedRequest {
  std::string method, target, headerBlock, body;
  // Header value by case-insensitive name, or empty.
  std::string header(std::string_view name) const {
    // Both names are lowered before the comparison, and the first matching line wins.
    std::string lower(name);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t pos = 0;
    while (pos < headerBlock.size()) {
      std::size_t end = headerBlock.find("\r\n", pos);
      // The last line carries no line break, so it ends with the block; pos then moves past the
      // size and the loop stops.
      if (end == std::string::npos) end = headerBlock.size();
      std::string line = headerBlock.substr(pos, end - pos);
      std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string n = line.substr(0, colon);
        for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (n == lower) {
          std::size_t v = line.find_first_not_of(' ', colon + 1);
          return v == std::string::npos ? std::string() : line.substr(v);
        }
      }
      pos = end + 2;
    }
    return {};
  }
  bool hasHeader(std::string_view name) const {
    // The leading line break ties the name to the start of a line, so "Length" does not match
    // "Content-Length:". Unlike header(), this compares case.
    std::string needle = "\r\n" + std::string(name) + ":";
    return ("\r\n" + headerBlock).find(needle) != std::string::npos;
  }
};

struct CannedReply {
  int status = 200;
  std::string body = "{}";
  bool silent = false;  // accept and read, never answer (for timeouts)
};

// A port on which nothing listens right now.
inline int unusedPort() {
  // With port 0 the kernel picks a free port; the socket is closed without ever listening.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class LoopbackHttpServer {
 public:
  using Handler = std::function<CannedReply(const ReceivedRequest&)>;

  explicit LoopbackHttpServer(Handler handler, int port = 0) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
      ::close(fd_);
      throw std::runtime_error("test server cannot listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttpServer() {
    // When idle, the thread sees the flag after at most one poll wait; joining first means nobody
    // uses the sockets closed below.
    stop_ = true;
    thread_.join();
    for (int c : silentClients_) ::close(c);
    ::close(fd_);
  }

  int port() const { return port_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  std::vector<ReceivedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      ReceivedRequest req;
      // A broken or stalled request is dropped: it counts in connections() but not in requests().
      if (!readRequest(client, req)) {
        ::close(client);
        continue;
      }
      CannedReply reply = handler_(req);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
      }
      if (reply.silent) {
        // Kept open until destruction, since closing would end the client's wait before its
        // timeout.
        silentClients_.push_back(client);
        continue;
      }
      std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n"
                        "Content-Length: " + std::to_string(reply.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + reply.body;
      std::size_t sent = 0;
      // send may take only part of the reply. MSG_NOSIGNAL turns a vanished client into an error
      // in place of SIGPIPE.
      while (sent < out.size()) {
        ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::shutdown(client, SHUT_WR);
      ::close(client);
    }
  }

  bool readRequest(int client, ReceivedRequest& req) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t need = 0;
    for (;;) {
      pollfd p{client, POLLIN, 0};
      // The 2000 ms limit applies to each wait for more bytes, not to the whole request.
      if (::poll(&p, 1, 2000) <= 0) return false;
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return false;
      data.append(buf, static_cast<std::size_t>(n));
      if (headerEnd == std::string::npos) {
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd == std::string::npos) continue;
        std::size_t lineEnd = data.find("\r\n");
        std::string line = data.substr(0, lineEnd);
        req.method = line.substr(0, line.find(' '));
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so 6 - 3 - 1 = 2 characters give "/a".
        req.target = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
        req.headerBlock = data.substr(lineEnd + 2, headerEnd - lineEnd - 2);
        std::string length = req.header("Content-Length");
        need = length.empty() ? 0 : std::stoul(length);
      }
      // With headerEnd at 60 and a body of 5, the request is complete at 60 + 4 + 5 = 69 bytes;
      // the 4 is the blank-line mark.
      if (data.size() >= headerEnd + 4 + need) {
        req.body = data.substr(headerEnd + 4, need);
        return true;
      }
    }
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  // Filled by the server thread and read by the destructor after the join, so it needs no lock.
  std::vector<int> silentClients_;
  std::thread thread_;
};

}  // namespace platform::test
