// The Beast side of the roulette table: the socket sessions, their write queues, the upgrade
// checks, and the clock thread that steps the table.
#include <utility>  // before asio: g++ 12 + C++20 need std::exchange declared first

#include "server/roulette/RouletteService.hpp"

#include "server/AuthKey.hpp"
#include "server/WebSocketHandoff.hpp"

#include <spdlog/spdlog.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace orvanta::server::roulette {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Clock = RouletteTable::Clock;

namespace {
constexpr std::size_t kMaxFrameBytes = 64 * 1024;
constexpr std::size_t kMaxQueued = 256;
}  // namespace

class RouletteSession;

struct RouletteService::Impl final : RouletteSink {
  Impl(GameServer& g, RouletteSettings s, std::unique_ptr<NumberSource> n)
      : game(g), settings(s), numbers(std::move(n)), store(g.database(), g.store()) {}

  GameServer& game;
  RouletteSettings settings;
  std::unique_ptr<NumberSource> numbers;
  RouletteStore store;
  RouletteStore::Recovery recovery;
  std::optional<RouletteTable> table;
  // Several server processes on one database run one table: the process holding the lease
  // keeps the round clock; the others refuse sockets and take over when it goes.
  std::unique_ptr<Lease> lease;
  std::atomic<bool> leading{false};
  bool lead();

  std::mutex sessionsMutex;
  std::unordered_map<ConnectionId, std::weak_ptr<RouletteSession>> sessions;
  std::atomic<ConnectionId> nextId{1};
  std::atomic<bool> stopping{false};

  // The table's own thread: phase changes, and every join, leave and bet in arrival order, so
  // the I/O threads never wait for a booking (bets are booked one after another anyway).
  std::thread clock;
  std::mutex clockMutex;
  std::condition_variable wake;
  bool clockStop = false;
  std::deque<std::function<void()>> jobs;

  void post(std::function<void()> job) {
    {
      std::lock_guard lock(clockMutex);
      if (clockStop) return;
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void toAll(const SharedText& text) override;
  void toOne(ConnectionId connection, const SharedText& text) override;
  bool take(WebSocketHandoff& handoff, const std::shared_ptr<Impl>& self);
  void forget(ConnectionId id) {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(id);
  }
  void closeAll();
};

class RouletteSession : public std::enable_shared_from_this<RouletteSession> {
 public:
  RouletteSession(beast::tcp_stream&& stream, std::shared_ptr<RouletteService::Impl> owner, ConnectionId id,
                  std::int64_t userId)
      : ws_(std::move(stream)), owner_(std::move(owner)), id_(id), userId_(userId) {}

  void run(http::request<http::string_body> request) {
    request_ = std::move(request);
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "orvanta-server"); }));
    ws_.read_message_max(kMaxFrameBytes);
    ws_.async_accept(request_, beast::bind_front_handler(&RouletteSession::onAccept, shared_from_this()));
  }

  // Queues one message; safe from any thread.
  void send(const SharedText& text) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), text] {
      if (!self->open_ || self->closing_) return;
      if (self->queue_.size() >= kMaxQueued) {
        spdlog::warn("roulette connection {} (player {}) is too far behind, closing it", self->id_, self->userId_);
        self->abort();
        return;
      }
      self->queue_.push_back(text);
      if (self->queue_.size() == 1) self->writeNext();
    });
  }

  // Closes the connection with a close frame once the queue is written (at server stop).
  void stop() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      self->closing_ = true;
      if (!self->open_) {
        self->abort();
      } else if (self->queue_.empty()) {
        self->closeNow();
      }
    });
  }

 private:
  void onAccept(beast::error_code ec) {
    if (ec) {
      finish();
      return;
    }
    open_ = true;
    owner_->post([owner = owner_, id = id_, user = userId_] { owner->table->join(id, user, Clock::now()); });
    doRead();
  }

  void doRead() {
    ws_.async_read(buffer_, beast::bind_front_handler(&RouletteSession::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (ec) {
      finish();
      return;
    }
    std::string frame = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    owner_->post([owner = owner_, id = id_, frame = std::move(frame)] { owner->table->receive(id, frame, Clock::now()); });
    doRead();
  }

  void writeNext() {
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_.front()),
                    beast::bind_front_handler(&RouletteSession::onWrite, shared_from_this()));
  }

  void onWrite(beast::error_code ec, std::size_t) {
    if (ec) {
      queue_.clear();
      abort();
      return;
    }
    queue_.pop_front();
    if (!queue_.empty())
      writeNext();
    else if (closing_)
      closeNow();
  }

  void closeNow() {
    if (closeSent_) return;
    closeSent_ = true;
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(1);
    t.idle_timeout = websocket::stream_base::none();
    ws_.set_option(t);
    ws_.async_close(websocket::close_code::going_away, [self = shared_from_this()](beast::error_code) {});
  }

  void abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  // The connection is over: the player leaves the table (bets already booked stay booked).
  void finish() {
    if (finished_) return;
    finished_ = true;
    open_ = false;
    owner_->post([owner = owner_, id = id_] { owner->table->leave(id, Clock::now()); });
    owner_->forget(id_);
  }

  websocket::stream<beast::tcp_stream> ws_;
  std::shared_ptr<RouletteService::Impl> owner_;
  ConnectionId id_;
  std::int64_t userId_;
  http::request<http::string_body> request_;
  beast::flat_buffer buffer_;
  std::deque<SharedText> queue_;
  bool open_ = false;
  bool closing_ = false;
  bool closeSent_ = false;
  bool finished_ = false;
};

