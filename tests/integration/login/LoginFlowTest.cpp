// The client's server connection against the reference server: a real orvanta-server process
// on a loopback port with a temporary database, driven through Api over the curl HTTP client on
// a headless frame loop.
#include <gtest/gtest.h>

#include "server/ClientPlay.hpp"
#include "server/Titles.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/Api.hpp"
#include "net/GlobalDataHandler.hpp"
#include "net/records/Responses.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/CurlHttpClient.hpp"
#include "platform/KeyValueStore.hpp"
#include "rt/Engine.hpp"
#include "rt/Log.hpp"
#include "state/UserPrefs.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Both the configured device record and the login call carry this id, which is how a second
// signIn() reaches the same account.
constexpr const char* kDevice = "it-device-1";

fs::path scratchDir() {
  // The static initialiser runs once per process. The process id in the name keeps parallel runs
  // apart, and remove_all clears what an earlier process with the same id may have left.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("orv-login-it-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// One orvanta-server process; stopped with SIGTERM when the object goes.
class ServerProcess {
 public:
  // Returns once the log shows the port, or with port() still 0 when the server exits early or 20
  // seconds pass, so tests assert on port() first. Each name gets its own folder and database;
  // reusing one would start from the earlier accounts.
  explicit ServerProcess(int clientVersion, std::string name) {
    const fs::path dir = scratchDir() / name;
    fs::create_directories(dir);
    log_ = dir / "server.log";
    const std::string db = (dir / "orvanta.db").string();
    const std::string version = std::to_string(clientVersion);
    // The child sends stdout and stderr to the log and becomes the server. execl returns only on
    // failure, and _exit then ends the child without running the test program's exit handlers.
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(ORVANTA_SERVER_EXE, ORVANTA_SERVER_EXE, "--bind", "127.0.0.1", "--port", "0", "--db", db.c_str(),
              "--client-version", version.c_str(), "--assets", ORVANTA_TEST_ASSETS_DIR, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The server is started with port 0 and the system picks one, so the log is the only place to
    // learn it. Requiring "/api/" after the digits keeps a half-written line from matching with a
    // cut-off port number.
    const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/api/)");
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      std::ifstream in(log_);
      std::stringstream text;
      text << in.rdbuf();
      std::smatch m;
      const std::string s = text.str();
      if (std::regex_search(s, m, listening)) {
        port_ = std::stoi(m[1]);
        return;
      }
      int status = 0;
      // WNOHANG polls without blocking, so a server that dies at startup ends the wait at once.
      // The child is then reaped, and pid_ goes back to -1 so that the destructor doesn't signal a
      // process id the system may have reused.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  int port() const { return port_; }
  std::string logText() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  fs::path log_;
};

// Binds a loopback socket to a port the system picks and hands that port back in host byte order.
// It doesn't call listen; NotJsonServer does that itself. The caller owns the descriptor.
int listeningSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A port on which nothing listens.
int deadPort() {
  int port = 0;
  ::close(listeningSocket(port));
  return port;
}

// Answers every request with 200 and an HTML body, like a misconfigured proxy would.
class NotJsonServer {
 public:
  NotJsonServer() {
    fd_ = listeningSocket(port_);
    ::listen(fd_, 8);
    // The socket is already listening when the thread starts, so a client can connect as soon as
    // the constructor returns; early connections wait in the backlog.
    thread_ = std::thread([this] { serve(); });
  }
  ~NotJsonServer() {
    // The flag goes up before shutdown wakes a blocked accept, so serve() leaves its loop either
    // way. The join comes last and must happen before the members the thread uses are destroyed.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[4096];
      // Read the head and the announced body, then answer.
      while (true) {
        // The whole request is read before answering, because closing a socket with unread input
        // can reset the connection and lose the reply.
        auto n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
        auto head = request.find("\r\n\r\n");
        if (head == std::string::npos) continue;
        std::smatch m;
        std::string headers = request.substr(0, head);
        // Stays 0 without a Content-Length header, so such a request is complete at the blank
        // line. With the blank line at offset 120 and a length of 30, reading stops at 120 + 4 +
        // 30 = 154 bytes.
        std::size_t length = 0;
        if (std::regex_search(headers, m, std::regex("[Cc]ontent-[Ll]ength: *(\\d+)"))) length = std::stoul(m[1]);
        if (request.size() >= head + 4 + length) break;
      }
      const std::string body = "<html>Service temporarily unavailable</html>";
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Removes the scratch folder (databases, server logs) when the test program ends.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, so leftovers can't fail
    // the run.
    fs::remove_all(scratchDir(), ignored);
  }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// Gives each test a fresh engine, HTTP client and stores, and resets the static state of Api and
// UserPrefs on both sides. Dialogs are counted in alerts and Error log lines collected in errors,
// so tests can check that a failure was reported exactly once.
class LoginFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Api::resetForTests();
    UserPrefs::use(store, credentials);
    alert = Api::AlertDialogHook.set([this] { ++alerts; });
    previousSink = rt::setLogSink([this](rt::LogLevel level, std::string_view line) {
      if (level == rt::LogLevel::Error) errors.emplace_back(line);
    });
    // The HTTP client is pumped at the start of each frame, so a test has to step frames for its
    // replies to come in.
    engine.setFrameBeginHook([this] { http.pump(); });
  }
  void TearDown() override {
    // The sink and the alert hook capture this fixture, so both are taken down before it is
    // destroyed.
    rt::setLogSink(previousSink);
    alert.reset();
    Api::resetForTests();
    UserPrefs::useInMemory();
    ::unsetenv("ORVANTA_SERVER_HOST");
    ::unsetenv("ORVANTA_SERVER_PORT");
  }

  void connectTo(int port) {
    ::setenv("ORVANTA_SERVER_HOST", "127.0.0.1", 1);
    ::setenv("ORVANTA_SERVER_PORT", std::to_string(port).c_str(), 1);
    Api::configure({&http, &engine.world(), {kDevice, "IT-SERIAL", "Test Phone", "TP-2", "Handheld"}});
  }

  // Steps frames (each a sixtieth of a second of game time) until pred holds or the wall-clock
  // limit passes; replies arrive in real time.
  bool runUntil(const std::function<bool()>& pred, double seconds = 10) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds steps no frame. A step
    // is a sixtieth of a second of game time for about a millisecond of sleep, so game time can
    // run well ahead of the wall clock.
    while (!pred()) {
      if (Clock::now() > deadline) return false;
      engine.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::optional<SettingsResponse> loadSettings() {
    std::optional<SettingsResponse> got;
    Api::onSettingsLoad([&](const SettingsResponse& r) { got = r; });
    // A dialog ends the wait as well, so a failed request returns empty without using up the time
    // limit. alerts isn't cleared here, so an earlier dialog would end the wait at once.
    runUntil([&] { return got.has_value() || alerts > 0; });
    return got;
  }

  std::optional<LoginResponse> signIn() {
    std::optional<LoginResponse> got;
    Api api;
    api.login([&](const LoginResponse& r) { got = r; }, kDevice);
    // loginClicked() going false without a reply means that the login failed, and the result stays
    // empty.
    runUntil([&] { return got.has_value() || (!api.loginClicked()); });
    return got;
  }

  rt::Engine engine;
  platform::CurlHttpClient http;
  platform::MemoryKeyValueStore store;
  platform::MemoryCredentialStore credentials;
  rt::Connection alert;
  rt::LogSink previousSink;
  int alerts = 0;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(LoginFlowTest, VersionGateLetsTheSameVersionInAndBlocksAnOlderClient) {
  for (int serverVersion : {60, 61}) {
    SCOPED_TRACE(serverVersion);
    ServerProcess server(serverVersion, "version-" + std::to_string(serverVersion));
    ASSERT_GT(server.port(), 0) << server.logText();
    connectTo(server.port());
    auto settings = loadSettings();
    ASSERT_TRUE(settings) << server.logText();
    EXPECT_EQ(settings->latestVersion, serverVersion);
    // With servers at 60 and 61, blocked has to be false and then true, which holds only while
    // CurrentVersion is 60. Raising the client version means moving both numbers.
    const bool blocked = GlobalDataHandler::CurrentVersion < settings->latestVersion;
    EXPECT_EQ(blocked, serverVersion == 61);
    EXPECT_EQ(alerts, 0);
    Api::resetForTests();
    // Set again after the reset, so that dialogs in the next round are counted too.
    alert = Api::AlertDialogHook.set([this] { ++alerts; });
  }
}

TEST_F(LoginFlowTest, SignInStoresThePlayerAndASecondSignInKeepsTheAccount) {
  ServerProcess server(60, "signin");
  ASSERT_GT(server.port(), 0) << server.logText();
  connectTo(server.port());
  ASSERT_TRUE(loadSettings());

  auto first = signIn();
  ASSERT_TRUE(first) << server.logText();
  EXPECT_EQ(first->status, "200");
  EXPECT_GT(UserPrefs::UserId.get(), 0);
  EXPECT_EQ(UserPrefs::UserId.get(), first->data.user_id);
  EXPECT_EQ(UserPrefs::Money.get(), first->data.totalMoney);
  EXPECT_GT(std::stoll(UserPrefs::Money.get()), 0);
  EXPECT_FALSE(UserPrefs::CurrentExp.get().empty());
  EXPECT_FALSE(UserPrefs::TotalExp.get().empty());
  EXPECT_FALSE(UserPrefs::BeforeExp.get().empty());
  EXPECT_GE(UserPrefs::Level.get(), 1);
  EXPECT_FALSE(UserPrefs::Token.get().empty());
  // The token can be read through UserPrefs but must not appear in the plain key-value store.
  EXPECT_FALSE(store.hasKey("Token"));

  const auto userId = UserPrefs::UserId.get();
  auto second = signIn();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->data.user_id, userId);
  EXPECT_EQ(UserPrefs::UserId.get(), userId);
  EXPECT_EQ(alerts, 0);
}

TEST_F(LoginFlowTest, ASpinIsBookedExactlyOnce) {
  ServerProcess server(60, "spin");
  ASSERT_GT(server.port(), 0) << server.logText();
  connectTo(server.port());
  ASSERT_TRUE(loadSettings());
  ASSERT_TRUE(signIn());
  const std::int64_t before = std::stoll(UserPrefs::Money.get());

  // The lobby's slot list names a playable slot.
  std::optional<SlotListResponseData> slots;
  auto hook = Api::SlotsDataHook.set([&](const SlotListResponseData& d) { slots = d; });
  Api().getSlots();
  ASSERT_TRUE(runUntil([&] { return slots.has_value(); })) << server.logText();
  std::int32_t slotId = 0;
  // Takes the first slot that the player's level opens, that isn't marked as coming soon and that
  // has lines. slotId stays 0 when none fits, which the assertion below catches.
  for (const auto& s : slots->slots)
    if (s.getLevel() <= UserPrefs::Level.get() && s.comming_soon != "1" && s.game_lines != "") {
      slotId = s.getId();
      break;
    }
  ASSERT_GT(slotId, 0);
  UserPrefs::SlotId.set(slotId);
  // Must equal the bet given to client.next() and the 500 subtracted from the balance below.
  UserPrefs::Bet.set(500);

  std::vector<SpinResponse> replies;
  // An honest report of that slot (the server replays the window), then a second one at once.
  orvanta::server::ClientPlay client(*orvanta::server::findTitle(slotId), ORVANTA_TEST_ASSETS_DIR, 3);
  const SpinRequest report = client.next(500);
  Api::onSpin(report.win, -1, 0, report.number_of_free_spins_left, report.extras_data, report.free_spins_data,
              [&](const SpinResponse& r) { replies.push_back(r); }, 0);
  Api::onSpin(0, -1, 0, 0, "", "", [&](const SpinResponse& r) { replies.push_back(r); }, 0);  // dropped
  ASSERT_TRUE(runUntil([&] { return !replies.empty(); })) << server.logText();
  // One more second of game time, so that a reply to the second call would have a chance to show
  // up.
  engine.runFrames(60);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].status, "200") << server.logText();
  EXPECT_EQ(std::stoll(replies[0].data.spin.userData.money_before), before);
  // From a balance of 10000, a bet of 500 that wins 200 must leave 9700.
  const std::int64_t after = std::stoll(replies[0].data.spin.userData.money);
  // One paid bet and the engine's win (level rewards come apart, in money_to_add).
  EXPECT_EQ(after, before - 500 + report.win);

  // The server's view agrees: the balance moved once.
  std::optional<SpinResponse> level;
  // Reads the balance back from the server. Had the second report been booked too, with its win of
  // 0, it would be lower than after by another bet.
  Api::onEnterLevelLoadData([&](const SpinResponse& r) { level = r; });
  ASSERT_TRUE(runUntil([&] { return level.has_value(); }));
  EXPECT_EQ(std::stoll(level->data.spin.userData.money), after);
  EXPECT_EQ(alerts, 0);
}

