/*
 * Simulates a connection as a one-way state machine: transitions happen at once, while their
 * callbacks wait in one event queue until pump(). Calls from the server's side and the client's
 * side append to the same queue, so callbacks keep the order of the calls. state() can therefore
 * be Closed while earlier messages are still undelivered. An instance serves one connection, as
 * nothing returns it to Idle.
 */
#include "platform/ScriptedWebSocket.hpp"

#include <utility>

namespace platform {

WebSocket::~WebSocket() = default;

// Ignored once connect() has taken effect, since the headers belong to the upgrade request.
void ScriptedWebSocket::setHeader(std::string name, std::string value) {
  if (state_ != State::Idle) return;
  headers_.emplace_back(std::move(name), std::move(value));
}

void ScriptedWebSocket::connect(std::string url) {
  // Counted before the state test, so repeated calls without effect still show.
  ++connectCalls_;
  if (state_ != State::Idle) return;
  url_ = std::move(url);
  state_ = State::Connecting;
}

void ScriptedWebSocket::accept() {
  if (state_ != State::Connecting) return;
  state_ = State::Open;
  events_.push_back({Event::Kind::Open, {}, {}, 0, false, {}});
}

void ScriptedWebSocket::pushText(std::string text) {
  if (state_ != State::Open) return;
  events_.push_back({Event::Kind::Message, {false, std::move(text)}, {}, 0, false, {}});
}

void ScriptedWebSocket::pushBinary(std::string bytes) {
  if (state_ != State::Open) return;
  events_.push_back({Event::Kind::Message, {true, std::move(bytes)}, {}, 0, false, {}});
}

// Held sends fail before the close is reported: drop() with two of them queues Error, SendDone,
// SendDone, Close.
void ScriptedWebSocket::finish(int code, std::string reason) {
  state_ = State::Closed;
  // Sends still in flight fail with the connection.
  for (SendCallback& done : held_)
    events_.push_back({Event::Kind::SendDone, {}, "connection closed", 0, false, std::move(done)});
  held_.clear();
  events_.push_back({Event::Kind::Close, {}, std::move(reason), code, false, {}});
}

void ScriptedWebSocket::drop(std::string error) {
  if (state_ == State::Closed || state_ == State::Idle) return;
  events_.push_back({Event::Kind::Error, {}, std::move(error), 0, false, {}});
  // 1006 is the WebSocket code for a connection that ended without a close frame.
  finish(1006, {});
}

void ScriptedWebSocket::serverClose(int code, std::string reason) {
  if (state_ != State::Open && state_ != State::Closing) return;
  finish(code, std::move(reason));
}

void ScriptedWebSocket::send(bool binary, std::string data, SendCallback done) {
  if (state_ != State::Open) {
    events_.push_back({Event::Kind::SendDone, {}, "connection is not open", 0, false, std::move(done)});
    return;
  }
  // Recorded before completion, so a held message stays in sent_ even if its callback later
  // reports failure.
  sent_.push_back({binary, std::move(data)});
  if (holdSends_) {
    held_.push_back(std::move(done));
    return;
  }
  events_.push_back({Event::Kind::SendDone, {}, {}, 0, true, std::move(done)});
}

void ScriptedWebSocket::sendText(std::string text, SendCallback done) { send(false, std::move(text), std::move(done)); }

void ScriptedWebSocket::sendBinary(std::string bytes, SendCallback done) {
  send(true, std::move(bytes), std::move(done));
}

// Leaves holdSends_ as it is, so while it is set later sends are held again.
void ScriptedWebSocket::releaseSends() {
  for (SendCallback& done : held_) events_.push_back({Event::Kind::SendDone, {}, {}, 0, true, std::move(done)});
  held_.clear();
}

void ScriptedWebSocket::close() {
  ++closeCalls_;
  // Closing before connect() gives Close without Error, with 1005 for "no status code received".
  // The object cannot connect afterwards.
  if (state_ == State::Idle) {
    state_ = State::Closed;
    events_.push_back({Event::Kind::Close, {}, {}, 1005, false, {}});
    return;
  }
  if (state_ == State::Closed || state_ == State::Closing) return;
  if (state_ == State::Connecting) {
    events_.push_back({Event::Kind::Error, {}, "operation aborted", 0, false, {}});
    finish(1006, {});
    return;
  }
  finish(1000, {});
}

std::size_t ScriptedWebSocket::pump() {
  std::deque<Event> ready;
  // The swap leaves events queued by callbacks for the next pump and keeps the loop's container
  // unchanged. The returned count includes events that had no handler.
  ready.swap(events_);
  for (Event& e : ready) {
    switch (e.kind) {
      case Event::Kind::Open:
        if (onOpen) onOpen();
        break;
      case Event::Kind::Message:
        if (onMessage) onMessage(e.message);
        break;
      case Event::Kind::Error:
        if (onError) onError(e.text);
        break;
      case Event::Kind::Close:
        if (onClose) onClose(e.code, e.text);
        break;
      case Event::Kind::SendDone:
        if (e.done) e.done(e.ok, e.text);
        break;
    }
  }
  return ready.size();
}

}  // namespace platform