// An upgrade refused before it became a WebSocket: one HTTP answer, then the connection closes.
class Refusal : public std::enable_shared_from_this<Refusal> {
 public:
  Refusal(beast::tcp_stream&& stream, unsigned version, int status) : stream_(std::move(stream)) {
    res_.version(version);
    res_.result(static_cast<http::status>(status));
    res_.set(http::field::server, "orvanta-server");
    res_.set(http::field::content_type, "application/json");
    res_.body() = "{\"status\":\"" + std::to_string(status) + "\"}";
    res_.keep_alive(false);
    res_.prepare_payload();
  }
  void run() {
    stream_.expires_after(std::chrono::seconds(5));
    http::async_write(stream_, res_, [self = shared_from_this()](beast::error_code, std::size_t) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    });
  }

 private:
  beast::tcp_stream stream_;
  http::response<http::string_body> res_;
};

void RouletteService::Impl::toAll(const SharedText& text) {
  std::lock_guard lock(sessionsMutex);
  for (auto& [id, weak] : sessions)
    if (auto s = weak.lock()) s->send(text);
}

void RouletteService::Impl::toOne(ConnectionId connection, const SharedText& text) {
  std::lock_guard lock(sessionsMutex);
  if (auto it = sessions.find(connection); it != sessions.end())
    if (auto s = it->second.lock()) s->send(text);
}

