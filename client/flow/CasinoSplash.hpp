// CasinoSplash: the first scene. Asks for the two storage permissions, waits its three seconds,
// then makes sure the expansion data file is present: it polls for the main file every 0.5 s
// (asking the store once to fetch it when _requireDownload is set), opens it through the cached
// loader exactly once, and on success loads "CasinoLobbyLogin" in place of every scene. Progress
// lines go to LogText and alerts to AlarmText, each followed by a line break (and to the log).
#pragma once

#include <string>

#include "flow/LifeGuard.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

namespace platform {
class ExpansionFileStore;
}

class CasinoSplash : public rt::Component {
 public:
  static constexpr const char* kWritePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
  static constexpr const char* kReadPermission = "android.permission.READ_EXTERNAL_STORAGE";

  std::string expPath;
  std::string logtxt;          // not used
  bool alreadyLogged = false;  // not used
  bool downloadStarted = false;
  rt::ObjectId LogText;
  rt::ObjectId AlarmText;
  bool _requireDownload = false;  // scene setting: ask the store to fetch the file
  bool _active = false;           // the splash delay is over

  // Set when the cached loader reported an error (the splash then stays).
  const std::string& loadError() const { return loadError_; }

 protected:
  void start() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  rt::Routine splashRoutine();
  rt::Routine loadingRoutine();
  void gameLoading();
  void writeLog(const std::string& line);
  void writeAlarm(const std::string& line);

  platform::ExpansionFileStore* downloader_ = nullptr;
  bool loadFinished_ = false;
  std::string loadError_;
  LifeGuard guard_;
};
