#pragma once
// The WebSocket connection a screen holds: the interface of platform::WebSocketClient (the real
// connection) and platform::ScriptedWebSocket (a scripted peer for tests).
//
// Everything a connection produces (open, each incoming message, send completions, error,
// close) is queued and handed to the handlers only inside pump(), which the owner's frame loop
// calls once per frame, in the order the events happened. A connection ends with exactly one
// onClose, preceded by onError when it ended by a failure. A send on a connection that is not
// open completes with ok = false. One object serves one connection: a closed one is not reopened.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct WebSocketMessage {
  bool binary = false;
  std::string data;  // the frame's bytes (UTF-8 text for a text frame)
};

class WebSocket {
 public:
  enum class State { Idle, Connecting, Open, Closing, Closed };
  using SendCallback = std::function<void(bool ok, const std::string& error)>;

  std::function<void()> onOpen;
  std::function<void(const WebSocketMessage&)> onMessage;
  std::function<void(const std::string& error)> onError;
  // code and reason of the close frame (1005 / empty when none was received, 1006 when the
  // connection was lost without one).
  std::function<void(int code, const std::string& reason)> onClose;

  virtual ~WebSocket();

  // Adds a header to the upgrade request (e.g. the game server's "Token" and "Authorization",
  // which bind the roulette socket to the signed-in player). Only before connect().
  virtual void setHeader(std::string name, std::string value) = 0;
  virtual void connect(std::string url) = 0;
  virtual void sendText(std::string text, SendCallback done = {}) = 0;
  virtual void sendBinary(std::string bytes, SendCallback done = {}) = 0;
  virtual void close() = 0;
  // Runs the handlers of every event queued so far; returns how many ran.
  virtual std::size_t pump() = 0;
  // Events waiting for the next pump().
  virtual std::size_t queuedEvents() const = 0;
  virtual State state() const = 0;
  bool isOpen() const { return state() == State::Open; }
  // Waits until the connection is down (its close event is queued); true when it is.
  virtual bool waitClosed(std::chrono::milliseconds timeout) const = 0;
};

}  // namespace platform
