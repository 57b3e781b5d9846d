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
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

namespace orvanta::server::roulette {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = RouletteTable::Clock;

namespace {
constexpr std::size_t kMaxFrameBytes = 64 * 1024;
constexpr std::size_t kMaxQueued = 256;
constexpr auto kSeatsHeartbeat = std::chrono::seconds(5);
}  // namespace

class RouletteSession;

// One I/O thread of the table's sockets with the sessions it serves. Everything a session does
// runs on its shard's thread (the io_context has that one thread), so a broadcast is one job per
// shard that writes to its sessions directly: no strand, lock or allocation per socket.
struct Shard {
  asio::io_context io{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{asio::make_work_guard(io)};
  std::thread thread;
  std::unordered_map<ConnectionId, std::shared_ptr<RouletteSession>> sessions;  // the shard's thread only
};

struct RouletteService::Impl final : RouletteSink, RouletteRelay {
  Impl(GameServer& g, RouletteSettings s, std::unique_ptr<NumberSource> n)
      : game(g), settings(s), numbers(std::move(n)), store(g.database(), g.store()) {
    const int count = std::max(1, settings.ioThreads);
    for (int i = 0; i < count; ++i) shards.push_back(std::make_unique<Shard>());
  }

  GameServer& game;
  RouletteSettings settings;
  std::unique_ptr<NumberSource> numbers;
  RouletteStore store;
  RouletteStore::Recovery recovery;
  std::optional<RouletteTable> table;
  // Several server processes on one database run one table: the process holding the lease
  // keeps the round clock and tells the others each phase change (TableNotice, through the
  // database's notifications); every process serves sockets and books bets, and takes over the
  // clock when the holder goes.
  std::unique_ptr<Lease> lease;
  std::atomic<bool> leading{false};
  bool lead();
  void stepDown(const char* why);
  bool shared = false;  // PostgreSQL: other processes may run the same table
  std::uint64_t processKey = 0;
  std::unique_ptr<Listener> listener;
  struct Seats {
    std::int32_t players = 0;
    Clock::time_point heard;
  };
  std::unordered_map<std::uint64_t, Seats> others;  // the table's thread only
  void notify(const std::string& text);
  void heard(const std::string& text);  // on the table's thread
  void othersChanged(Clock::time_point now);
  void publish(const RoundRecord& round) override { notify(roundNotice(round)); }
  void seatedHere(std::int32_t players) override { notify(playersNotice(processKey, players)); }

  std::vector<std::unique_ptr<Shard>> shards;
  std::mutex shardsMutex;  // new sessions against stop()
  std::atomic<int> live{0};
  std::atomic<ConnectionId> nextId{1};
  std::atomic<bool> stopping{false};
  Shard& shardOf(ConnectionId id) { return *shards[id % shards.size()]; }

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
  void broadcast(const RoundBroadcast& round) override;
  bool take(WebSocketHandoff& handoff);
  void closeAll();
  void stopShards();
};

// One message on a socket's queue: a text, or a round text with the player's entry spliced in,
// written as three pieces of shared buffers (the text up to its closing `}}`, the entry, `}}`).
struct OutFrame {
  SharedText common;
  SharedText own;  // may be null
  std::array<asio::const_buffer, 3> buffers() const {
    const std::string& c = *common;
    if (!own || c.size() < 2) return {asio::buffer(c), asio::const_buffer(), asio::const_buffer()};
    return {asio::buffer(c.data(), c.size() - 2), asio::buffer(*own), asio::buffer(c.data() + c.size() - 2, 2)};
  }
};

class RouletteSession : public std::enable_shared_from_this<RouletteSession> {
 public:
  // `owner` outlives its shards' threads and the sessions they hold.
  RouletteSession(tcp::socket&& socket, RouletteService::Impl& owner, Shard& shard, ConnectionId id,
                  std::int64_t userId, http::request<http::string_body>&& request)
      : ws_(std::move(socket)), owner_(&owner), shard_(shard), id_(id), userId_(userId),
        request_(std::move(request)) {}

