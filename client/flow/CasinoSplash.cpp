/*
 * Takes the player from the splash delay to the login scene, with coroutines for the waiting and
 * flags for what has happened so far. start launches splashRoutine, which ends in gameLoading;
 * that checks the platform and storage before starting loadingRoutine. update can start a second
 * loadingRoutine after requesting a download, and downloadStarted lets only one of them open the
 * file.
 */
#include "flow/CasinoSplash.hpp"

#include <exception>

#include "flow/FlowServices.hpp"
#include "platform/ExpansionFileStore.hpp"
#include "platform/Permissions.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Text.hpp"

namespace {

// A label that is unset, gone or without a Text is skipped, so logging works in a scene that lacks
// these labels.
void append(rt::World& w, rt::ObjectId id, const std::string& line) {
  if (rt::GameObject* o = w.get(id))
    if (auto* text = o->getComponent<rt::Text>()) text->setText(text->text() + line + "\n");
}

}  // namespace

void CasinoSplash::writeLog(const std::string& line) {
  append(world(), LogText, line);
  rt::log("splash: " + line);
}

void CasinoSplash::writeAlarm(const std::string& line) {
  append(world(), AlarmText, line);
  rt::logWarning("splash: " + line);
}

void CasinoSplash::start() {
  // The permissions service is optional. The requests are not waited for: the splash goes on
  // whatever the user answers.
  if (platform::Permissions* permissions = FlowServices::permissions) {
    for (const char* permission : {kWritePermission, kReadPermission})
      if (!permissions->hasUserAuthorizedPermission(permission)) permissions->requestUserPermission(permission);
  }
  downloader_ = FlowServices::expansion;
  startRoutine(splashRoutine());
}

// Cuts off the loader's callback, which writes to members of this component and could otherwise
// arrive after it is destroyed.
void CasinoSplash::onDestroy() { guard_.revoke(); }

rt::Routine CasinoSplash::splashRoutine() {
  writeLog("Splash");
  co_await rt::seconds(3.0);
  writeLog("End splash");
  _active = true;
  gameLoading();
}

void CasinoSplash::gameLoading() {
  if (downloader_ == nullptr || !downloader_->runningOnPhonePlatform()) {
    writeAlarm("The expansion file downloader does not work on this platform.");
    return;
  }
  writeLog("Loading started");
  const auto storage = downloader_->expansionFilePath();
  if (!storage || storage->empty()) {
    writeAlarm("External storage is not available!");
    return;
  }
  expPath = *storage;
  const auto mainPath = downloader_->mainExpansionFilePath();
  (void)downloader_->patchExpansionFilePath();  // asked for, as the store expects; not used
  writeLog("expPath = " + expPath);
  writeLog("Main = " + mainPath.value_or(""));
  writeLog("Main path != null");
  startRoutine(loadingRoutine());
}

void CasinoSplash::update(float) {
  // _active holds the request back until the splash delay is over, and clearing _requireDownload
  // below keeps fetch from being repeated every frame.
  if (!_active || !_requireDownload || downloader_ == nullptr) return;
  downloader_->fetch();
  startRoutine(loadingRoutine());
  _requireDownload = false;
}

rt::Routine CasinoSplash::loadingRoutine() {
  for (;;) {
    co_await rt::seconds(0.5);
    const auto mainPath = downloader_->mainExpansionFilePath();
    writeLog("waiting mainPath " + mainPath.value_or(""));
    if (!mainPath || mainPath->empty()) continue;
    // There is no co_await between this test and the assignment, so two runs on the main loop
    // cannot both get through.
    if (downloadStarted) co_return;  // another run opens it
    downloadStarted = true;
    const std::string url = "jar:/file://" + *mainPath;
    writeLog("downloading " + url);
    try {
      // The callback only records the outcome. The coroutine picks it up at the wait below, so the
      // scene change happens there and not inside the loader's call.
      downloader_->loadCached(url, 3, guard_.wrap([this](const std::string& error) {
        loadError_ = error;
        loadFinished_ = true;
      }));
    } catch (const std::exception& e) {
      writeLog(std::string("Exception downloading obb: ") + e.what());
      co_return;
    }
    writeLog("downloading......");
    auto finished = [this] { return loadFinished_; };
    co_await rt::until(finished);
    writeLog("downloaded");
    // An empty error text means success. After an error the routine ends and the splash stays on
    // screen.
    if (!loadError_.empty()) {
      writeLog("wwww error " + loadError_);
      co_return;
    }
    writeLog("Success");
    world().scenes().loadScene("CasinoLobbyLogin", rt::LoadSceneMode::Single);
    co_return;
  }
}
