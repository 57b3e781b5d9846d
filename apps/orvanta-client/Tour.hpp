// The scripted run of the client: wait for the login screen, sign in as a guest, land in the
// lobby, enter a slot when the build has the slot screen (the one asked for, else the first
// unlocked tile), open and close its settings dialog and its paytable, play a number of spins there the way a player would (spin button, the start
// button of the free-spin pop-ups, closing the big-win and level-up dialogs as auto-play does),
// and go back to the lobby; with `roulette`, a round at the roulette table after that
// (RouletteTour). Polled after every frame; every step has a time limit on the game's
// clock. Named moments are handed to the screenshot hook. One line per spin: bet, win, balance;
// the pictures on the reels when the slot screen is shown and when the tour leaves it. In the
// lobby it takes the daily bonus when it is due (spins the wheel, waits for the prize); after
// the spins it spins on until a level buff is caught on the experience bar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Engine;
}
class Transcript;
class RouletteTour;
class RewardsTour;

class Tour {
 public:
  struct Config {
    std::int32_t slotId = 0;  // 0: the first unlocked slot tile
    int spins = 1;
    bool buyFreeSpins = false;  // the first spin buys a free-spin series
    int betSteps = 0;           // presses of the bet's plus button before the first spin
    bool finishSeries = false;  // after the spins, go on while a free-spin series runs
    bool stayInSlot = false;    // end in the slot screen instead of going back to the lobby
    bool catchBuff = false;     // after the spins, spin on (bet raised to 100) until a level buff is caught
    bool roulette = false;      // back in the lobby, play a round at the roulette table
    bool rewards = false;       // before the slot: inbox gift, shop video; in the slot: the ticket's spin
    std::int32_t rouletteNumber = 17;  // the straight bet there (with a bet on red)
  };
  using ShotHook = std::function<void(const std::string& moment)>;

  Tour(rt::Engine& engine, Transcript& transcript, ShotHook shot, Config config);
  ~Tour();

  // Advances the script after a frame; false once it has finished (either way).
  bool update();
  bool succeeded() const { return stage_ == Stage::Done; }
  // True while the run follows what the server times (a roulette round, a rewarded video): the
  // frames should keep real time.
  bool pacedByServer() const;

 private:
  enum class Stage { Splash, Login, Lobby, Bonus, Rewards, EnterSlot, InSlot, Dialogs, Play, Ticket, Back, Roulette, Done, Failed };
  struct SlotWatch;  // what the slot screen reports while the tour plays

  void enter(Stage stage, double limitSeconds);
  void fail(const std::string& why);
  void say(const std::string& text);
  double elapsed() const;
  double now() const;
  bool lobbyReady() const;
  bool loaderIdle() const;
  bool clickButton(const char* name);
  void play();
  // Opens and closes the settings dialog and the paytable, one screenshot each; true when done.
  bool dialogs();
  void startPlay();
  void spinFinished();
  void leaveSlot();
  std::string seriesState() const;
  long long freeGamesLeft() const;
  void sayReels();
  void takeBonus();
  void afterBonus();
  // Watches the level buffs: a screenshot once a spot has been caught; true once one has.
  bool watchBuffs();
  bool finishInLobby();

  rt::Engine& engine_;
  Transcript& transcript_;
  ShotHook shot_;
  Config config_;
  Stage stage_ = Stage::Splash;
  double stageStart_ = 0;
  double limit_ = 60;
  bool splashShot_ = false;
  bool backRequested_ = false;
  double wallStart_ = 0;

  std::shared_ptr<RouletteTour> roulette_;  // shared: its deleter comes with it (built only with the table)
  std::shared_ptr<RewardsTour> rewards_;    // likewise, built only with the shop
  bool rewardsLobbyDone_ = false, ticketDone_ = false;
  // Runs the rewards part in `stage`; true while it goes on (false: finished, or failed the tour).
  bool runRewards();

  // Play.
  std::unique_ptr<SlotWatch> watch_;
  int spinsDone_ = 0;
  int betStepsDone_ = 0;
  bool pressed_ = false;
  bool winShot_ = false;
  bool winShotDue_ = false;
  bool popUpShot_ = false;
  bool midSpinShot_ = false;
  bool continuedShot_ = false;
  std::int64_t betAtPress_ = 0;
  double pressedAt_ = 0;
  double readySince_ = -1;
  double busySince_ = -1;
  double lastDismiss_ = 0;
  double popUpSince_ = -1;
  bool popUpPressed_ = false;
  int dialogStep_ = 0;
  double dialogSince_ = 0;

  // The daily bonus and the level buffs.
  bool bonusAsked_ = false;
  bool bonusSpun_ = false;
  double bonusRevealedAt_ = -1;
  bool buffShot_ = false;
  double buffSeenAt_ = -1;
  int buffSpins_ = 0;
  int buffBetPresses_ = 0;
  int spinsAfterCatch_ = 0;
  bool buffPhaseSaid_ = false;
};
