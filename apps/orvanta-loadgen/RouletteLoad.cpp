/*
 * Measures how quickly a roulette server delivers its phase changes to many sockets. Players sign
 * in over REST, then each opens a WebSocket on one of several I/O threads, bets when a round opens
 * and records the arrival time of each broadcast after its first. The main thread polls until the
 * shared done flag is set by the round after the last measured one, then joins the I/O threads
 * before merging their records, which have no lock. Arrivals are compared with a schedule built
 * from the phase lengths to print latency, spread and drift, along with processor and memory use.
 */
#include <utility>  // before asio: g++ 12 + C++20 need std::exchange declared first

#include "RouletteLoad.hpp"

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "protocol/RouletteRecords.hpp"
#include "server/AuthKey.hpp"
#include "server/HttpClient.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace orvanta::server;

namespace {

// A number after `"key":` in a message, without parsing the whole text or allocating (the
// measurement must not wait for the client's own work).
double numberAfter(std::string_view text, std::string_view key, double fallback) {
  char needle[48];
  // Two quotes and a colon are added to the key, so a key of up to 45 characters fits; a longer
  // one gives the fallback.
  if (key.size() + 3 > sizeof needle) return fallback;
  needle[0] = '"';
  key.copy(needle + 1, key.size());
  needle[key.size() + 1] = '"';
  needle[key.size() + 2] = ':';
  // Finds the first match anywhere in the text, nested objects included, and needs the colon
  // directly after the closing quote.
  const auto at = text.find(std::string_view(needle, key.size() + 3));
  if (at == std::string_view::npos) return fallback;
  const char* from = text.data() + at + key.size() + 3;
  double value = fallback;
  // from_chars leaves value untouched when no number follows, so a quoted string or a space after
  // the colon also gives the fallback. The end pointer matters because the view is not
  // null-terminated.
  std::from_chars(from, text.data() + text.size(), value);
  return value;
}

struct Event {  // one phase change as the sockets saw it
  std::int64_t round = 0;
  int phase = 0;
  double length = 0;  // TimeInterval: the phase's length
  // Earliest and latest arrival over the sockets counted below.
  Clock::time_point first, last;
  int sockets = 0;
};
using Events = std::map<std::pair<std::int64_t, int>, Event>;

// Shared by the main thread and all I/O threads, hence the atomics. It keeps a reference to the
// options, which must outlive it.
struct Load {
  const RouletteLoadOptions& options;
  // -1 until some socket sees a round open.
  std::atomic<std::int64_t> firstRound{-1};
  std::atomic<int> placed{0}, refused{0}, failed{0}, open{0};
  std::atomic<bool> done{false};

  explicit Load(const RouletteLoadOptions& o) : options(o) {}

  // A phase change as one socket saw it, into its thread's events (no lock between threads).
  void record(Events& events, std::int64_t round, int phase, double length, Clock::time_point at) {
    // The first arrival in this thread creates the entry and fixes its length; later ones widen
    // the time range and raise the count.
    auto [it, fresh] = events.try_emplace({round, phase});
    Event& e = it->second;
    if (fresh) {
      e.round = round;
      e.phase = phase;
      e.length = length;
      e.first = at;
      if (phase == 1) {
        std::int64_t none = -1;
        // Succeeds for one socket across all threads; the others find a value other than -1 and
        // leave it. Counting thus starts at a round seen from its opening, not at one joined
        // halfway.
        firstRound.compare_exchange_strong(none, round);
        const std::int64_t first = firstRound;
        // With first round 100 and 5 rounds, rounds 100 to 104 are measured and the opening of 105
        // ends the run. That opening also marks when the last phase of 104 ended.
        if (round >= first && round - first >= options.rounds) done = true;
      }
    }
    e.first = std::min(e.first, at);
    // A new event's last is still the clock's epoch, so this raises it to the first arrival.
    e.last = std::max(e.last, at);
    ++e.sockets;
  }
};

// One I/O thread of the load generator and the events its sockets saw.
struct ClientShard {
  // One thread runs this context, so handlers of players on the same shard never overlap. That is
  // why events and the players' own fields need no lock.
  asio::io_context io{1};
  Events events;
};

// Must be owned by a shared_ptr before start(): each pending operation holds a reference, which
// keeps the buffers alive until its handler has run.
class Player : public std::enable_shared_from_this<Player> {
 public:
  Player(ClientShard& shard, Load& load, std::string device, std::int32_t userId)
      : ws_(shard.io), shard_(shard), load_(load), device_(std::move(device)) {
    // The frame is built once and sent again each round, so no JSON is written while arrivals are
    // being timed.
    RouletteBetsData bets;
    bets.UserId = userId;
    bets.bets = {{"Red_-1", load.options.bet}};
    betFrame_ = toJson(bets);
  }