  std::int64_t userId() const { return userId_; }

  // On the shard's thread.
  void run() {
    shard_.sessions.emplace(id_, shared_from_this());
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "orvanta-server"); }));
    ws_.read_message_max(kMaxFrameBytes);
    ws_.async_accept(request_, beast::bind_front_handler(&RouletteSession::onAccept, shared_from_this()));
  }

  // Queues one message; on the shard's thread.
  void push(OutFrame frame) {
    if (!open_ || closing_) return;
    if (queue_.size() >= kMaxQueued) {
      spdlog::warn("roulette connection {} (player {}) is too far behind, closing it", id_, userId_);
      abort();
      return;
    }
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) writeNext();
  }

  // Closes the connection with a close frame once the queue is written (at server stop); on the
  // shard's thread.
  void stop() {
    closing_ = true;
    if (!open_) {
      abort();
    } else if (queue_.empty()) {
      closeNow();
    }
  }

 private:
  void onAccept(beast::error_code ec) {
    request_ = {};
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
    ws_.async_write(queue_.front().buffers(), beast::bind_front_handler(&RouletteSession::onWrite, shared_from_this()));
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
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  // The connection is over: the player leaves the table (bets already booked stay booked).
  void finish() {
    if (finished_) return;
    finished_ = true;
    open_ = false;
    owner_->post([owner = owner_, id = id_] { owner->table->leave(id, Clock::now()); });
    --owner_->live;
    shard_.sessions.erase(id_);  // last: may release this session once its handlers are done
  }

  websocket::stream<beast::tcp_stream> ws_;
  RouletteService::Impl* owner_;
  Shard& shard_;
  ConnectionId id_;
  std::int64_t userId_;
  http::request<http::string_body> request_;
  beast::flat_buffer buffer_;
  std::deque<OutFrame> queue_;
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
  for (auto& shard : shards)
    asio::post(shard->io, [&s = *shard, text] {
      for (auto& [id, session] : s.sessions) session->push({text, nullptr});
    });
}

void RouletteService::Impl::toOne(ConnectionId connection, const SharedText& text) {
  Shard& shard = shardOf(connection);
  asio::post(shard.io, [&shard, connection, text] {
    if (auto it = shard.sessions.find(connection); it != shard.sessions.end()) it->second->push({text, nullptr});
  });
}

void RouletteService::Impl::broadcast(const RoundBroadcast& round) {
  for (auto& shard : shards)
    asio::post(shard->io, [&s = *shard, round] {
      for (auto& [id, session] : s.sessions) {
        const SharedText* own = round.ownEntry(session->userId());
        session->push({round.common, own ? *own : nullptr});
      }
    });
}

