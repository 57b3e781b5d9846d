// The slot screen against the reference server: a real orvanta-server process on a loopback port
// with a database in a scratch folder, and the client's slot screen ("JadeCodex" with its "SlotUI"
// and "CasinoLobbyLevel") on the headless frame clock, talking to it through Api over the real
// curl HTTP client pumped once per frame. Every slots/spin exchange is kept with what the game's
// engine had computed at the moment the report left.
#pragma once

#include "server/ClientPlay.hpp"
#include "server/Titles.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/MersenneTwister.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "format/NumberFormat.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/CurlHttpClient.hpp"
#include "platform/KeyValueStore.hpp"
#include "play/AutoSpinComponent.hpp"
#include "play/CasinoLevelMain.hpp"
#include "play/PlayServices.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "rt/Engine.hpp"
#include "rt/Log.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Text.hpp"
#include "slot/ReelComponent.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SlotMain.hpp"
#include "slot/scenes/SlotScenes.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

namespace slotit {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline fs::path scratchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("orv-slot-it-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Removes the scratch folder (databases, server logs) when the test program ends.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratchDir(), ignored);
  }
};
inline const auto* const kScratchCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// A loopback port on which nothing listens right now.
inline int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// One orvanta-server process on a fixed port and database, so that it can be killed and started
// again where it was.
class ServerProcess {
 public:
  ServerProcess(std::string name, int port) : dir_(scratchDir() / name), port_(port) {
    fs::create_directories(dir_);
  }
  ~ServerProcess() { stop(SIGTERM); }

  std::string database() const { return (dir_ / "orvanta.db").string(); }

  bool start() {
    const std::string log = (dir_ / ("server-" + std::to_string(++starts_) + ".log")).string();
    log_ = log;
    const std::string db = database();
    const std::string port = std::to_string(port_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test program that is killed
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(ORVANTA_SERVER_EXE, ORVANTA_SERVER_EXE, "--bind", "127.0.0.1", "--port", port.c_str(), "--db",
              db.c_str(), "--threads", "2", "--assets", ORVANTA_TEST_ASSETS_DIR, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      if (logText().find("listening on http://127.0.0.1:" + port) != std::string::npos) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // SIGKILL: gone at once, nothing answered; SIGTERM: requests under way are answered first.
  void stop(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // SIGSTOP: the process stands still, its socket still takes connections and requests.
  // Returns once the process has really stopped: SIGSTOP is delivered asynchronously, and on a
  // busy machine the server could otherwise still answer the next request.
  void freeze() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGSTOP);
    for (int i = 0; i < 2000 && processState() != 'T'; ++i) ::usleep(1000);
  }
  char processState() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
  }
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string logText() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path dir_;
  fs::path log_;
  int port_;
  pid_t pid_ = -1;
  int starts_ = 0;
};

// The server's own books, read from its database (WAL readers do not disturb the writer).
struct Ledger {
  std::int64_t balance = -1;
  std::int64_t spins = 0;
  std::int64_t bets = 0;
  std::int64_t wins = 0;
  std::int64_t rewards = 0;
};

inline Ledger readLedger(const std::string& database, std::int64_t accountId) {
  Ledger l;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << database;
    sqlite3_close(db);
    return l;
  }
  auto one = [&](const char* sql, std::vector<std::int64_t*> out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
      return;
    }
    sqlite3_bind_int64(st, 1, accountId);
    if (sqlite3_step(st) == SQLITE_ROW)
      for (int i = 0; i < static_cast<int>(out.size()); ++i) *out[static_cast<std::size_t>(i)] = sqlite3_column_int64(st, i);
    sqlite3_finalize(st);
  };
  one("SELECT balance FROM accounts WHERE id = ?1", {&l.balance});
  one("SELECT COUNT(*), COALESCE(SUM(bet_booked),0), COALESCE(SUM(win),0), COALESCE(SUM(reward),0) FROM spins "
      "WHERE user_id = ?1",
      {&l.spins, &l.bets, &l.wins, &l.rewards});
  sqlite3_close(db);
  return l;
}

// One slots/spin exchange as the client saw it.
struct SpinExchange {
  SpinRequest request;
  std::int64_t engineWin = -1;      // the engine's win for the outcome being reported
  std::string engineWindow;         // the engine's visible strip positions, as JSON
  std::int64_t engineTotalWin = -1; // the spin record's total win
  std::int64_t postedFrame = 0;
  bool answered = false;
  bool failed = false;
  SpinResponse reply;
};

// Passes everything to the real curl client and keeps the spin exchanges.
class RecordingHttp final : public platform::HttpClient {
 public:
  std::function<void(SpinExchange&)> onSpinPosted;

