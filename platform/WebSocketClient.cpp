// Beast stays in this file: its headers cost a lot to compile.
#include <utility>  // before asio: g++ 12 needs std::exchange declared first
#include <vector>

#include "platform/WebSocketClient.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace platform {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct ParsedUrl {
  std::string host, port, target;
};

std::optional<ParsedUrl> parseWsUrl(std::string_view url) {
  constexpr std::string_view scheme = "ws://";
  if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
  url.remove_prefix(scheme.size());
  std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  ParsedUrl out;
  out.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) {
    out.host = std::string(authority);
    out.port = "80";
  } else {
    out.host = std::string(authority.substr(0, colon));
    out.port = std::string(authority.substr(colon + 1));
    if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
  }
  if (out.host.empty()) return std::nullopt;
  return out;
}

struct OpenEvent {};
struct ErrorEvent {
  std::string error;
};
struct CloseEvent {
  int code;
  std::string reason;
};
// Carries its own callback because each send has one, while the other events go to the handlers
// set on the client.
struct SendDoneEvent {
  WebSocketClient::SendCallback done;
  bool ok;
  std::string error;
};
using Event = std::variant<OpenEvent, WebSocketMessage, ErrorEvent, CloseEvent, SendDoneEvent>;

}  // namespace

// Runs the connection on one I/O thread. The completion handlers and the work posted by send() and
// requestClose() all execute inside io.run(), so the write queue and its flags need no lock.
// Results travel back through events, which pump() empties on the caller's thread.
struct WebSocketClient::Impl {
  // A close frame shares the queue with messages, so it keeps its place behind those accepted
  // earlier.
  struct Outgoing {
    bool binary = false;
    bool isClose = false;
    std::string data;
    SendCallback done;
  };

  // Declared before the resolver and the stream so that it is destroyed after them, as both use
  // it.
  asio::io_context io;
  // Keeps the I/O thread alive for the client's whole life, so a post() is never lost.
  asio::executor_work_guard<asio::io_context::executor_type> keepAlive = asio::make_work_guard(io);
  tcp::resolver resolver{io};
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer readBuffer;
  ParsedUrl url;
  std::vector<std::pair<std::string, std::string>> headers;  // added to the upgrade request
  std::thread thread;

  // Touched by the I/O thread only.
  std::deque<Outgoing> writes;
  // True while an asynchronous write or close is under way.
  bool writing = false;
  bool closeRequested = false;
  bool finished = false;

  // Guards events and state, which both threads use.
  mutable std::mutex mutex;
  mutable std::condition_variable closedCv;
  std::deque<Event> events;
  State state = State::Idle;

  void setState(State s) {
    std::lock_guard lock(mutex);
    state = s;
    if (s == State::Closed) closedCv.notify_all();
  }
  State getState() const {
    std::lock_guard lock(mutex);
    return state;
  }
  // Also called on the caller's thread, when a send or connect is refused at once.
  void push(Event e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
  }

  // Ends the connection once: queues the error (if any) and the close event.
  void finish(const beast::error_code& ec, int code, std::string reason) {
    // One lost connection can fail both the pending read and the pending write; the first to
    // arrive ends it and the second returns here.
    if (finished) return;
    finished = true;
    // After close() a cancelled step reports an error too, but that is the end the caller asked
    // for, so onError stays quiet.
    if (ec && !closeRequested) push(ErrorEvent{ec.message()});
    for (auto& w : writes) {
      if (w.done) push(SendDoneEvent{std::move(w.done), false, "connection closed"});
    }
    writes.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    // Queued before the state changes, so whoever waitClosed() wakes finds the close event already
    // in the queue.
    push(CloseEvent{code, std::move(reason)});
    setState(State::Closed);
  }

