// A loopback relay between the client and the server that can hold back or swallow the server's
// answers to one endpoint, to stage what a real network does to a spin report: the server books
// it and the answer is held up, or never arrives (the connection drops after the booking).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slotit {

class ReplyGate {
 public:
  enum class Mode { Pass, Hold, Drop };

  ReplyGate(int serverPort, std::string path) : serverPort_(serverPort), path_(std::move(path)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listen_, 16);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~ReplyGate() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    acceptor_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : relays_) t.join();
  }

  int port() const { return port_; }
  // What happens to the next answers to the path: passed on, held until release(), or swallowed
  // with the client's connection closed. Hold and Drop apply to one answer, then Pass again.
  void setMode(Mode m) { mode_ = m; }
  void release() { released_ = true; }
  // Answers to the path the server has sent (whatever became of them).
  int answered() const { return answered_; }
  int held() const { return held_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      relays_.emplace_back([this, client] { relay(client); });
    }
  }

  void relay(int client) {
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
    if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(server);
      ::close(client);  // nothing listens: the client sees its connection refused or reset
      return;
    }
    bool gated = false;  // the request under way on this connection is to the path
    std::string heldAnswer;
    Mode gate = Mode::Pass;
    char buf[16384];
    while (!stop_) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(fds, 2, 20) < 0) break;
      if (gate == Mode::Hold && released_) {
        ::send(client, heldAnswer.data(), heldAnswer.size(), MSG_NOSIGNAL);
        heldAnswer.clear();
        gate = Mode::Pass;
        released_ = false;
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        const auto n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        const std::string chunk(buf, static_cast<std::size_t>(n));
        if (chunk.find("POST /api/" + path_) != std::string::npos) gated = true;
        ::send(server, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL);
      }
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        const auto n = ::recv(server, buf, sizeof buf, 0);
        if (n <= 0) {
          // The server went away; an answer held up still reaches the client when released.
          while (gate == Mode::Hold && !released_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          if (gate == Mode::Hold) {
            ::send(client, heldAnswer.data(), heldAnswer.size(), MSG_NOSIGNAL);
            released_ = false;
          }
          break;
        }
        if (gated) {
          gated = false;
          ++answered_;
          gate = mode_.exchange(Mode::Pass);
          if (gate == Mode::Drop) break;  // booked, and the answer never arrives
          if (gate == Mode::Hold) ++held_;
        }
        if (gate == Mode::Hold)
          heldAnswer.append(buf, static_cast<std::size_t>(n));
        else
          ::send(client, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL);
      }
    }
    ::close(server);
    ::close(client);
  }

  int serverPort_;
  std::string path_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Mode> mode_{Mode::Pass};
  std::atomic<bool> released_{false};
  std::atomic<int> answered_{0};
  std::atomic<int> held_{0};
  std::mutex mutex_;
  std::vector<std::thread> relays_;
  std::thread acceptor_;
};

}  // namespace slotit