  void post(std::string url, std::string jsonBody, platform::HttpCallback done, platform::HttpOptions opts) override {
    // The default headers are the client's table: copy them into the real client on every post.
    for (const auto& [name, value] : defaultHeaders().entries()) curl.defaultHeaders().set(name, value);
    const bool spin = url.size() >= 10 && url.compare(url.size() - 10, 10, "slots/spin") == 0;
    if (!spin) {
      curl.post(std::move(url), std::move(jsonBody), std::move(done), opts);
      return;
    }
    const std::size_t index = spins.size();
    SpinExchange& x = spins.emplace_back();
    std::string error;
    EXPECT_TRUE(fromJson(jsonBody, x.request, &error)) << error;
    if (onSpinPosted) onSpinPosted(x);
    curl.post(std::move(url), std::move(jsonBody),
              [this, index, done = std::move(done)](const platform::HttpResponse& r) {
                SpinExchange& e = spins[index];
                e.answered = r.ok;
                e.failed = !r.ok;
                if (r.ok) fromJson(r.body, e.reply);
                if (done) done(r);
              },
              opts);
  }
  void pump() override { curl.pump(); }
  std::size_t pending() const override { return curl.pending(); }

  platform::CurlHttpClient curl;
  std::vector<SpinExchange> spins;
};

inline std::int64_t toI64(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }

// Level coins the client adds to a spin reply's money.
inline std::int64_t rewardCoins(const SpinResponse& r) {
  std::int64_t sum = 0;
  for (const auto& m : r.data.spin.userData.money_to_add) sum += m.coins;
  return sum;
}

class SlotSession : public ::testing::Test {
 protected:
  void SetUp() override {
    SlotUICallbacks::reset();
    SlotEventData::reset();
    PlayServices::reset();
    Api::resetForTests();
    UserPrefs::use(store, credentials);
    previousSink = rt::setLogSink([this](rt::LogLevel level, std::string_view line) {
      if (level == rt::LogLevel::Error) errors.emplace_back(line);
    });
    engine.setRenderer(&renderer);
    engine.setFrameBeginHook([this] { http.pump(); });
    registerSlotScenes(engine.scenes());
    registerPlayScenes(engine.scenes());
    // The persistent scene loader owns the one error dialog of every server failure.
    loader = &ProgressSceneLoaderComponent::ensure(engine.world());
    http.onSpinPosted = [this](SpinExchange& x) {
      x.postedFrame = engine.frame();
      if (SlotFunc::CasinoFunc* e = gameEngine()) {
        x.engineWin = e->getSpinWin();
        x.engineWindow = nlohmann::json(e->getSpinViewReal()).dump();
        x.engineTotalWin = e->getSpinData().pTotalWin();
      }
    };
  }
  void TearDown() override {
    rt::setLogSink(previousSink);
    SlotUICallbacks::reset();
    SlotEventData::reset();
    PlayServices::reset();
    Api::resetForTests();
    UserPrefs::useInMemory();
    ::unsetenv("ORVANTA_SERVER_HOST");
    ::unsetenv("ORVANTA_SERVER_PORT");
  }

  // The client's start-up against the server: settings (which set the default headers), sign-in.
  bool signIn(ServerProcess& server) { return signIn(server.port()); }
  bool signIn(int port) {
    ::setenv("ORVANTA_SERVER_HOST", "127.0.0.1", 1);
    ::setenv("ORVANTA_SERVER_PORT", std::to_string(port).c_str(), 1);
    Api::configure({&http, &engine.world(), {device, "IT-SERIAL", "Test Phone", "TP-2", "Handheld"}});
    bool settings = false;
    Api::onSettingsLoad([&](const SettingsResponse&) { settings = true; });
    if (!runUntil([&] { return settings; })) return false;
    std::optional<LoginResponse> got;
    Api().login([&](const LoginResponse& r) { got = r; }, device);
    if (!runUntil([&] { return got.has_value(); })) return false;
    accountId = got->data.user_id;
    return true;
  }

  // A paid spin reported straight to the server (no screen), e.g. to reach a title's level.
  bool serverSpin(std::int32_t slotId, std::int64_t bet) {
    UserPrefs::SlotId.set(slotId);
    UserPrefs::Bet.set(bet);
    std::optional<SpinResponse> got;
    // An honest report: the server replays every window it is sent.
    orvanta::server::ClientPlay client(*orvanta::server::findTitle(slotId), ORVANTA_TEST_ASSETS_DIR, 1);
    const SpinRequest report = client.next(bet);
    Api::onSpin(report.win, -1, report.total_free_spins_money_won, report.number_of_free_spins_left,
                report.extras_data, report.free_spins_data, [&](const SpinResponse& r) { got = r; }, 0);
    if (!runUntil([&] { return got.has_value(); })) return false;
    if (got->status != "200") return false;
    UserPrefs::Money.set(std::to_string(toI64(got->data.spin.userData.money) + rewardCoins(*got)));
    UserPrefs::Level.set(got->data.spin.userData.level);
    http.spins.clear();
    return true;
  }