  // Runs on the caller's thread before the I/O thread exists. The state leaves Idle at once, so a
  // second connect() is ignored.
  void start() {
    setState(State::Connecting);
    Impl* self = this;
    resolver.async_resolve(url.host, url.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
      if (ec) return self->finish(ec, 1006, {});
      // The lookup may have completed just before the cancel, leaving nothing to cancel; the flag
      // catches that case.
      if (self->closeRequested) return self->finish({}, 1006, {});
      // The ten seconds cover the TCP connect and not the name lookup; onConnect() lifts the
      // limit.
      beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(10));
      beast::get_lowest_layer(self->ws).async_connect(
          results, [self](beast::error_code ec2, const tcp::endpoint&) { self->onConnect(ec2); });
    });
  }

  void onConnect(beast::error_code ec) {
    if (ec) return finish(ec, 1006, {});
    if (closeRequested) return finish({}, 1006, {});
    // The TCP stream's own deadline has to be off, because the WebSocket stream applies its own
    // timeouts from here on.
    beast::get_lowest_layer(ws).expires_never();
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    if (!headers.empty()) {
      // Holds a copy of the headers because it is called later, when the upgrade request is built.
      // set() replaces a field of the same name, so the last value given for a name wins.
      ws.set_option(websocket::stream_base::decorator([h = headers](websocket::request_type& req) {
        for (const auto& [name, value] : h) req.set(name, value);
      }));
    }
    Impl* self = this;
    ws.async_handshake(url.host + ":" + url.port, url.target, [self](beast::error_code ec2) {
      if (ec2) return self->finish(ec2, 1006, {});
      // No OpenEvent is queued on this path, so a caller that closed early gets onClose without
      // onOpen.
      if (self->closeRequested) {
        // Closed while the handshake ran: say goodbye properly.
        self->setState(State::Open);
        self->writes.push_front({false, true, {}, {}});
        self->setState(State::Closing);
        self->pumpWrites();
        self->read();
        return;
      }
      self->setState(State::Open);
      // Queued before the first read starts, so onOpen comes ahead of any onMessage.
      self->push(OpenEvent{});
      self->read();
      self->pumpWrites();
    });
  }

  // Keeps one read pending: the handler queues the message and calls read() again, until an error
  // ends the chain. Beast also handles incoming pings and close frames while a read is pending.
  void read() {
    Impl* self = this;
    ws.async_read(readBuffer, [self](beast::error_code ec, std::size_t) {
      if (ec) {
        if (ec == websocket::error::closed || self->closeRequested) {
          // A close handshake took place (ours or the server's): report the server's frame.
          const auto& r = self->ws.reason();
          // A close frame without a status code is reported as 1005.
          int code = r.code == websocket::close_code::none ? 1005 : static_cast<int>(r.code);
          return self->finish({}, code, std::string(r.reason.data(), r.reason.size()));
        }
        return self->finish(ec, 1006, {});
      }
      WebSocketMessage m;
      m.binary = self->ws.got_binary();
      m.data = beast::buffers_to_string(self->readBuffer.data());
      // Without this the next message would be appended to the one just copied out.
      self->readBuffer.consume(self->readBuffer.size());
      self->push(std::move(m));
      self->read();
    });
  }

  // One write at a time (a close frame counts as a write).
  void pumpWrites() {
    // The handler of a finished message write calls pumpWrites() again, so messages that arrive
    // meanwhile just wait in the queue.
    if (writing || writes.empty() || finished) return;
    if (getState() != State::Open && getState() != State::Closing) return;
    writing = true;
    Impl* self = this;
    // The entry stays in the deque during the write because the buffer points into its data; a
    // push_back() does not move it.
    Outgoing& w = writes.front();
    if (w.isClose) {
      ws.async_close(websocket::close_code::normal, [self](beast::error_code ec) {
        self->writing = false;
        self->writes.pop_front();
        if (ec) self->finish(ec, 1006, {});
        // Otherwise the pending read ends with error::closed and finishes the connection.
      });
      return;
    }
    // The frame type is a setting of the stream, so it is set anew before each message.
    ws.binary(w.binary);
    ws.async_write(asio::buffer(w.data), [self](beast::error_code ec, std::size_t) {
      self->writing = false;
      if (self->writes.empty()) return;  // already failed by finish()
      Outgoing done = std::move(self->writes.front());
      self->writes.pop_front();
      // ok = true means the message was written to the connection, not that the peer has handled
      // it.
      if (done.done) self->push(SendDoneEvent{std::move(done.done), !ec, ec ? ec.message() : ""});
      // Comes after the callback was queued: finish() fails what is still in writes, and this
      // entry has already left it.
      if (ec) return self->finish(ec, 1006, {});
      self->pumpWrites();
    });
  }

  void send(Outgoing out) {
    // Without an I/O thread a posted handler would not run, so the refusal is queued directly.
    if (!thread.joinable()) {  // never connected
      if (out.done) push(SendDoneEvent{std::move(out.done), false, "connection is not open"});
      return;
    }
    Impl* self = this;
    asio::post(io, [self, out = std::move(out)]() mutable {
      // Checked on the I/O thread because the state may change between the call and this point. A
      // send made while still connecting is refused, not kept for later.
      State s = self->getState();
      if (s != State::Open || self->closeRequested) {
        if (out.done) self->push(SendDoneEvent{std::move(out.done), false, "connection is not open"});
        return;
      }
      self->writes.push_back(std::move(out));
      self->pumpWrites();
    });
  }

  void requestClose() {
    Impl* self = this;
    asio::post(io, [self] {
      if (self->closeRequested || self->finished) return;
      self->closeRequested = true;
      if (self->getState() == State::Open) {
        self->setState(State::Closing);
        // Placed at the back, so with two texts waiting the order is text, text, close. New sends
        // are refused from now on because closeRequested is set.
        self->writes.push_back({false, true, {}, {}});
        self->pumpWrites();
      } else {
        // Still connecting: the pending step sees closeRequested (or is cancelled) and finishes.
        self->resolver.cancel();
        beast::get_lowest_layer(self->ws).cancel();
      }
    });
  }
};

