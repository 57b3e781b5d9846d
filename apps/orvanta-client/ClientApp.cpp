#include "ClientApp.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ClientScenes.hpp"
#include "Tour.hpp"
#include "Transcript.hpp"
#include "WindowReport.hpp"
#include "flow/FlowServices.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "net/Api.hpp"
#include "net/GlobalDataHandler.hpp"
#include "platform/OpenUrl.hpp"
#include "platform/Services.hpp"
#include "rt/Engine.hpp"
#include "rt/Input.hpp"
#include "rt/Log.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/ui/AudioBackend.hpp"
#include "rt/ui/PointerInput.hpp"
#include "sdl/SdlAudioBackend.hpp"
#include "sdl/SdlEventPump.hpp"
#include "sdl/SdlRenderer.hpp"
#include "sound/GameSounds.hpp"
#include "sound/Sounds.hpp"
#include "state/UserPrefs.hpp"
#ifdef ORVANTA_WITH_PLAY
#include "play/PlayServices.hpp"
#ifdef ORVANTA_WITH_SHOP
#include "shop/ShopContent.hpp"
#include "shop/VideoScreen.hpp"
#endif
#endif
#ifdef ORVANTA_WITH_ROULETTE
#include "roulette/RouletteServices.hpp"
#endif

namespace fs = std::filesystem;

namespace {

bool displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Screenshots at the tour's named moments: "<folder>/NN-<moment>.png".
class Shots {
 public:
  // An offscreen renderer paints only when a picture is taken (world given); a window paints
  // every frame anyway.
  Shots(std::string folder, rt::sdl::SdlRenderer* renderer, rt::World* paintOnDemand, Transcript& transcript)
      : folder_(std::move(folder)), renderer_(renderer), world_(paintOnDemand), transcript_(transcript) {}
  void take(const std::string& moment) {
    if (folder_.empty() || renderer_ == nullptr) return;
    if (world_ != nullptr) renderer_->render(*world_);
    ++count_;
    const std::string prefix = (count_ < 10 ? "0" : "") + std::to_string(count_) + "-";
    const std::string path = (fs::path(folder_) / (prefix + moment + ".png")).string();
    std::string error;
    if (renderer_->savePng(path, &error))
      transcript_.line("screenshot " + moment + " -> " + path);
    else
      transcript_.line("screenshot " + moment + " failed: " + error);
  }

 private:
  std::string folder_;
  rt::sdl::SdlRenderer* renderer_;
  rt::World* world_;
  Transcript& transcript_;
  int count_ = 0;
};

}  // namespace

int runClient(const ClientOptions& options) {
  Transcript transcript;
  std::error_code ec;
  fs::create_directories(options.dataFolder, ec);
  if (ec) {
    transcript.line("cannot create the data folder " + options.dataFolder + ": " + ec.message());
    return 2;
  }
  if (!options.shotsFolder.empty()) {
    fs::create_directories(options.shotsFolder, ec);
    if (ec) {
      transcript.line("cannot create the screenshot folder " + options.shotsFolder + ": " + ec.message());
      return 2;
    }
  }

  std::unique_ptr<platform::Services> services;
  try {
    services = platform::Services::openDesktop(options.dataFolder);
  } catch (const std::exception& e) {
    transcript.line(std::string("cannot open the platform services: ") + e.what());
    return 2;
  }
  UserPrefs::use(services->prefs(), services->credentials());

  // Renderer: a window when asked for and possible, else offscreen; the recorder when headless
  // and no screenshots are wanted.
  const bool wantWindow = !options.headless && displayAvailable();
  std::unique_ptr<rt::sdl::SdlRenderer> sdl;
  if (wantWindow) {
    sdl = rt::sdl::SdlRenderer::window("Orvanta Casino Slots");
    if (sdl == nullptr) transcript.line("no window could be opened; rendering offscreen");
  }
  if (sdl == nullptr && (!options.headless || !options.shotsFolder.empty()))
    sdl = rt::sdl::SdlRenderer::offscreen();
  const bool windowed = sdl != nullptr && sdl->isWindow();

  rt::EngineConfig config;
  config.clock = windowed ? rt::EngineConfig::Clock::Realtime : rt::EngineConfig::Clock::Headless;
  rt::Engine engine(config);
  const double* clock = nullptr;
  double now = 0;
  clock = &now;
  transcript.setClock(clock);

  rt::HeadlessRenderer recorder;
  // Offscreen, frames are recorded and painted only for screenshots: painting every frame in
  // software would cost far more than the game itself.
  if (windowed)
    engine.setRenderer(sdl.get());
  else
    engine.setRenderer(&recorder);
  std::unique_ptr<rt::sdl::SdlAudioBackend> audio;
  if (windowed) {
    audio = rt::sdl::SdlAudioBackend::open(sounds::folder());
    if (audio) rt::AudioBackend::setCurrent(audio.get());
  }
  sounds::GameSounds gameSounds;
  rt::PointerInput::install(engine.world());
  rt::setLogSink([&transcript](rt::LogLevel level, std::string_view line) {
    const char* tag = level == rt::LogLevel::Error ? "error: " : level == rt::LogLevel::Warning ? "warning: " : "";
    transcript.line(std::string(tag) + std::string(line));
  });

  const platform::DeviceInfo& device = services->device();
  Api::configure({&services->http(), &engine.world(),
                  ApiDevice{device.uniqueId, device.serial, device.name, device.model, device.type},
                  &services->social()});
  FlowServices::permissions = &services->permissions();
  FlowServices::expansion = &services->expansion();
  FlowServices::push = &services->push();
  FlowServices::social = &services->social();
  FlowServices::deviceId = device.uniqueId;
  FlowServices::openUrl = [](std::string_view url) { return platform::openUrl(url); };
  rt::World* world = &engine.world();
#ifdef ORVANTA_WITH_PLAY
  PlayServices::social = &services->social();
  PlayServices::rewardedVideo = &services->rewardedVideo();
#endif
#ifdef ORVANTA_WITH_SHOP
  // Videos play on the client's own screen, for the length the server gives the view it records
  // as each starts; the dialogs mount on the screens' holders.
  auto videoScreen = std::make_unique<VideoScreen>(engine.world(), VideoScreen::startViewOnServer());
  PlayServices::rewardedVideo = videoScreen.get();
  shop::installShopHooks();
#endif
#ifdef ORVANTA_WITH_PLAY
  PlayServices::loadScene = [world](std::string_view scene) {
    if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(*world))
      loader->LoadScene(std::string(scene));
    else
      world->scenes().loadScene(scene);
  };