  // Opens the slot screen of a server slot id at a bet, as the lobby does, and waits until the
  // game is set up and every screen has started.
  bool openSlot(std::int32_t slotId, std::int64_t bet) {
    UserPrefs::SlotId.set(slotId);
    UserPrefs::Bet.set(bet);
    entry = catalogEntryForSlotId(slotId);
    if (entry == nullptr) return false;
    engine.scenes().loadScene(kSlotSceneName);
    const bool ready = runUntil([&] {
      SlotMainBase* c = controller();
      return c != nullptr && c->areGameScenesLoaded && SlotsUIMain::find() != nullptr &&
             CasinoLevelMain::find() != nullptr && UISlotEvents::getSpinButtonScript() != nullptr &&
             http.pending() == 0;
    });
    if (!ready) return false;
    runFrames(5);
    return true;
  }

  // Walks the bet up with the plus button (the slot screen starts at its first bet).
  bool chooseBet(std::int64_t bet) {
    for (int i = 0; i < 17 && UserPrefs::Bet.get() != bet; ++i) {
      if (!click("BetPlusButton")) {
        ADD_FAILURE() << "the plus button takes no click; bet " << UserPrefs::Bet.get() << "; " << describe();
        return false;
      }
      runFrames(2);
    }
    EXPECT_EQ(gameEngine()->betInCoins, bet);
    return UserPrefs::Bet.get() == bet && gameEngine()->betInCoins == bet;
  }

  SlotMainBase* controller() {
    rt::GameObject* o = entry ? engine.world().find(entry->objectName) : nullptr;
    return o ? o->getComponent<SlotMainBase>() : nullptr;
  }
  SlotFunc::CasinoFunc* gameEngine() {
    SlotMainBase* c = controller();
    return c ? c->casinoFunc.get() : nullptr;
  }
  ReelsGenerationHelper* builder() {
    rt::GameObject* c = engine.world().find("MainCamera");
    return c ? c->getComponent<ReelsGenerationHelper>() : nullptr;
  }
  // Every random source of the game's engine seeded, so a run is the same every time.
  void seedGame(std::int32_t seed) {
    SlotFunc::CasinoFunc& e = *gameEngine();
    e.setPRNG(std::make_unique<SlotFunc::helper::MersenneTwister>(seed));
    e.setShouldBeAWInRandom(std::make_unique<SlotFunc::helper::TimeSeededRandom>(static_cast<std::uint64_t>(seed)));
    auto draws = std::make_shared<std::uint64_t>(static_cast<std::uint64_t>(seed) * 1000);
    e.setPlatformRandomFactory([draws] { return std::make_unique<SlotFunc::helper::TimeSeededRandom>(++*draws); });
  }

  SlotState::State spinState() { return UISlotEvents::getSpinButtonScript()->slotState; }
  AutoSpinComponent* autoSpin() { return engine.world().findObjectOfType<AutoSpinComponent>(); }
  std::string textOf(const char* name) {
    rt::GameObject* o = engine.world().findIncludingInactive(name);
    auto* t = o ? o->getComponent<rt::Text>() : nullptr;
    return t ? t->text() : std::string("<no text " + std::string(name) + ">");
  }
  bool click(const char* name) {
    rt::GameObject* o = engine.world().find(name);
    auto* b = o ? o->getComponent<rt::Button>() : nullptr;
    return b != nullptr && b->click();
  }