WebSocketClient::WebSocketClient() : impl_(std::make_unique<Impl>()) {}

WebSocketClient::~WebSocketClient() {
  if (impl_->thread.joinable()) {
    close();
    // Gives the closing handshake up to one second; a peer that does not answer cannot hold up the
    // destructor longer, as the loop is then stopped.
    waitClosed(std::chrono::milliseconds(1000));
    // Handlers capture the Impl by plain pointer: stop and join before it goes away.
    impl_->keepAlive.reset();
    impl_->io.stop();
    impl_->thread.join();
  }
}

void WebSocketClient::setHeader(std::string name, std::string value) {
  // After connect() the I/O thread reads the headers without a lock, so later changes are ignored.
  if (impl_->getState() != State::Idle) return;
  impl_->headers.emplace_back(std::move(name), std::move(value));
}

void WebSocketClient::connect(std::string url) {
  if (impl_->getState() != State::Idle) return;
  auto parsed = parseWsUrl(url);
  if (!parsed) {
    // A bad address is reported through the queue as well, so the handlers run in pump() and not
    // inside connect().
    impl_->push(ErrorEvent{"not a ws:// address: " + url});
    impl_->push(CloseEvent{1006, {}});
    impl_->setState(State::Closed);
    return;
  }
  impl_->url = std::move(*parsed);
  impl_->start();
  // Started last, so the thread sees the address, headers and first pending step already in place.
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

void WebSocketClient::sendText(std::string text, SendCallback done) {
  impl_->send({false, false, std::move(text), std::move(done)});
}

void WebSocketClient::sendBinary(std::string bytes, SendCallback done) {
  impl_->send({true, false, std::move(bytes), std::move(done)});
}

void WebSocketClient::close() {
  State s = impl_->getState();
  // No thread exists yet to do the work, so the close is completed here. The state becomes Closed,
  // and a later connect() does nothing.
  if (s == State::Idle) {
    impl_->push(CloseEvent{1005, {}});
    impl_->setState(State::Closed);
    return;
  }
  if (s == State::Closed || !impl_->thread.joinable()) return;
  impl_->requestClose();
}

std::size_t WebSocketClient::pump() {
  std::deque<Event> ready;
  {
    std::lock_guard lock(impl_->mutex);
    // Takes the whole queue and then runs the handlers without the lock, so a handler may call
    // send or close(), which lock the same mutex. Events queued meanwhile wait for the next
    // pump().
    ready.swap(impl_->events);
  }
  for (auto& e : ready) {
    std::visit(
        [this](auto& ev) {
          using T = std::decay_t<decltype(ev)>;
          if constexpr (std::is_same_v<T, OpenEvent>) {
            if (onOpen) onOpen();
          } else if constexpr (std::is_same_v<T, WebSocketMessage>) {
            if (onMessage) onMessage(ev);
          } else if constexpr (std::is_same_v<T, ErrorEvent>) {
            if (onError) onError(ev.error);
          } else if constexpr (std::is_same_v<T, CloseEvent>) {
            if (onClose) onClose(ev.code, ev.reason);
          } else {
            if (ev.done) ev.done(ev.ok, ev.error);
          }
        },
        e);
  }
  // Counts the events taken, including those for which no handler was set.
  return ready.size();
}

std::size_t WebSocketClient::queuedEvents() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->events.size();
}

WebSocketClient::State WebSocketClient::state() const { return impl_->getState(); }

// Runs no handlers: after true, onClose still needs a pump(). Returns at once when already closed,
// and false when the timeout passes, which is also what an unconnected client gets.
bool WebSocketClient::waitClosed(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->closedCv.wait_for(lock, timeout, [&] { return impl_->state == State::Closed; });
}

}  // namespace platform
