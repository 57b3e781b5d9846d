// WindowReport (--report): what the player sees, written to the transcript as "report: ..."
// lines, so that a script driving the window by X input can wait on the client instead of on
// the clock. Polled after every frame; a line is written only when its value changes:
//   report: scene <name>                       the active scene
//   report: at <object> <x>,<y>                screen position (window pixels) of a control,
//                                              once it has stood still for a few frames, and
//                                              again each time it shows anew
//   report: error dialog shown|hidden
//   report: big-win dialog open <amount>|closed
//   report: level-up dialog open|closed
//   report: free-spin pop-up open|closed
//   report: login controls live|dead           the login screen takes input once the server answered
//   report: loader shown|hidden                the scene loader's layer
//   report: lobby ready|waiting                the lobby's tiles are placed
//   report: at tile-<slot id> <x>,<y> open|locked  a lobby tile (off screen when not on the page)
//   report: page <n>/<pages>                   the lobby's page label
//   report: lock hint <text>|hidden            the lobby's hint for a locked tile
//   report: spin control <idle|spinning|stop> <live|dead>
//   report: balance <shown text>               the level screen's balance label
//   report: auto-play <n left>|off
//   report: money hint <text>|hidden           why a spin press did not start a spin
//   report: bet <text>, report: win <text>     the bet and win labels
// and, from the slot hub:
//   report: spin started <paid|free> bet <b> under <none|dialog names>
//   report: spin reply applied +<s> s          from the spin's start (the reply is held 0.4 s)
//   report: reels moving +<s> s                from the spin's start to the first reel's run
//   report: spin ended win <w> free spins left <n> reply <yes|no> balance <server's or ->
// Owns its hub connections; lives for the process (the app's frame loop calls update()).
#pragma once

#include <map>
#include <memory>
#include <string>

namespace rt {
class World;
}
class Transcript;

class WindowReport {
 public:
  WindowReport(rt::World& world, Transcript& transcript);
  ~WindowReport();
  void update();

 private:
  struct Hub;
  struct Settling {
    std::string value;
    int frames = 0;
  };
  static constexpr int kSettleFrames = 3;
  void set(const std::string& key, const std::string& value);
  void setSettled(const std::string& key, const std::string& value);
  // A control that went: told again when it comes back.
  void forget(const std::string& key);
  std::string dialogsOpen() const;

  rt::World& world_;
  Transcript& transcript_;
  std::map<std::string, std::string> last_;
  std::map<std::string, Settling> settling_;
  std::unique_ptr<Hub> hub_;
};