  // One frame; while a request is out the game waits a moment of real time for the server, as
  // the application's headless loop does. A free-spin pop-up is started as soon as its start
  // button takes a press, as a player does (the spin control waits for it).
  void frame() {
    engine.step();
    if (pressPopUpStart) startOpenPopUp();
    if (http.pending() > 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  bool startOpenPopUp() {
    for (rt::GameObject* o : engine.world().allObjects(false)) {
      auto* p = o->getComponent<FreeSpinPopupBase>();
      if (p != nullptr && p->isOpen() && p->button() != nullptr && p->button()->isInteractable()) {
        ++popUpsStarted;
        return p->button()->click();
      }
    }
    return false;
  }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  bool runUntil(const std::function<bool()>& pred, double wallSeconds = 15, std::int64_t maxFrames = 60 * 600) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(wallSeconds);
    for (std::int64_t i = 0; !pred(); ++i) {
      if (Clock::now() > deadline || i >= maxFrames) return false;
      frame();
    }
    return true;
  }

  // Auto-play of `spins` spins in all, from the auto-play control; true once it stopped by itself
  // after exactly that many reports and the last spin has ended.
  bool autoSpins(std::size_t spins) {
    AutoSpinComponent* a = autoSpin();
    if (a == nullptr) return false;
    const std::size_t first = http.spins.size();
    a->StartSpins(static_cast<std::int32_t>(spins) - 1);
    const bool stopped = runUntil(
        [&] {
          return http.spins.size() > first && !Api::spinClicked && a->isSpinsStopped &&
                 spinState() == SlotState::State::Idle;
        },
        120, 60LL * 60 * 60);
    return stopped && http.spins.size() - first == spins;
  }

  // `spins` presses of the spin button, each once the previous spin has ended and the button is
  // live again; dialogs are closed as a player would before pressing.
  bool pressSpins(std::size_t spins) {
    const std::size_t first = http.spins.size();
    for (std::size_t i = 0; i < spins; ++i) {
      const bool ready = runUntil(
          [&] {
            return spinState() == SlotState::State::Idle && !Api::spinClicked && SlotEventData::spinMainFuncComplete &&
                   SlotEventData::isAnimationComplete && http.pending() == 0;
          },
          10, 60 * 60);
      if (!ready) {
        ADD_FAILURE() << "spin " << i + 1 << " cannot be pressed: " << describe();
        return false;
      }
      runFrames(30);  // the win text and the balance count-up
      GlobalCallbacks::SetOnWinDialogExit();
      GlobalCallbacks::SetOnLevelUpDataExit();
      runFrames(2);
      if (!runUntil([&] { return click("SpinButton"); }, 5, 600)) {
        ADD_FAILURE() << "spin " << i + 1 << ": the spin button takes no click: " << describe();
        return false;
      }
      if (!runUntil([&] { return http.spins.size() - first == i + 1; }, 5, 600)) {
        ADD_FAILURE() << "spin " << i + 1 << ": the press reported nothing: " << describe();
        return false;
      }
    }
    return runUntil([&] { return !Api::spinClicked && spinState() == SlotState::State::Idle; }, 10, 60 * 60);
  }

  // No server exchange failed (failures are logged with their endpoint).
  void expectNoServerFailureLogged() {
    for (const std::string& e : errors)
      EXPECT_TRUE(e.find("slots/") == std::string::npos && e.find("auth/") == std::string::npos) << e;
  }

  // The state of the spin cycle, for failure messages.
  std::string describe() {
    std::ostringstream o;
    o << "frame " << engine.frame() << ", spin state " << int(spinState()) << ", spinClicked " << Api::spinClicked
      << ", spinMainFuncComplete " << SlotEventData::spinMainFuncComplete << ", isAnimationComplete "
      << SlotEventData::isAnimationComplete;
    if (AutoSpinComponent* a = autoSpin()) o << ", auto spinsLeft " << a->spinsLeft << " stopped " << a->isSpinsStopped;
    if (SlotMainBase* c = controller()) o << ", pop-up \"" << c->lastPopUpText << "\"";
    if (SlotFunc::CasinoFunc* e = gameEngine()) o << ", free games left " << e->getNumberOfFreeGames();
    if (!http.spins.empty()) {
      const SpinExchange& x = http.spins.back();
      o << ", last report win " << x.request.win << " free " << x.request.is_free_spin << " left "
        << x.request.number_of_free_spins_left << " answered " << x.answered << " level "
        << x.reply.data.spin.userData.level << " current_win " << x.reply.data.spin.userData.current_win;
    }
    o << ", error dialogs " << loader->errorDialogsShown();
    for (const std::string& e : errors) o << "\n  error: " << e;
    return o.str();
  }

  // The server's view of the account through a fresh sign-in of the same device.
  std::int64_t serverBalanceBySignIn() {
    std::optional<LoginResponse> got;
    Api().login([&](const LoginResponse& r) { got = r; }, device);
    if (!runUntil([&] { return got.has_value(); })) return -1;
    return toI64(got->data.totalMoney);
  }

  bool pressPopUpStart = true;
  int popUpsStarted = 0;
  rt::Engine engine;
  rt::HeadlessRenderer renderer;
  RecordingHttp http;
  platform::MemoryKeyValueStore store;
  platform::MemoryCredentialStore credentials;
  ProgressSceneLoaderComponent* loader = nullptr;
  const SlotCatalogEntry* entry = nullptr;
  std::int64_t accountId = 0;
  std::string device = "slot-it-device";
  rt::LogSink previousSink;
  std::vector<std::string> errors;
};

}  // namespace slotit