  void start(const tcp::endpoint& to) {
    beast::get_lowest_layer(ws_).async_connect(to, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail();
      beast::error_code ignored;
      // Stops TCP from holding back small frames such as the bet. An error is ignored, as the
      // socket still works without the option.
      beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
      // Has to be set before the handshake, since it adds headers to the upgrade request. The
      // device is the one used at sign-in, which ties the socket to that account.
      self->ws_.set_option(websocket::stream_base::decorator([device = self->device_](websocket::request_type& req) {
        req.set("Token", device);
        req.set(beast::http::field::authorization, authorisationHeader(KeyMaterial::fromBuildSettings(), device));
      }));
      self->ws_.async_handshake(self->load_.options.host, "/ws/roulette", [self](beast::error_code ec2) {
        if (ec2) return self->fail();
        // Counts completed handshakes and is never lowered, so it tells how many sockets were
        // opened in all.
        ++self->load_.open;
        self->read();
      });
    });
  }

  void close() {
    // Posted so that the socket is touched on its own I/O thread, not on the caller's.
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Taken before anything else so that parsing this message does not add to its measured
      // latency.
      const auto at = Clock::now();
      if (ec) {
        // Once the run is done, the main thread closes the sockets, so a read error is then
        // expected and not counted.
        if (!self->load_.done) self->fail();
        return;
      }
      const auto data = self->buffer_.cdata();
      // flat_buffer keeps the message in one block, so a single view covers it. The view is valid
      // only until consume() below.
      self->onMessage(std::string_view(static_cast<const char*>(data.data()), data.size()), at);
      self->buffer_.consume(self->buffer_.size());
      if (!self->load_.done) self->read();
    });
  }

  void onMessage(std::string_view text, Clock::time_point at) {
    const int callback = static_cast<int>(numberAfter(text, "CallbackType", -1));
    // A reply counts as placed when its status text begins with "Bets placed"; any other status
    // counts as refused.
    if (callback == kRouletteCallbackPlaceBet) {
      (text.find("\"PlaceBetStatus\":\"Bets placed") != std::string_view::npos ? load_.placed : load_.refused)++;
      return;
    }
    // The first broadcast shows the state at joining, perhaps in the middle of a phase, so its
    // arrival says nothing about latency and is not recorded.
    if (callback != kRouletteCallbackBroadcast || !sawFirst_) {
      sawFirst_ = sawFirst_ || callback == kRouletteCallbackBroadcast;  // the newcomer's snapshot
      return;
    }
    const auto round = static_cast<std::int64_t>(numberAfter(text, "RouletteId", -1));
    const int phase = static_cast<int>(numberAfter(text, "RoundType", 0));
    load_.record(shard_.events, round, phase, numberAfter(text, "TimeInterval", 0), at);
    // One bet per round, at its opening. The stream allows one write at a time, so this relies on
    // the previous round's write having finished.
    if (phase == 1 && !load_.done) {
      ws_.binary(true);
      ws_.async_write(asio::buffer(betFrame_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec && !self->load_.done) self->fail();
      });
    }
  }

  // There is no reconnect, and one failure is enough to make the whole run return 1.
  void fail() { ++load_.failed; }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  ClientShard& shard_;
  Load& load_;
  std::string device_;
  std::string betFrame_;
  bool sawFirst_ = false;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// utime + stime of a process in seconds, and its resident and peak resident memory in MiB.
struct ProcessUse {
  double cpuSeconds = 0;
  double rssMiB = 0, peakMiB = 0;
};
// A pid of 0 or less, or a process that cannot be read, leaves the figures at zero.
ProcessUse processUse(int pid) {
  ProcessUse u;
  if (pid <= 0) return u;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold spaces or parentheses, so fields
  // are counted from the last one.
  const auto close = line.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(line.substr(close + 2));
    std::string f;
    std::vector<std::string> all;
    while (fields >> f) all.push_back(f);
    // all[0] is the third field of the stat line, which makes 11 and 12 the user and system time,
    // fields 14 and 15. They are in clock ticks: 250 ticks at 100 per second are 2.5 s.
    if (all.size() > 12) u.cpuSeconds = (std::stod(all[11]) + std::stod(all[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line)) {
    // The kernel gives this in kB and stod stops before the unit, so 20480 becomes 20 MiB.
    if (line.rfind("VmRSS:", 0) == 0) u.rssMiB = std::stod(line.substr(6)) / 1024.0;
    if (line.rfind("VmHWM:", 0) == 0) u.peakMiB = std::stod(line.substr(6)) / 1024.0;
  }
  return u;
}

}  // namespace

