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
#include <memory>

#include "platform/WebSocket.hpp"

namespace platform {

class WebSocketClient final : public WebSocket {
 public:
  WebSocketClient();
  ~WebSocketClient() override;
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Adds a header to the upgrade request (e.g. the game server's "Token" and "Authorization",
  // which bind the roulette socket to the signed-in player). Only before connect().
  void setHeader(std::string name, std::string value) override;
  // Starts connecting; returns at once. An address that is not "ws://..." gives onError and
  // onClose at the next pump(). Only the first call on a client does anything.
  void connect(std::string url) override;
  void sendText(std::string text, SendCallback done = {}) override;
  void sendBinary(std::string bytes, SendCallback done = {}) override;
  // Sends a normal close frame when open, or abandons a connection attempt. Does nothing once
  // closing or closed.
  void close() override;

  std::size_t pump() override;
  std::size_t queuedEvents() const override;
  State state() const override;
  bool waitClosed(std::chrono::milliseconds timeout) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
