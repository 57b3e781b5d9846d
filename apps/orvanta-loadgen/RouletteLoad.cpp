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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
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

// A number after `"key":` in a message, without parsing the whole text (a phase message carries
// every bettor of the round; the measurement must not wait for a full parse).
double numberAfter(std::string_view text, std::string_view key, double fallback) {
  const std::string needle = "\"" + std::string(key) + "\":";
  const auto at = text.find(needle);
  if (at == std::string_view::npos) return fallback;
  return std::strtod(std::string(text.substr(at + needle.size(), 32)).c_str(), nullptr);
}

struct Event {  // one phase change as the sockets saw it
  std::int64_t round = 0;
  int phase = 0;
  double length = 0;  // TimeInterval: the phase's length
  Clock::time_point first, last;
  int sockets = 0;
};

struct Load {
  const RouletteLoadOptions& options;
  std::mutex mutex;
  std::map<std::pair<std::int64_t, int>, Event> events;
  int roundsOpened = 0;
  std::int64_t firstRound = -1;
  std::atomic<int> placed{0}, refused{0}, failed{0}, open{0};
  std::atomic<bool> done{false};

  explicit Load(const RouletteLoadOptions& o) : options(o) {}

  // Returns true when the sockets should bet (a new round opened).
  void record(std::int64_t round, int phase, double length, Clock::time_point at) {
    std::lock_guard lock(mutex);
    auto [it, fresh] = events.try_emplace({round, phase});
    Event& e = it->second;
    if (fresh) {
      e.round = round;
      e.phase = phase;
      e.length = length;
      e.first = at;
      if (phase == 1 && firstRound < 0) firstRound = round;
      if (phase == 1 && round >= firstRound && round - firstRound >= options.rounds) done = true;
    }
    e.last = std::max(e.last, at);
    ++e.sockets;
  }
};

class Player : public std::enable_shared_from_this<Player> {
 public:
  Player(asio::io_context& io, Load& load, std::string device, std::int32_t userId)
      : ws_(asio::make_strand(io)), load_(load), device_(std::move(device)) {
    RouletteBetsData bets;
    bets.UserId = userId;
    bets.bets = {{"Red_-1", load.options.bet}};
    betFrame_ = toJson(bets);
  }

