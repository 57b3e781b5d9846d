// The scripted run of the client: wait for the login screen, sign in as a guest, land in the
// lobby, enter a slot when the build has the slot screen (the one asked for, else the first
// unlocked tile), spin, and go back to the lobby. Polled after every frame; every step has a
// time limit on the game's clock. Named moments are handed to the screenshot hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {
class Engine;
}
class Transcript;

class Tour {
 public:
  struct Config {
    std::int32_t slotId = 0;  // 0: the first unlocked slot tile
    int spins = 1;
  };
  using ShotHook = std::function<void(const std::string& moment)>;

  Tour(rt::Engine& engine, Transcript& transcript, ShotHook shot, Config config);

  // Advances the script after a frame; false once it has finished (either way).
  bool update();
  bool succeeded() const { return stage_ == Stage::Done; }

 private:
  enum class Stage { Splash, Login, Lobby, EnterSlot, InSlot, Spin, SpinWait, Back, Done, Failed };
  void enter(Stage stage, double limitSeconds);
  void fail(const std::string& why);
  void say(const std::string& text);
  double elapsed() const;
  bool lobbyReady() const;
  bool loaderIdle() const;
  bool clickButton(const char* name);

  rt::Engine& engine_;
  Transcript& transcript_;
  ShotHook shot_;
  Config config_;
  Stage stage_ = Stage::Splash;
  double stageStart_ = 0;
  double limit_ = 60;
  int spinsDone_ = 0;
  bool spinSeen_ = false;
  bool booked_ = false;
  double bookedAt_ = 0;
  bool backRequested_ = false;
  bool splashShot_ = false;
};