bool RouletteService::Impl::take(WebSocketHandoff& handoff) {
  auto& req = handoff.request;
  std::string_view target(req.target().data(), req.target().size());
  if (auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
  if (target != kRoulettePath || stopping) return false;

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
  beast::error_code ec;
  handoff.stream.socket().set_option(asio::ip::tcp::no_delay(true), ec);
  const ConnectionId id = nextId++;
  std::lock_guard lock(shardsMutex);
  if (stopping) return false;
  // The socket moves from the HTTP listener's threads to a shard of its own.
  Shard& shard = shardOf(id);
  const auto protocol = handoff.stream.socket().local_endpoint(ec).protocol();
  const auto native = ec ? tcp::socket::native_handle_type(-1) : handoff.stream.release_socket().release(ec);
  tcp::socket socket(shard.io);
  if (!ec) socket.assign(protocol, native, ec);
  if (ec) {
    spdlog::warn("roulette upgrade: the socket could not be taken over: {}", ec.message());
    return true;  // the connection closes
  }
  auto session = std::make_shared<RouletteSession>(std::move(socket), *this, shard, id, *userId, std::move(req));
  ++live;
  asio::post(shard.io, [session] { session->run(); });
  return true;
}

void RouletteService::Impl::closeAll() {
  std::lock_guard lock(shardsMutex);
  for (auto& shard : shards)
    if (shard->thread.joinable())
      asio::post(shard->io, [&s = *shard] {
        for (auto& [id, session] : s.sessions) session->stop();
      });
}

void RouletteService::Impl::stopShards() {
  {
    std::lock_guard lock(shardsMutex);
    stopping = true;
  }
  closeAll();
  // The close frames go out (a peer that does not answer is cut off after a second).
  const auto deadline = Clock::now() + std::chrono::milliseconds(1500);
  while (live > 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::lock_guard lock(shardsMutex);
  for (auto& shard : shards) {
    shard->work.reset();
    shard->io.stop();
    if (shard->thread.joinable()) shard->thread.join();
  }
  // What is left (sessions, handlers holding them) goes with the shards, in ~Impl.
}

// The lease of the round clock (any fixed number shared by the server processes).
constexpr std::int64_t kTableLease = 0x4f52564e5254LL;

bool RouletteService::Impl::lead() {
  lease = game.database().tryLease(kTableLease);
  if (!lease) return false;
  try {
    // The new epoch fences the previous holder off (RouletteStore), then the rounds it left
    // open are closed by the new one, once.
    store.takeEpoch();
    recovery = store.recover();
  } catch (...) {
    store.dropEpoch();
    lease.reset();
    throw;
  }
  if (recovery.paid || recovery.refunded)
    spdlog::info("roulette: {} open round(s) paid by their drawn number, {} refunded", recovery.paid,
                 recovery.refunded);
  if (table)
    table->lead(Clock::now());
  else
    table.emplace(settings, store, *numbers, *this, Clock::now());
  leading = true;
  return true;
}

// The lease connection failed, or a round write found a newer epoch: the clock stops here at once,
// and the process follows the holder (asking it for the round under way) and asks for the lease
// again every second like any other.
void RouletteService::Impl::stepDown(const char* why) {
  if (!leading) return;
  leading = false;
  store.dropEpoch();
  table->stepDown();
  lease.reset();
  spdlog::warn("roulette: {}; this process no longer runs the table and follows the one that does", why);
  try {
    notify(syncNotice());
  } catch (const std::exception& e) {
    spdlog::error("roulette: {}", e.what());
  }
}

void RouletteService::Impl::notify(const std::string& text) {
  auto& db = game.database();
  db.transaction([&] {
    auto& st = db.statement("SELECT pg_notify(?1, ?2)");
    st.bind(1, std::string_view(kTableChannel)).bind(2, std::string_view(text));
    st.step();
    st.reset();
  });
}

void RouletteService::Impl::othersChanged(Clock::time_point now) {
  std::int64_t sum = 0;
  for (const auto& [key, seats] : others) sum += seats.players;
  table->setOthersSeated(static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)), now);
}

void RouletteService::Impl::heard(const std::string& text) {
  const auto notice = parseTableNotice(text);
  if (!notice) {
    spdlog::warn("roulette: a notice not understood: {}", text.substr(0, 80));
    return;
  }
  const auto now = Clock::now();
  switch (notice->kind) {
    case TableNotice::Kind::Round:
      if (!leading) table->follow(notice->round, now);
      break;
    case TableNotice::Kind::Players:
      if (notice->process == processKey) break;
      others[notice->process] = {notice->players, now};
      othersChanged(now);
      break;
    case TableNotice::Kind::Sync:
      if (leading) publish(table->record(now));
      seatedHere(table->snapshot().seatedHere);
      break;
  }
}