#endif

#ifdef ORVANTA_WITH_ROULETTE
  // The roulette socket goes to the same server as the REST calls, with the same identity.
  platform::HttpClient* http = &services->http();
  RouletteServices::upgradeHeaders = [http] {
    RouletteServices::Headers headers;
    for (const auto& [name, value] : http->defaultHeaders().entries()) headers.emplace_back(name, value);
    return headers;
  };
#endif
  registerClientScenes(engine.scenes());
  // Each scene as it loads: what a run driven from outside (a window test) waits on.
  const rt::Connection sceneLines = engine.scenes().sceneLoaded.connect(
      [&transcript](rt::Scene& scene, rt::LoadSceneMode) { transcript.line("scene loaded: " + scene.name()); });
  std::string modules;
  for (const std::string& lib : clientSceneLibraries()) modules += (modules.empty() ? "" : ", ") + lib;
  transcript.line("Orvanta Casino Slots client " + std::to_string(GlobalDataHandler::CurrentVersion) + ": server " +
                  Api::apiUrl + ", data " + options.dataFolder + ", " +
                  (windowed ? "window" : sdl != nullptr ? "offscreen" : "headless") + ", scenes of " + modules);
  // One hook for both: the engine keeps a single frame-begin hook, so installing the window's
  // event pump separately would be replaced here and the window would take no input at all.
  rt::Input* input = windowed ? &engine.input() : nullptr;
  engine.setFrameBeginHook([&services, input] {
    if (input != nullptr) rt::sdl::SdlEventPump::pump(*input);
    services->pump();
  });

  Shots shots(options.shotsFolder, sdl.get(), windowed ? nullptr : &engine.world(), transcript);
  const bool scripted = options.tour || options.slotId > 0 || options.roulette;
  std::unique_ptr<Tour> tour;
  if (scripted)
    tour = std::make_unique<Tour>(engine, transcript, [&shots](const std::string& m) { shots.take(m); },
                                  Tour::Config{options.slotId,
                                               options.spins >= 0 ? options.spins : options.slotId > 0 ? 20 : 1,
                                               options.buyFreeSpins, options.betSteps, options.finishSeries,
                                               options.stayInSlot, options.catchBuff, options.roulette, options.rewards});

  if (engine.scenes().loadSceneNow(flow::kSplashScene) == nullptr) {
    transcript.line("the splash scene is missing");
    return 2;
  }

  std::unique_ptr<WindowReport> report;
  if (options.report) report = std::make_unique<WindowReport>(engine.world(), transcript);

  std::int64_t maxFrames = options.frames;
  if (maxFrames <= 0 && !windowed) maxFrames = scripted ? 60 * 60 * 5 : 600;
  const auto period = std::chrono::microseconds(1000000 / config.hz);
  auto next = std::chrono::steady_clock::now();
  int exitCode = 0;
  for (std::int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    engine.step();
    now = engine.world().unscaledTime();
    if (options.reportFrames > 0 && (frame + 1) % options.reportFrames == 0)
      transcript.line("frame " + std::to_string(frame + 1));
    if (report) report->update();
    if (engine.quitRequested()) {
      transcript.line("window closed");
      break;
    }
    if (tour && !tour->update()) {
      exitCode = tour->succeeded() ? 0 : 1;
      transcript.line(tour->succeeded() ? "tour finished" : "tour failed");
      if (!windowed) break;
      tour.reset();  // a window stays open until the player closes it
    }
    if (windowed || (tour && tour->pacedByServer())) {
      next += period;
      std::this_thread::sleep_until(next);
      if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(250))
        next = std::chrono::steady_clock::now();
    } else if (services->http().pending() > 0) {
      // The game's clock runs on frames here; while the server is working give it real time,
      // so a reply arrives within a few frames instead of thousands.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (tour && maxFrames > 0 && frame + 1 == maxFrames) {
      transcript.line("tour did not finish within " + std::to_string(maxFrames) + " frames");
      exitCode = 1;
    }
  }
  if (!options.shotsFolder.empty() && !scripted) shots.take("last-frame");

  rt::AudioBackend::setCurrent(nullptr);
  rt::setLogSink({});
  FlowServices::reset();
#ifdef ORVANTA_WITH_PLAY
  PlayServices::reset();
#endif
#ifdef ORVANTA_WITH_ROULETTE
  RouletteServices::reset();
#endif
  services->prefs().save();
  return exitCode;
}