TEST_F(LoginFlowTest, ServerDownShowsTheDialogOnceAndClearsTheFlags) {
  connectTo(deadPort());
  bool answered = false;
  Api::onSettingsLoad([&](const SettingsResponse&) { answered = true; });
  ASSERT_TRUE(runUntil([&] { return alerts > 0; }, 15));
  // Ten further frames give a repeated dialog the chance to appear before the count is checked.
  engine.runFrames(10);
  EXPECT_FALSE(answered);
  EXPECT_EQ(alerts, 1);
  EXPECT_FALSE(Api::settingsClicked);
  // One failed request logs one error, and its text names the endpoint.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("auth/settings"), std::string::npos) << errors[0];
}

TEST_F(LoginFlowTest, AReplyThatIsNotJsonTakesTheFailurePath) {
  NotJsonServer stub;
  connectTo(stub.port());
  bool answered = false;
  Api::getAvailableTickets([&](const TicketsAvailableResponse&) { answered = true; });
  // The stub answers with status 200, so it is the body that has to trigger the failure: the
  // dialog shows, the callback isn't run and the in-flight flag is cleared.
  ASSERT_TRUE(runUntil([&] { return alerts > 0; }));
  EXPECT_FALSE(answered);
  EXPECT_FALSE(Api::availableTicketsClicked);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("slots/getavailabletickets"), std::string::npos) << errors[0];
}
