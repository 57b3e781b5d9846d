#pragma once
// WebSocket client ("ws://host[:port]/path"). The connection's I/O runs on a thread of its own;
// everything it produces (open, each incoming message, send completions, error, close) is queued
// and handed to the handlers only inside pump(), which the owner's frame loop calls once per
// frame. Handlers therefore run on the main loop, in the order the events happened, and may call
// send() or close() themselves.
//
// A connection ends with exactly one onClose; when it ended by a failure (refused, handshake
// failed, connection lost) an onError comes first. Sends are written one at a time in the order
// given; a send on a connection that is not open completes with ok = false. close() is
// asynchronous; waitClosed() blocks until the connection is down (for the screen's destruction
// and the application's exit). The destructor closes and waits briefly; it calls no handler.
// One client serves one connection: a closed client is not reconnected.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct WebSocketMessage {
  bool binary = false;
  std::string data;  // the frame's bytes (UTF-8 text for a text frame)
};

class WebSocketClient {
 public:
  enum class State { Idle, Connecting, Open, Closing, Closed };
  using SendCallback = std::function<void(bool ok, const std::string& error)>;

  std::function<void()> onOpen;
  std::function<void(const WebSocketMessage&)> onMessage;
  std::function<void(const std::string& error)> onError;
  // code and reason of the close frame (1005 / empty when none was received, 1006 when the
  // connection was lost without one).
  std::function<void(int code, const std::string& reason)> onClose;

  WebSocketClient();
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Adds a header to the upgrade request (e.g. the game server's "Token" and "Authorization",
  // which bind the roulette socket to the signed-in player). Only before connect().
  void setHeader(std::string name, std::string value);
  // Starts connecting; returns at once. An address that is not "ws://..." gives onError and
  // onClose at the next pump(). Only the first call on a client does anything.
  void connect(std::string url);
  void sendText(std::string text, SendCallback done = {});
  void sendBinary(std::string bytes, SendCallback done = {});
  // Sends a normal close frame when open, or abandons a connection attempt. Does nothing once
  // closing or closed.
  void close();

  // Runs the handlers of every event queued so far; returns how many ran.
  std::size_t pump();
  // Events waiting for the next pump().
  std::size_t queuedEvents() const;
  State state() const;
  bool isOpen() const { return state() == State::Open; }
  // Waits until the connection is down (its close event is queued); true when it is.
  bool waitClosed(std::chrono::milliseconds timeout) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