bool RouletteService::Impl::take(WebSocketHandoff& handoff, const std::shared_ptr<Impl>& self) {
  auto& req = handoff.request;
  std::string_view target(req.target().data(), req.target().size());
  if (auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
  if (target != kRoulettePath || stopping) return false;
  if (!leading) {
    std::make_shared<Refusal>(std::move(handoff.stream), req.version(), 503)->run();
    return true;
  }

  std::string token, authorization;
  if (auto it = req.find("Token"); it != req.end()) token = std::string(it->value());
  if (auto it = req.find(http::field::authorization); it != req.end()) authorization = std::string(it->value());
  int refusal = 0;
  std::optional<std::int64_t> userId;
  if (!isAuthorised(game.config().keys, token, authorization)) {
    refusal = 401;
  } else {
    try {
      userId = game.database().transaction([&] { return game.store().accountOfDevice(token); });
      if (!userId) refusal = 403;
    } catch (const std::exception& e) {
      spdlog::error("roulette upgrade: {}", e.what());
      refusal = 500;
    }
  }
  if (refusal) {
    std::make_shared<Refusal>(std::move(handoff.stream), req.version(), refusal)->run();
    return true;
  }
  // Round messages are small and come in bursts: no Nagle delay waiting for the peer's ACK.
  beast::error_code ignored;
  handoff.stream.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
  const ConnectionId id = nextId++;
  auto session = std::make_shared<RouletteSession>(std::move(handoff.stream), self, id, *userId);
  {
    std::lock_guard lock(sessionsMutex);
    sessions.emplace(id, session);
  }
  session->run(std::move(req));
  return true;
}

void RouletteService::Impl::closeAll() {
  std::vector<std::shared_ptr<RouletteSession>> live;
  {
    std::lock_guard lock(sessionsMutex);
    for (auto& [id, weak] : sessions)
      if (auto s = weak.lock()) live.push_back(std::move(s));
  }
  for (auto& s : live) s->stop();
}

// The lease of the round clock (any fixed number shared by the server processes).
constexpr std::int64_t kTableLease = 0x4f52564e5254LL;

bool RouletteService::Impl::lead() {
  lease = game.database().tryLease(kTableLease);
  if (!lease) return false;
  // Rounds a stopped holder left open are closed by the new one, once.
  recovery = store.recover();
  if (recovery.paid || recovery.refunded)
    spdlog::info("roulette: {} open round(s) paid by their drawn number, {} refunded", recovery.paid,
                 recovery.refunded);
  table.emplace(settings, store, *numbers, *this, Clock::now());
  leading = true;
  return true;
}

RouletteService::RouletteService(GameServer& game, RouletteSettings settings, std::unique_ptr<NumberSource> numbers) {
  if (!numbers) numbers = std::make_unique<CryptoNumberSource>();
  impl_ = std::make_shared<Impl>(game, settings, std::move(numbers));
  if (!impl_->lead())
    spdlog::info("roulette: the table runs in another server process on this database; this one takes over "
                 "when that one stops");
}

RouletteService::~RouletteService() { stop(); }

UpgradeHandler RouletteService::upgradeHandler() {
  std::weak_ptr<Impl> weak = impl_;
  UpgradeHandler h;
  h.take = [weak](WebSocketHandoff& handoff) {
    auto self = weak.lock();
    return self && self->take(handoff, self);
  };
  h.stop = [weak] {
    if (auto self = weak.lock()) {
      self->stopping = true;
      self->closeAll();
    }
  };
  return h;
}

void RouletteService::start() {
  auto& d = *impl_;
  if (d.clock.joinable()) return;
  d.clock = std::thread([&d] {
    std::unique_lock lock(d.clockMutex);
    while (!d.leading && !d.clockStop) {
      // Another process holds the clock: ask again every second.
      d.wake.wait_for(lock, std::chrono::seconds(1), [&d] { return d.clockStop; });
      if (d.clockStop) break;
      try {
        if (d.lead()) spdlog::info("roulette: this process now runs the table");
      } catch (const std::exception& e) {
        spdlog::error("roulette: {}", e.what());
      }
    }
    while (!d.clockStop) {
      while (!d.jobs.empty() && !d.clockStop) {
        auto job = std::move(d.jobs.front());
        d.jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
      }
      lock.unlock();
      const auto now = Clock::now();
      const auto next = std::min(d.table->advance(now), now + kPlayersInterval);
      lock.lock();
      d.wake.wait_until(lock, next, [&d] { return d.clockStop || !d.jobs.empty(); });
    }
    d.jobs.clear();
  });
}

void RouletteService::stop() {
  auto& d = *impl_;
  d.stopping = true;
  {
    std::lock_guard lock(d.clockMutex);
    d.clockStop = true;
  }
  d.wake.notify_all();
  if (d.clock.joinable()) d.clock.join();
  d.closeAll();
}

RouletteStore::Recovery RouletteService::recovery() const { return impl_->recovery; }

RouletteTable::Snapshot RouletteService::snapshot() const {
  return impl_->leading ? impl_->table->snapshot() : RouletteTable::Snapshot{};
}

}  // namespace orvanta::server::roulette
