#pragma once
// WebSocket for tests: no network. The test plays the server: it accepts the connection, pushes
// messages, drops the connection or closes it, and reads what the client sent. Every event is
// queued and delivered in pump(), as the real client does, so a screen sees the same order.
//
// Sends on an open connection are recorded at once and complete (ok) at the next pump(), unless
// holdSends(true): then they wait until releaseSends(), as on a slow link. A send while not open
// completes with ok = false and is not recorded.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/WebSocket.hpp"

namespace platform {

class ScriptedWebSocket final : public WebSocket {
 public:
  // ---- the server's side ----
  // Completes the handshake: state Open at once, onOpen at the next pump().
  void accept();
  void pushText(std::string text);
  void pushBinary(std::string bytes);
  // The connection is lost: onError(error), then onClose(1006).
  void drop(std::string error = "connection lost");
  // The server closes with a close frame.
  void serverClose(int code = 1000, std::string reason = {});
  void holdSends(bool hold) { holdSends_ = hold; }
  void releaseSends();

  const std::string& url() const { return url_; }
  // Headers of the upgrade request, in the order they were set.
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
  const std::vector<WebSocketMessage>& sent() const { return sent_; }
  int connectCalls() const { return connectCalls_; }
  int closeCalls() const { return closeCalls_; }

  // ---- the client's side ----
  void setHeader(std::string name, std::string value) override;
  void connect(std::string url) override;
  void sendText(std::string text, SendCallback done = {}) override;
  void sendBinary(std::string bytes, SendCallback done = {}) override;
  void close() override;
  std::size_t pump() override;
  std::size_t queuedEvents() const override { return events_.size(); }
  State state() const override { return state_; }
  bool waitClosed(std::chrono::milliseconds) const override { return state_ == State::Closed; }

 private:
  struct Event {
    enum class Kind { Open, Message, Error, Close, SendDone } kind;
    WebSocketMessage message;
    std::string text;
    int code = 0;
    bool ok = false;
    SendCallback done;
  };
  void send(bool binary, std::string data, SendCallback done);
  void finish(int code, std::string reason);

  State state_ = State::Idle;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::deque<Event> events_;
  std::vector<WebSocketMessage> sent_;
  std::vector<SendCallback> held_;
  bool holdSends_ = false;
  int connectCalls_ = 0;
  int closeCalls_ = 0;
};

}  // namespace platform