int runRouletteLoad(const RouletteLoadOptions& o) {
  // Every player signs in once over the REST API (that creates the account the socket binds to).
  std::vector<std::pair<std::string, std::int32_t>> players;
  try {
    HttpClient http(o.host, static_cast<std::uint16_t>(o.port));
    // Sign-ins run one after another, and the first failure ends the run before any socket is
    // opened.
    for (int i = 0; i < o.clients; ++i) {
      const std::string device = o.devicePrefix + "-" + std::to_string(i);
      LoginRequest login;
      login.phone_id = device;
      LoginResponse signedIn;
      auto reply = http.post("/api/auth/usersignin", toJson(login),
                             {{"Token", device}, {"Authorization", authorisationHeader(KeyMaterial::fromBuildSettings(), device)}});
      if (reply.status != 200 || !fromJson(reply.body, signedIn)) {
        std::fprintf(stderr, "sign-in of %s failed with HTTP %d\n", device.c_str(), reply.status);
        return 1;
      }
      players.emplace_back(device, signedIn.data.user_id);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sign-in failed: %s\n", e.what());
    return 1;
  }

  // Taken before the sockets open, to show how much memory they add.
  const ProcessUse idle = processUse(o.serverPid);
  Load load(o);
  // Held by pointer because an io_context cannot be moved, and players and threads keep references
  // into the shard.
  std::vector<std::unique_ptr<ClientShard>> shards;
  for (int i = 0; i < std::max(1, o.threads); ++i) shards.push_back(std::make_unique<ClientShard>());
  std::vector<int> ports = o.ports;
  if (ports.empty()) ports.push_back(o.port);
  std::vector<std::shared_ptr<Player>> sockets;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const auto& [device, userId] = players[i];
    // Shards and ports are dealt out in turn: with 4 shards and 2 ports, player 5 gets shard 1 and
    // port 1.
    sockets.push_back(std::make_shared<Player>(*shards[i % shards.size()], load, device, userId));
    // make_address does not resolve names, so the host must be a numeric address.
    sockets.back()->start(tcp::endpoint(asio::ip::make_address(o.host),
                                        static_cast<std::uint16_t>(ports[i % ports.size()])));
  }
  std::vector<std::thread> threads;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  for (auto& shard : shards) {
    // Keeps run() from returning while a shard has nothing pending, as when there are more threads
    // than players.
    work.push_back(asio::make_work_guard(shard->io));
    threads.emplace_back([&io = shard->io] { io.run(); });
  }

  const auto started = Clock::now();
  ProcessUse atStart;
  bool measuring = false;
  while (!load.done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The processor baseline is taken once, at the first poll after a round has opened, which
    // leaves out the cost of connecting.
    if (!measuring && load.firstRound >= 0) {
      measuring = true;
      atStart = processUse(o.serverPid);
    }
    // Gives up after 30 seconds if there were failures and not one socket ever opened.
    if (load.failed > 0 && load.open == 0 && Clock::now() - started > std::chrono::seconds(30)) break;
  }
  // Read before the sockets close, so the server's work on the disconnects is not included.
  const ProcessUse atEnd = processUse(o.serverPid);
  const double measuredSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  for (auto& s : sockets) s->close();
  work.clear();
  for (auto& shard : shards) shard->io.stop();
  // The shards' events may be read only after this, as their threads write them without a lock.
  for (auto& t : threads) t.join();
  // Every thread's view of each phase change, together.
  struct {
    Events events;
    std::int64_t firstRound;
  } merged{{}, load.firstRound};
  for (auto& shard : shards)
    for (auto& [key, e] : shard->events) {
      // The first shard to hold a phase change supplies the entry; the others widen its range and
      // add their sockets. Counts of 250 from four shards give 1000.
      auto [it, fresh] = merged.events.try_emplace(key, e);
      if (fresh) continue;
      it->second.first = std::min(it->second.first, e.first);
      it->second.last = std::max(it->second.last, e.last);
      it->second.sockets += e.sockets;
    }

  // The schedule: each phase starts where the previous one ended (its TimeInterval). Offsets of
  // first arrivals from it give the best reference; the last arrival's offset is the latency.
  std::vector<Event> ordered;
  // Drops rounds joined halfway and keeps, from the round after the last, its opening alone.
  for (auto& [key, e] : merged.events)
    if (e.round >= merged.firstRound && (e.round - merged.firstRound < o.rounds || e.phase == 1)) ordered.push_back(e);
  std::sort(ordered.begin(), ordered.end(), [](const Event& a, const Event& b) {
    return std::tie(a.round, a.phase) < std::tie(b.round, b.phase);
  });
  if (ordered.size() < 2) {
    std::fprintf(stderr, "no rounds seen (sockets open %d, failed %d)\n", load.open.load(), load.failed.load());
    return 1;
  }
  std::vector<double> schedule(ordered.size(), 0.0);
  // Lengths of 10, 5 and 8 s give starts at 0, 10, 15 and 23 s. A length is used for the next
  // entry, so the last one's is not needed.
  for (std::size_t i = 1; i < ordered.size(); ++i) schedule[i] = schedule[i - 1] + ordered[i - 1].length;
  auto secondsSince = [&](Clock::time_point t) { return std::chrono::duration<double>(t - ordered[0].first).count(); };
  double reference = 1e9;
  // The earliest arrival relative to the schedule becomes the zero point. The first entry has
  // offset 0, so the reference is never above 0 and no latency comes out negative.
  for (std::size_t i = 0; i < ordered.size(); ++i) reference = std::min(reference, secondsSince(ordered[i].first) - schedule[i]);
  std::vector<double> lastMs, spreadMs;
  int incomplete = 0;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    // With a scheduled start of 10 s, a last arrival at 10.013 s and a reference of -0.002 s, the
    // latency is 15 ms.
    lastMs.push_back((secondsSince(ordered[i].last) - schedule[i] - reference) * 1000.0);
    spreadMs.push_back(std::chrono::duration<double, std::milli>(ordered[i].last - ordered[i].first).count());
    if (ordered[i].sockets < o.clients) ++incomplete;
  }
  // Compares the offsets of the last and first entries: a final change due at 300 s that first
  // arrives at 300.004 s gives 4 ms. A positive figure means that the rounds run longer than their
  // stated lengths.
  const double driftMs = (secondsSince(ordered.back().first) - schedule.back() -
                          (secondsSince(ordered.front().first) - schedule.front())) * 1000.0;

  std::printf("sockets %d (open %d, failed %d), rounds %d, phase changes %zu (%d not seen by every socket)\n",
              o.clients, load.open.load(), load.failed.load(), o.rounds, ordered.size(), incomplete);
  std::printf("bets placed %d, refused %d\n", load.placed.load(), load.refused.load());
  std::printf("phase change to last socket, ms: p50 %.2f  p99 %.2f  max %.2f\n", percentile(lastMs, 0.5),
              percentile(lastMs, 0.99), *std::max_element(lastMs.begin(), lastMs.end()));
  std::printf("first to last socket, ms: p50 %.2f  p99 %.2f\n", percentile(spreadMs, 0.5), percentile(spreadMs, 0.99));
  for (int phase = 1; phase <= 3; ++phase) {
    std::vector<double> of;
    // lastMs was filled in the order of ordered, so one index serves both. A phase that was never
    // seen prints as 0.
    for (std::size_t i = 0; i < ordered.size(); ++i)
      if (ordered[i].phase == phase) of.push_back(lastMs[i]);
    std::printf("  to phase %d: p50 %.2f  p99 %.2f\n", phase, percentile(of, 0.5), percentile(of, 0.99));
  }
  std::printf("round clock drift over %d rounds: %.2f ms\n", o.rounds, driftMs);
  const ProcessUse self = processUse(static_cast<int>(getpid()));
  std::printf("load generator: CPU %.1f%% of one core over %.1f s (%d I/O threads), resident %.1f MiB\n",
              100.0 * self.cpuSeconds / measuredSeconds, measuredSeconds, static_cast<int>(shards.size()), self.rssMiB);
  if (o.serverPid > 0) {
    const double cpu = atEnd.cpuSeconds - atStart.cpuSeconds;
    std::printf("server: CPU %.1f%% of one core over %.1f s, resident %.1f MiB (%.1f MiB before the sockets, peak %.1f MiB)\n",
                100.0 * cpu / measuredSeconds, measuredSeconds, atEnd.rssMiB, idle.rssMiB, atEnd.peakMiB);
  }
  // One refused bet is enough for a failing exit status, even when all timings were printed.
  return load.failed == 0 && load.refused == 0 ? 0 : 1;
}