RouletteService::RouletteService(GameServer& game, RouletteSettings settings, std::unique_ptr<NumberSource> numbers) {
  if (!numbers) numbers = std::make_unique<CryptoNumberSource>();
  impl_ = std::make_shared<Impl>(game, settings, std::move(numbers));
  auto& d = *impl_;
  d.shared = game.database().engine() == Database::Engine::Postgres;
  if (d.shared) {
    std::random_device random;
    d.processKey = (static_cast<std::uint64_t>(random()) << 32 | random()) | 1;  // names this process's counts
    d.table.emplace(d.settings, d.store, *d.numbers, d, Clock::now(), &d);
    // Notices are handled on the table's thread, in the order they came.
    d.listener = game.database().listen(
        kTableChannel, [&d](const std::string& text) { d.post([&d, text] { d.heard(text); }); },
        [&d] {
          d.post([&d] {
            try {
              d.notify(syncNotice());  // what was missed while not listening
            } catch (const std::exception& e) {
              spdlog::error("roulette: {}", e.what());
            }
          });
        });
  }
  if (!d.lead())
    spdlog::info("roulette: the table's clock runs in another server process on this database; this one "
                 "serves its sockets and takes the clock over when that one stops");
}

RouletteService::~RouletteService() { stop(); }

UpgradeHandler RouletteService::upgradeHandler() {
  std::weak_ptr<Impl> weak = impl_;
  UpgradeHandler h;
  h.take = [weak](WebSocketHandoff& handoff) {
    auto self = weak.lock();
    return self && self->take(handoff);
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
  for (auto& shard : d.shards) shard->thread = std::thread([&io = shard->io] { io.run(); });
  d.clock = std::thread([&d] {
    std::unique_lock lock(d.clockMutex);
    auto due = Clock::time_point::min();
    auto askLease = Clock::now() + std::chrono::seconds(1);
    auto heartbeat = Clock::now() + kSeatsHeartbeat;
    while (!d.clockStop) {
      // Joins, leaves, bets and notices in arrival order, but a phase change that falls due goes
      // first (a crowd of bets booked one by one must not hold the round messages back).
      while (!d.jobs.empty() && !d.clockStop && Clock::now() < due) {
        auto job = std::move(d.jobs.front());
        d.jobs.pop_front();
        lock.unlock();
        try {
          job();
        } catch (const std::exception& e) {
          spdlog::error("roulette: {}", e.what());
        }
        lock.lock();
      }
      lock.unlock();
      auto now = Clock::now();
      try {
        if (now >= askLease) {
          // Another process holds the clock: ask again every second. The holder makes sure as
          // often that its lease connection still holds the lock.
          askLease = now + std::chrono::seconds(1);
          if (!d.leading) {
            if (d.lead()) spdlog::info("roulette: this process now runs the table");
          } else if (!d.lease->healthy()) {
            d.stepDown("the table's lease connection failed or stopped answering");
          }
        }
        if (d.shared && now >= heartbeat) {
          // The players here, again (a process that started late learns them), and the counts of
          // processes not heard of for a while are dropped (a process that died).
          heartbeat = now + kSeatsHeartbeat;
          d.seatedHere(d.table->snapshot().seatedHere);
          const auto before = d.others.size();
          std::erase_if(d.others, [&](const auto& o) { return now - o.second.heard > 3 * kSeatsHeartbeat; });
          if (d.others.size() != before) d.othersChanged(now);
        }
      } catch (const std::exception& e) {
        spdlog::error("roulette: {}", e.what());
      }
      now = Clock::now();
      due = std::min(d.table->advance(now), now + kPlayersInterval);
      if (d.leading && !d.table->leading()) {
        d.stepDown("another process took the table's clock over");
        due = std::min(due, askLease);
      }
      lock.lock();
      d.wake.wait_until(lock, due, [&d] { return d.clockStop || !d.jobs.empty(); });
    }
    d.jobs.clear();
  });
}

void RouletteService::stop() {
  auto& d = *impl_;
  d.stopping = true;
  d.listener.reset();
  {
    std::lock_guard lock(d.clockMutex);
    d.clockStop = true;
  }
  d.wake.notify_all();
  if (d.clock.joinable()) d.clock.join();
  d.stopShards();
}

RouletteStore::Recovery RouletteService::recovery() const { return impl_->recovery; }

RouletteTable::Snapshot RouletteService::snapshot() const {
  return impl_->table ? impl_->table->snapshot() : RouletteTable::Snapshot{};
}

}  // namespace orvanta::server::roulette