  void start(const tcp::endpoint& to) {
    beast::get_lowest_layer(ws_).async_connect(to, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail();
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
      self->ws_.set_option(websocket::stream_base::decorator([device = self->device_](websocket::request_type& req) {
        req.set("Token", device);
        req.set(beast::http::field::authorization, authorisationHeader(KeyMaterial::fromBuildSettings(), device));
      }));
      self->ws_.async_handshake(self->load_.options.host, "/ws/roulette", [self](beast::error_code ec2) {
        if (ec2) return self->fail();
        ++self->load_.open;
        self->read();
      });
    });
  }

  void close() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      const auto at = Clock::now();
      if (ec) {
        if (!self->load_.done) self->fail();
        return;
      }
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      self->onMessage(text, at);
      if (!self->load_.done) self->read();
    });
  }

  void onMessage(std::string_view text, Clock::time_point at) {
    const int callback = static_cast<int>(numberAfter(text, "CallbackType", -1));
    if (callback == kRouletteCallbackPlaceBet) {
      (text.find("\"PlaceBetStatus\":\"Bets placed") != std::string_view::npos ? load_.placed : load_.refused)++;
      return;
    }
    if (callback != kRouletteCallbackBroadcast || !sawFirst_) {
      sawFirst_ = sawFirst_ || callback == kRouletteCallbackBroadcast;  // the newcomer's snapshot
      return;
    }
    const auto round = static_cast<std::int64_t>(numberAfter(text, "RouletteId", -1));
    const int phase = static_cast<int>(numberAfter(text, "RoundType", 0));
    load_.record(round, phase, numberAfter(text, "TimeInterval", 0), at);
    if (phase == 1 && !load_.done) {
      ws_.binary(true);
      ws_.async_write(asio::buffer(betFrame_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec && !self->load_.done) self->fail();
      });
    }
  }

  void fail() { ++load_.failed; }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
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
ProcessUse processUse(int pid) {
  ProcessUse u;
  if (pid <= 0) return u;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(line.substr(close + 2));
    std::string f;
    std::vector<std::string> all;
    while (fields >> f) all.push_back(f);
    if (all.size() > 12) u.cpuSeconds = (std::stod(all[11]) + std::stod(all[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line)) {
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

  const ProcessUse idle = processUse(o.serverPid);
  Load load(o);
  asio::io_context io;
  auto work = asio::make_work_guard(io);
  tcp::endpoint to(asio::ip::make_address(o.host), static_cast<std::uint16_t>(o.port));
  std::vector<std::shared_ptr<Player>> sockets;
  for (const auto& [device, userId] : players) {
    sockets.push_back(std::make_shared<Player>(io, load, device, userId));
    sockets.back()->start(to);
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < std::max(1, o.threads); ++i) threads.emplace_back([&io] { io.run(); });

  const auto started = Clock::now();
  ProcessUse atStart;
  bool measuring = false;
  while (!load.done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!measuring && load.firstRound >= 0) {
      measuring = true;
      atStart = processUse(o.serverPid);
    }
    if (load.failed > 0 && load.open == 0 && Clock::now() - started > std::chrono::seconds(30)) break;
  }
  const ProcessUse atEnd = processUse(o.serverPid);
  const double measuredSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  for (auto& s : sockets) s->close();
  work.reset();
  io.stop();
  for (auto& t : threads) t.join();

  // The schedule: each phase starts where the previous one ended (its TimeInterval). Offsets of
  // first arrivals from it give the best reference; the last arrival's offset is the latency.
  std::vector<Event> ordered;
  for (auto& [key, e] : load.events)
    if (e.round >= load.firstRound && (e.round - load.firstRound < o.rounds || e.phase == 1)) ordered.push_back(e);
  std::sort(ordered.begin(), ordered.end(), [](const Event& a, const Event& b) {
    return std::tie(a.round, a.phase) < std::tie(b.round, b.phase);
  });
  if (ordered.size() < 2) {
    std::fprintf(stderr, "no rounds seen (sockets open %d, failed %d)\n", load.open.load(), load.failed.load());
    return 1;
  }
  std::vector<double> schedule(ordered.size(), 0.0);
  for (std::size_t i = 1; i < ordered.size(); ++i) schedule[i] = schedule[i - 1] + ordered[i - 1].length;
  auto secondsSince = [&](Clock::time_point t) { return std::chrono::duration<double>(t - ordered[0].first).count(); };
  double reference = 1e9;
  for (std::size_t i = 0; i < ordered.size(); ++i) reference = std::min(reference, secondsSince(ordered[i].first) - schedule[i]);
  std::vector<double> lastMs, spreadMs;
  int incomplete = 0;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    lastMs.push_back((secondsSince(ordered[i].last) - schedule[i] - reference) * 1000.0);
    spreadMs.push_back(std::chrono::duration<double, std::milli>(ordered[i].last - ordered[i].first).count());
    if (ordered[i].sockets < o.clients) ++incomplete;
  }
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
    for (std::size_t i = 0; i < ordered.size(); ++i)
      if (ordered[i].phase == phase) of.push_back(lastMs[i]);
    std::printf("  to phase %d: p50 %.2f  p99 %.2f\n", phase, percentile(of, 0.5), percentile(of, 0.99));
  }
  std::printf("round clock drift over %d rounds: %.2f ms\n", o.rounds, driftMs);
  if (o.serverPid > 0) {
    const double cpu = atEnd.cpuSeconds - atStart.cpuSeconds;
    std::printf("server: CPU %.1f%% of one core over %.1f s, resident %.1f MiB (%.1f MiB before the sockets, peak %.1f MiB)\n",
                100.0 * cpu / measuredSeconds, measuredSeconds, atEnd.rssMiB, idle.rssMiB, atEnd.peakMiB);
  }
  return load.failed == 0 && load.refused == 0 ? 0 : 1;
}
