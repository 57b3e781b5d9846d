/*
 * Runs a scripted session as a state machine: update() looks at stage_, does a small piece of work
 * for it and returns, so waiting is done with timestamps and flags kept in the members, not by
 * blocking. The usual path is Splash, Login, Lobby, Bonus, EnterSlot, InSlot, Dialogs, Play, Back;
 * Rewards, Ticket and Roulette are side trips taken when the config asks for them and the build
 * has them. enter() moves to a timed stage and restarts its clock, while fail() ends the run.
 * During Play the slot screen's spin-end signal fills a SlotWatch, which play() and spinFinished()
 * read to decide what happens next.
 */
#include "Tour.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "Transcript.hpp"
#ifdef ORVANTA_WITH_SHOP
#include "RewardsTour.hpp"
#endif
#include "flow/LoginHelper.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "lobby/BonusFortuneWheelComponent.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "net/Api.hpp"
#include "rt/Engine.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"
#ifdef ORVANTA_WITH_PLAY
#include "hubs/GlobalCallbacks.hpp"
#include "net/records/Responses.hpp"
#include "play/EventSystem2DRaycast.hpp"
#include "play/LevelBuffCurrentComponent.hpp"
#include "play/LevelBuffToCatchComponent.hpp"
#include "play/LevelBuffsComponent.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "play/WinAnimationDialog.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"
#endif
#ifdef ORVANTA_WITH_ROULETTE
#include "RouletteTour.hpp"
#endif
#ifdef ORVANTA_WITH_SLOT
#include "SlotFunc/CasinoFunc.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "rt/GameObject.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SymbolEffects.hpp"
#endif

namespace {

// Taken while the program's statics are set up, which is as near to the start of the process as
// the program can measure.
const auto kProcessStart = std::chrono::steady_clock::now();

// Real time, unlike Tour::now(), which reads the world's clock. The lobby line prints both, so a
// run whose frames do not keep real time still shows how long the start really took.
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

std::string seconds(double s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", s);
  return buffer;
}

// The table has one entry for each stage from Splash to Roulette and is indexed by the enum's
// value, so a stage inserted in Tour::Stage needs its name inserted at the same place here. Done
// and Failed lie past the end and give "the tour".
const char* stageName(int stage) {
  // In the order of Tour::Stage.
  static const char* names[] = {"the splash",      "the login screen",   "the lobby",   "the daily bonus",
                                "the inbox and the shop", "the slot tile", "the slot screen", "the slot's dialogs",
                                "the spins",       "the ticket",         "the way back", "the roulette table"};
  return stage >= 0 && stage < int(std::size(names)) ? names[stage] : "the tour";
}

// This bounds the spins altogether, so a larger number asked for in the config also stops here.
constexpr int kMaxSpins = 500;           // a running series is followed at most this far
constexpr double kPopUpPause = 1.0;      // a player reads the pop-up before pressing start
// Being longer than the count-up, this lets the amount run to its end before the dialog is closed.
// It is also the least time between two attempts at closing dialogs.
constexpr double kDialogPatience = 5.0;  // the big-win count-up takes 4.5 s
constexpr double kSpinLimit = 40.0;      // from the press to the end of the presentation
constexpr double kSpinPause = 0.3;
constexpr int kBuffSpins = 20;            // spins the tour plays on at most to catch a level buff
constexpr std::int64_t kBuffBet = 100;    // the bet it raises to for them

std::string buffKind(std::int32_t kind) {
  switch (kind) {
    case 1: return "coins";
    case 2: return "experience multiplier";
    case 3: return "coin multiplier";
    case 4: return "extra spins for buffs";
    default: return "kind " + std::to_string(kind);
  }
}

}  // namespace

// The last spin end the slot screen announced.
struct Tour::SlotWatch {
  rt::ConnectionBag bag;
  // Set to 0 at each press, so a value above 0 means that the spin now in progress has announced
  // its end.
  int ends = 0;
  std::int64_t win = 0;
  std::int32_t freeSpinsLeft = 0;
  bool lastFreeSpin = false;
  std::int64_t seriesTotal = 0;
  std::string balance;  // the server's balance after the spin, when the reply was there
  std::string buffs;    // what buffs in force did to the spin, when anything
};

Tour::Tour(rt::Engine& engine, Transcript& transcript, ShotHook shot, Config config)
    : engine_(engine), transcript_(transcript), shot_(std::move(shot)), config_(config) {
  enter(Stage::Splash, 60);
}

// Defined here because the header only declares SlotWatch, and the unique_ptr to it needs the
// complete type to delete it.
Tour::~Tour() = default;

// Restarts the stage's clock along with the change, so elapsed() and the limit count from this
// call. The assignments that set Done or Failed directly need no clock, since update() returns
// before the time check in those stages.
void Tour::enter(Stage stage, double limitSeconds) {
  stage_ = stage;
  stageStart_ = now();
  limit_ = limitSeconds;
}

void Tour::say(const std::string& text) { transcript_.line("tour: " + text); }

void Tour::fail(const std::string& why) {
  say("FAILED: " + why);
  stage_ = Stage::Failed;
}

double Tour::now() const { return engine_.world().unscaledTime(); }
double Tour::elapsed() const { return now() - stageStart_; }

// A world without a loader counts as not idle, so callers go on waiting rather than act on a scene
// that is still being set up.
bool Tour::loaderIdle() const {
  ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(engine_.world());
  return loader != nullptr && !loader->layerShown() && !loader->loading();
}

bool Tour::lobbyReady() const {
  CasinoLobbyMain* lobby = engine_.world().findObjectOfType<CasinoLobbyMain>();
  return lobby != nullptr && lobby->slotsPlaced() && loaderIdle();
}

// Chooses between playing and leaving at once. It needs at least one spin asked for and a spin
// button on the screen; otherwise control goes straight to leaveSlot().
void Tour::startPlay() {
  rt::World& w = engine_.world();
  if (config_.spins > 0 && w.find("SpinButton") != nullptr) {
    watch_ = std::make_unique<SlotWatch>();
#ifdef ORVANTA_WITH_PLAY
    SlotWatch* watch = watch_.get();
    // The lambda writes through a raw pointer to the SlotWatch whose bag holds this connection, so
    // the two are meant to go together: resetting watch_ drops both. Keep the connection in this
    // bag, not in a longer-lived one.
    watch->bag += SlotUICallbacks::Slot_OnSpinEnd.connect(
        [watch](std::int64_t win, std::int32_t left, const std::shared_ptr<HandleSlotDataModel>&,
                const SlotUICallbacks::WinnerLines&, const SlotUICallbacks::WinnersAllLines*, bool lastEnd,
                std::int64_t total, bool, bool, bool, const SlotUICallbacks::Action&, const SpinResponse* reply) {
          ++watch->ends;
          watch->win = win;
          watch->freeSpinsLeft = left;
          watch->lastFreeSpin = lastEnd;
          watch->seriesTotal = total;
          // The reply may be null; the balance is then left empty and spinFinished() falls back on
          // the balance in UserPrefs.
          watch->balance = reply != nullptr ? reply->data.spin.userData.money : std::string();
          watch->buffs.clear();
          if (reply != nullptr) {
            const auto& b = reply->data.spin.buffsData;
            std::string& out = watch->buffs;
            if (b.coins > 0) out += "buff coins " + std::to_string(b.coins);
            // A multiplier of 1 changes nothing, so it is left out. With coins 500, multiplier 2
            // and next_win_multiplier 1 the text becomes "buff coins 500, experience x2".
            if (b.multiplier > 1) out += std::string(out.empty() ? "" : ", ") + "experience x" + std::to_string(b.multiplier);
            if (b.next_win_multiplier > 1)
              out += std::string(out.empty() ? "" : ", ") + "win x" + std::to_string(b.next_win_multiplier);
          }
        });
#endif
    // No ready frame has been seen yet, and the wait for the first one is counted from now. The
    // limit of 0 below has no effect, because update() leaves Play out of its time check and
    // play() keeps its own limits.
    readySince_ = -1;
    busySince_ = now();
    enter(Stage::Play, 0);
  } else {
    if (config_.spins > 0) say("the slot screen has no spin button; going back");
    leaveSlot();
  }
}

// Does one step per call and keeps its place in dialogStep_: 0 opens the settings, 1 pictures and
// closes them, 2 opens the paytable, 3 pictures and closes it, 4 lets the closing settle. InSlot
// sets the step to 0 before the first call. A missing control is reported and passed over, so it
// does not fail the tour.
bool Tour::dialogs() {
  // Each step waits for the opening scale-in (0.4 s) before its picture.
  const double t = now();
  switch (dialogStep_) {
    case 0:
      if (!clickButton("SettingsButton")) {
        say("the level screen has no settings control; no settings picture");
        // Step 1 is skipped because there is no dialog to picture. dialogSince_ keeps its older
        // value, so step 2 does not wait for a closing that did not happen.
        dialogStep_ = 2;
        return false;
      }
      say("settings dialog opened");
      dialogSince_ = t;
      dialogStep_ = 1;
      return false;
    case 1:
      if (t - dialogSince_ < 0.6) return false;
      shot_("settings");
      clickButton("SettingsExitButton");
      say("settings dialog closed");
      dialogStep_ = 2;
      dialogSince_ = t;
      return false;
    case 2:
      if (t - dialogSince_ < 0.2) return false;
      if (!clickButton("PaytableButton")) {
        say("the slot screen has no paytable button; no paytable picture");
        return true;
      }
      say("paytable opened (bet " + std::to_string(UserPrefs::Bet.get()) + ")");
      dialogSince_ = t;
      dialogStep_ = 3;
      return false;
    case 3:
      if (t - dialogSince_ < 0.3) return false;
      shot_("paytable");
      // The paytable may have either of two close buttons. The second is tried only when the first
      // is absent or refuses the click.
      if (!clickButton("PaytableGridExitButton") && !clickButton("PayTableListExitButton")) {
        say("the paytable has no close control");
      } else {
        say("paytable closed");
      }
      dialogStep_ = 4;
      dialogSince_ = t;
      return false;
    default:
      return t - dialogSince_ >= 0.2;
  }
}

// Gives false alike for a missing object, an object without a Button and a button that refuses the
// click. Callers use that one answer to report, to try another control or to fail.
bool Tour::clickButton(const char* name) {
  rt::GameObject* o = engine_.world().find(name);
  auto* button = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
  return button != nullptr && button->click();
}

long long Tour::freeGamesLeft() const {
#ifdef ORVANTA_WITH_SLOT
  auto* builder = engine_.world().findObjectOfType<ReelsGenerationHelper>();
  if (builder != nullptr && builder->casinoFunc != nullptr) return builder->casinoFunc->getNumberOfFreeGames();
#endif
  return 0;
}

// The text starts with a comma so that it can be appended to a line as it is: with 7 games left
// and no special data it is ", free games left 7". With no series running, or without the slot
// code, it is empty.
std::string Tour::seriesState() const {
  std::string s;
#ifdef ORVANTA_WITH_SLOT
  auto* builder = engine_.world().findObjectOfType<ReelsGenerationHelper>();
  if (builder != nullptr && builder->casinoFunc != nullptr) {
    const auto left = builder->casinoFunc->getNumberOfFreeGames();
    if (left > 0) {
      s += ", free games left " + std::to_string(left);
      const std::string special = builder->freeSpinsData();
      if (!special.empty()) s += ", special data \"" + special + "\"";
    }
  }
#endif
  return s;
}

// Reels are parted by " | " and the rows within one by commas, so two reels of two rows may read
// "A, B | C, -". A reel counts as covered when its holder has at least one child active in the
// hierarchy; such reels are listed by their index, counted from 0.
void Tour::sayReels() {
#ifdef ORVANTA_WITH_SLOT
  auto* builder = engine_.world().findObjectOfType<ReelsGenerationHelper>();
  if (builder == nullptr) return;
  FreeSpinsReelView& view = builder->reelView();
  // The pictures the reels' symbols show, top row first ("-" for a cell without a symbol or
  // picture); an end-of-spin animation standing over a reel is named apart, not read as its symbols.
  std::string reels;
  std::string expanded;
  for (std::int32_t reel = 0; reel < view.numberOfReels(); ++reel) {
    if (reel > 0) reels += " | ";
    for (std::int32_t row = 0; row < view.rowsOfReel(reel); ++row) {
      rt::GameObject* symbol = view.symbolObject(reel, row);
      rt::SpriteRenderer* picture = symbol != nullptr ? ShaderAnimationControl::imageRenderer(*symbol) : nullptr;
      if (row > 0) reels += ", ";
      reels += picture != nullptr && picture->enabled() && !picture->sprite().name.empty() ? picture->sprite().name : "-";
    }
    bool covered = false;
    if (rt::GameObject* holder = view.reelHolder(reel))
      for (rt::GameObject* child : holder->children()) covered = covered || child->activeInHierarchy();
    if (covered) expanded += (expanded.empty() ? "" : " ") + std::to_string(reel);
  }
  say("reels shown: " + reels);
  say("reels under an end-of-spin animation: " + (expanded.empty() ? std::string("none") : expanded));
#endif
}

// May run twice in one tour. The first call can turn aside to the Ticket stage; when that part has
// finished, update() calls this again, and ticketDone_ then lets it go on to report the reels and
// end or head back.
void Tour::leaveSlot() {
#ifdef ORVANTA_WITH_SHOP
  // The ticket is played once the tour's own spins (and any series they started) are over, so
  // a series the ticket starts is the only one running.
  if (config_.rewards && !ticketDone_ && engine_.world().find("BuyFreeSpinsButton") != nullptr) {
    ticketDone_ = true;
    // The tour's own spin listener goes before the ticket part starts, so the ticket's spins are
    // not recorded as the tour's.
    watch_.reset();
    rewards_ = std::make_shared<RewardsTour>(
        engine_, [this](const std::string& text) { say(text); }, shot_, RewardsTour::Part::Ticket);
    enter(Stage::Ticket, 90);
    return;
  }
#endif
  sayReels();
  if (config_.stayInSlot) {
    say("the tour ends in the slot screen");
    stage_ = Stage::Done;
    return;
  }
  enter(Stage::Back, 30);
}

// Like leaveSlot(), this is entered a second time after its side trip: rewardsLobbyDone_ is set
// before the Rewards stage starts, so the return from there goes on to the slot and does not start
// the rewards again.
void Tour::afterBonus() {
  rt::World& w = engine_.world();
#ifdef ORVANTA_WITH_SHOP
  if (config_.rewards && !rewardsLobbyDone_) {
    rewardsLobbyDone_ = true;
    rewards_ = std::make_shared<RewardsTour>(
        engine_, [this](const std::string& text) { say(text); }, shot_, RewardsTour::Part::Lobby);
    enter(Stage::Rewards, 90);
    return;
  }
#endif
  if (!w.scenes().hasScene(SlotsPanelSingleComponent::kSlotScene)) {
    say("the slot screen is not part of this build");
    finishInLobby();
    return;
  }
  enter(Stage::EnterSlot, 10);
}

// Called on each frame of the Bonus stage, it walks through three phases marked by members:
// bonusAsked_ once the button was clicked, bonusSpun_ once the wheel was started, and
// bonusRevealedAt_ once the prize is there. A return without a stage change means "look again next
// frame"; the stage's 40 s limit ends a phase that does not move on.
void Tour::takeBonus() {
  rt::World& w = engine_.world();
  auto* wheel = w.findObjectOfType<BonusFortuneWheelComponent>();
  if (wheel == nullptr) {
    say("this build has no daily bonus");
    afterBonus();
    return;
  }
  auto caption = [&w]() -> std::string {
    rt::GameObject* o = w.find("BonusButtonCaption");
    auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
    return t != nullptr ? t->text() : std::string();
  };
  if (!bonusAsked_) {
    // The bonus data comes with the level screen; a countdown means it has arrived.
    if (!wheel->due()) {
      // A negative timerStart is taken as data not yet received, and is waited for up to 5 s.
      // After that the bonus is treated as not due and the tour goes on.
      if (wheel->timerStart < 0 && elapsed() < 5) return;
      say("the daily bonus is not due: the button counts down " + caption());
      afterBonus();
      return;
    }
    say("the daily bonus is due; taking it");
    if (!clickButton("BonusButton")) {
      fail("the bonus button does not take the click");
      return;
    }
    bonusAsked_ = true;
    return;
  }
  rt::GameObject* dialog = w.find("FortuneWheel");
  if (!bonusSpun_) {
    if (dialog == nullptr || !dialog->activeInHierarchy()) return;
    std::string prizes;
    if (rt::GameObject* values = w.find("WheelValues"))
      for (rt::GameObject* segment : values->children())
        if (rt::GameObject* label = segment->findChild("SegmentValue")) {
          std::string text = label->getComponent<rt::Text>()->text();
          // Labels may break over lines; the breaks become spaces so that the transcript entry
          // stays on one line.
          std::replace(text.begin(), text.end(), '\n', ' ');
          prizes += (prizes.empty() ? "" : ", ") + text;
        }
    say("the wheel shows " + prizes + (w.find("WheelSuperBonus") != nullptr ? " (super bonus)" : "") +
        "; it will stop on segment " + std::to_string(wheel->chosenPosition));
    shot_("bonus-wheel");
#ifdef ORVANTA_WITH_PLAY
    rt::GameObject* spinControl = w.find("WheelSpin");
    // The wheel's control is looked up as an EventSystem2DRaycast, whereas clickButton() looks for
    // an rt::Button. Its live state and callback are therefore checked here before the callback is
    // called.
    auto* press = spinControl != nullptr ? spinControl->getComponent<EventSystem2DRaycast>() : nullptr;
    if (press == nullptr || !press->isLive() || !press->callback) {
      fail("the wheel's spin control is not live");
      return;
    }
    press->callback();
#else
    wheel->onSpinFortuneWheel();
#endif
    bonusSpun_ = true;
    return;
  }
  const std::string prize = [&w] {
    rt::GameObject* o = w.find("Prize1");
    auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
    return t != nullptr ? t->text() : std::string();
  }();
  if (bonusRevealedAt_ < 0) {
    // Both signs are needed: a text in the prize label and an emptied card selection. Until then
    // the spin is taken to be still under way.
    if (prize.empty() || !UserPrefs::SelectedBonusCards.get().empty()) return;
    bonusRevealedAt_ = now();
    return;
  }
  if (now() - bonusRevealedAt_ < 1.0) return;  // the balance counts up
  std::string shown = prize;
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  say("daily bonus collected: " + shown + " coins, balance " + UserPrefs::Money.get() + " coins, days collected " +
      std::to_string(UserPrefs::BonusTimesCollected.get()));
  shot_("bonus-prize");
  wheel->onCloseClick();
  say("wheel closed");
  afterBonus();
}

// Works the answer out anew from the spots' catch counts on each call; the members only time the
// picture and keep it to one. A screen without buffs also gives true, so that play() does not spin
// on for something that cannot come.
bool Tour::watchBuffs() {
#ifdef ORVANTA_WITH_PLAY
  rt::World& w = engine_.world();
  auto* buffs = w.findObjectOfType<LevelBuffsComponent>();
  if (buffs == nullptr) return true;  // no buffs on this screen: nothing to wait for
  std::string caught;
  for (int percent : {20, 40, 60, 80})
    if (LevelBuffToCatchComponent* s = buffs->spot(percent); s != nullptr && s->catches() > 0)
      caught += (caught.empty() ? "" : ", ") + std::to_string(percent) + " % (" + buffKind(s->buffCatch.sub_type) + ")";
  if (caught.empty()) return false;
  if (buffShot_) return true;
  if (buffSeenAt_ < 0) buffSeenAt_ = now();
  // The answer is already true while the picture waits its half second, so the caller learns of
  // the catch at once.
  if (now() - buffSeenAt_ < 0.5) return true;  // the value pops up
  buffShot_ = true;
  std::string inForce;
  for (LevelBuffCurrentComponent* icon : buffs->icons())
    inForce += (inForce.empty() ? "" : ", ") + buffKind(icon->buff_type) + " x" + std::to_string(icon->value) + " (" +
               std::to_string(icon->spins_left) + " spins left)";
  say("level buff caught at " + caught + "; buffs in force: " + (inForce.empty() ? std::string("none") : inForce));
  shot_("buff");
  return true;
#else
  return true;
#endif
}

bool Tour::update() {
  if (stage_ == Stage::Done || stage_ == Stage::Failed) return false;
  rt::World& w = engine_.world();
  ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(w);
  // Looked at before the stage is handled, so an error dialog ends the tour with its real cause in
  // any running stage, instead of as a timeout later.
  if (loader != nullptr && loader->errorShown()) {
    fail("the error dialog is up: the game server cannot be reached or refused a request");
    return false;
  }
  // Play is left out because its length depends on the number of spins. play() limits each spin
  // and each wait for readiness by kSpinLimit instead.
  if (stage_ != Stage::Play && elapsed() > limit_) {
    fail(std::string("timed out waiting for ") + stageName(int(stage_)));
    return false;
  }

  switch (stage_) {
    case Stage::Splash:
      if (!splashShot_ && now() >= 0.5) {
        splashShot_ = true;
        shot_("splash");
      }
      if (w.scenes().sceneByName(flow::kLoginScene) != nullptr) {
        say("login screen shown; asking the server for its settings");
        enter(Stage::Login, 30);
      }
      break;

    case Stage::Login: {
      auto* helper = w.findObjectOfType<LoginHelper>();
      if (helper == nullptr || !helper->settingsHandled()) break;
      // The controls are looked up even when inactive, so that hidden controls and controls that
      // cannot be used lead to the same check of the CanvasGroup below.
      rt::GameObject* controls = w.findIncludingInactive("LoginControls");
      auto* group = controls != nullptr ? controls->getComponent<rt::CanvasGroup>() : nullptr;
      if (group == nullptr || !group->interactable()) {
        fail("the server asks for a newer client (the update dialog is shown)");
        return false;
      }
      shot_("login");
      if (!clickButton("LoginButton")) {
        fail("the login button does not take the click");
        return false;
      }
      say("signing in as a guest");
      enter(Stage::Lobby, 30);
      break;
    }

    case Stage::Lobby: {
      if (!lobbyReady()) break;
      int games = 0;
      for (rt::GameObject* o : w.allObjects(false))
        if (o->getComponent<SlotsPanelSingleComponent>() != nullptr && o->activeInHierarchy()) ++games;
      say("in the lobby: " + std::to_string(games) + " tiles, balance " + UserPrefs::Money.get() + " coins, level " +
          std::to_string(UserPrefs::Level.get()) + " (" + seconds(wallSeconds()) + " s after start, " +
          seconds(now()) + " s of game time)");
      shot_("lobby");
      enter(Stage::Bonus, 40);
      break;
    }

    case Stage::Bonus:
      takeBonus();
      if (stage_ == Stage::Failed) return false;
      if (stage_ == Stage::Done) return false;
      break;

    case Stage::EnterSlot: {
      SlotsPanelSingleComponent* chosen = nullptr;
      for (rt::GameObject* o : w.allObjects(false)) {
        auto* tile = o->getComponent<SlotsPanelSingleComponent>();
        if (tile == nullptr || !o->activeInHierarchy() || tile->isRoulette) continue;
        // With a slot id the matching tile is taken even if it is locked, and the check after the
        // loop then fails the tour. Without one, locked tiles are passed over; with tiles locked,
        // unlocked, unlocked the second is chosen.
        const bool wanted = config_.slotId > 0 ? tile->slotId == config_.slotId : tile->isUnlockedGlobal;
        if (wanted) {
          chosen = tile;
          break;
        }
      }
      if (chosen == nullptr || !chosen->isUnlockedGlobal) {
        fail(config_.slotId > 0 ? "slot " + std::to_string(config_.slotId) + " is not in the lobby or is locked"
                                : std::string("no unlocked slot in the lobby"));
        return false;
      }
      say("entering slot " + std::to_string(chosen->slotId));
      chosen->OnPointerClick();
      enter(Stage::InSlot, 30);
      break;
    }

    case Stage::InSlot: {
      const bool inSlot = w.scenes().sceneByName(SlotsPanelSingleComponent::kSlotScene) != nullptr;
      if (!inSlot || !loaderIdle()) {
        // Right after the click the lobby may still be up with an idle loader, simply because
        // loading has not begun. Only when that lasts beyond 1.5 s is it read as a slot that did
        // not open.
        if (w.scenes().sceneByName(lobby::kLobbyScene) != nullptr && loaderIdle() && elapsed() > 1.5) {
          fail("the slot screen could not be opened");
          return false;
        }
        break;
      }
      // Gives the controls up to 5 s to appear. After that the stage goes on without them, and
      // startPlay() reports the missing button.
      if (w.find("SpinButton") == nullptr && elapsed() < 5) break;
      std::string shown = "slot screen shown (bet " + std::to_string(UserPrefs::Bet.get());
      if (rt::GameObject* fs = w.find("FreeSpins"))
        if (auto* t = fs->getComponent<rt::Text>()) shown += ", free spins shown " + t->text();
      say(shown + seriesState() + ")");
      sayReels();
      shot_("slot");
      dialogStep_ = 0;
      enter(Stage::Dialogs, 20);
      break;
    }

    case Stage::Dialogs:
      if (dialogs()) startPlay();
      break;

    case Stage::Play:
      play();
      break;

    case Stage::Back:
      // The request is made once; later frames only wait for the slot scene to be gone and the
      // lobby to be ready. Without the flag the button would be clicked or the scene loaded again
      // on each frame.
      if (!backRequested_) {
        backRequested_ = true;
        watch_.reset();
        if (clickButton("BackButton")) {
          say("back to the lobby (back button)");
        } else if (loader != nullptr) {
          say("back to the lobby");
          loader->LoadScene(lobby::kLobbyScene);
        }
        break;
      }
      if (w.scenes().sceneByName(SlotsPanelSingleComponent::kSlotScene) == nullptr && lobbyReady()) {
        say("back in the lobby: balance " + UserPrefs::Money.get() + " coins");
        shot_("back");
        // The result is passed on as update()'s own: true when the roulette table follows and
        // polling must continue, false when the tour is done.
        return finishInLobby();
      }
      break;

    case Stage::Rewards:
      // runRewards() gives false both for a finished part and for a failed one. The stage tells
      // them apart: after a failure it is Failed, and the tour must not go on to the slot.
      if (!runRewards() && stage_ == Stage::Rewards) afterBonus();
      break;

    case Stage::Ticket:
      if (!runRewards() && stage_ == Stage::Ticket) leaveSlot();
      break;

    case Stage::Roulette:
#ifdef ORVANTA_WITH_ROULETTE
      if (roulette_ && !roulette_->update()) {
        if (!roulette_->succeeded()) {
          fail(roulette_->failure());
          return false;
        }
        stage_ = Stage::Done;
        return false;
      }
#endif
      break;

    case Stage::Done:
    case Stage::Failed:
      return false;
  }
  // Needed because a handler such as play() may have ended the tour deep in its own calls; the
  // caller learns it in this same frame.
  return stage_ != Stage::Done && stage_ != Stage::Failed;
}

// The end of the slot part: the roulette table next when asked for, else the tour is done.
bool Tour::finishInLobby() {
#ifdef ORVANTA_WITH_ROULETTE
  if (config_.roulette && !roulette_) {
    roulette_ = std::make_shared<RouletteTour>(
        engine_, [this](const std::string& text) { say(text); }, shot_, config_.rouletteNumber);
    enter(Stage::Roulette, 600);
    return true;
  }
#else
  if (config_.roulette) say("the roulette table is not part of this build");
#endif
  say("the tour ends in the lobby");
  stage_ = Stage::Done;
  return false;
}

// The outcome is read before the object is released, since both the success flag and the failure
// text come from it. Releasing it also stops it from influencing pacedByServer() afterwards.
bool Tour::runRewards() {
#ifdef ORVANTA_WITH_SHOP
  if (rewards_ && rewards_->update()) return true;
  if (rewards_ && !rewards_->succeeded()) fail(rewards_->failure());
  rewards_.reset();
#endif
  return false;
}

bool Tour::pacedByServer() const {
#ifdef ORVANTA_WITH_SHOP
  if (rewards_ && rewards_->pacedByServer()) return true;
#endif
#ifdef ORVANTA_WITH_ROULETTE
  return stage_ == Stage::Roulette;
#else
  return false;
#endif
}

#ifdef ORVANTA_WITH_PLAY

// One frame of playing, in a fixed order: a free-spin pop-up first, then the spin in progress,
// then waiting for the controls, and last the choice of the next action. Each part returns when it
// has something to wait for, so a new spin is pressed only when no pop-up is open, no spin is
// pending and the controls have been ready for kSpinPause.
void Tour::play() {
  rt::World& w = engine_.world();
  const double t = now();
  const bool buffCaught = watchBuffs();

  // A free-spin pop-up waits for its start button.
  rt::Button* startButton = nullptr;
#ifdef ORVANTA_WITH_SLOT
  for (rt::GameObject* o : w.allObjects(false)) {
    auto* popUp = o->getComponent<FreeSpinPopupBase>();
    if (popUp != nullptr && popUp->isOpen() && popUp->button() != nullptr) startButton = popUp->button();
  }
#endif
  if (startButton != nullptr) {
    if (popUpSince_ < 0) {
      popUpSince_ = t;
      std::string text;
      if (rt::GameObject* o = w.find("popUpText"))
        if (auto* label = o->getComponent<rt::Text>()) text = label->text();
      say("free-spin pop-up: \"" + text + "\"");
    }
    if (t - popUpSince_ >= kPopUpPause && !popUpPressed_ && startButton->isInteractable()) {
      popUpPressed_ = true;
      if (!popUpShot_) {
        popUpShot_ = true;
        shot_("free-spins-popup");
      }
      if (startButton->click()) say("pop-up start pressed");
    }
    // Reading the pop-up is not idle time of the slot screen, so the count towards closing dialogs
    // and towards the readiness limit starts over.
    busySince_ = t;
    return;
  }
  // With no pop-up open the marks are cleared, so the next one gets its own reading pause and its
  // own single press.
  popUpSince_ = -1;
  popUpPressed_ = false;

  SpinButtonComponent* spin = UISlotEvents::getSpinButtonScript();
  rt::GameObject* spinObject = UISlotEvents::getSpinButton();
  auto* spinButton = spinObject != nullptr ? spinObject->getComponent<rt::Button>() : nullptr;
  const auto* dialog = w.findObjectOfType<WinAnimationDialog>();
  const bool dialogOpen = dialog != nullptr && dialog->isOpen();
  // An idle state alone is not enough: the button must take clicks, the animation and the spin's
  // main function must be complete, and no win dialog may be open. Pressing earlier would meet a
  // spin that is still being presented.
  const bool ready = spin != nullptr && spinButton != nullptr && spin->slotState == SlotState::State::Idle &&
                     spinButton->isInteractable() && SlotEventData::isAnimationComplete &&
                     SlotEventData::spinMainFuncComplete && !dialogOpen;

  if (pressed_) {
    if (!midSpinShot_ && watch_->ends == 0 && t - pressedAt_ >= 0.8) {
      midSpinShot_ = true;
      shot_("spinning");
    }
    // Readiness alone could still be the state from before the press, so an announced end is
    // required as well.
    if (watch_->ends > 0 && ready) {
      spinFinished();
      return;
    }
    // No end, no spin marked as clicked and an idle button 3 s after the press mean that the press
    // had no effect. The tour leaves the slot here instead of waiting out the 40 s.
    if (watch_->ends == 0 && !Api::spinClicked && spin != nullptr && spin->slotState == SlotState::State::Idle &&
        t - pressedAt_ > 3) {
      say("the spin did not start (balance or controls)");
      pressed_ = false;
      leaveSlot();
      return;
    }
    if (t - pressedAt_ > kSpinLimit && !dialogOpen) {
      fail("spin " + std::to_string(spinsDone_ + 1) + " did not finish within " + seconds(kSpinLimit) + " s");
      return;
    }
  }
  if (!ready) {
    // Moves the mark only on the change from ready to busy, so busySince_ holds the start of the
    // whole busy stretch. If it moved on each frame, neither the patience nor the limit below
    // could run out.
    if (readySince_ >= 0) busySince_ = t;
    readySince_ = -1;
    // Dialogs that wait for the player are closed as auto-play closes them.
    if (t - busySince_ > kDialogPatience && t - lastDismiss_ > kDialogPatience) {
      lastDismiss_ = t;
      if (dialogOpen) say("closing the big-win dialog");
      GlobalCallbacks::SetOnWinDialogExit();
      GlobalCallbacks::SetOnLevelUpDataExit();
    }
    if (!pressed_ && t - busySince_ > kSpinLimit) fail("the slot screen did not get ready for the next spin");
    return;
  }
  if (pressed_) return;
  if (readySince_ < 0) readySince_ = t;
  // A player's pause between spins. After a spin that opens a free-spin pop-up the spin button
  // comes back only with the pop-up's start button, so the pop-up is always seen first.
  if (t - readySince_ < kSpinPause) return;

  if (betStepsDone_ < config_.betSteps) {
    ++betStepsDone_;
    // Starting the pause anew spaces the presses: three steps are made at least 0.3 s apart, and
    // the first spin follows after another pause. A refused press still counts as a step, so the
    // loop ends.
    readySince_ = t;
    if (!clickButton("BetPlusButton")) say("the bet's plus button does not take the click");
    if (betStepsDone_ == config_.betSteps) say("bet raised to " + std::to_string(UserPrefs::Bet.get()));
    return;
  }

  if (winShotDue_) {
    winShotDue_ = false;
    winShot_ = true;
    shot_("win");
  }
  const bool seriesRunning = watch_->freeSpinsLeft > 0;
  // A series is followed only after the wanted spins are done. With spins = 1, finishSeries set
  // and 9 free spins left after the first, play goes on until the listener reports 0 left or
  // kMaxSpins is reached.
  const bool more = spinsDone_ < config_.spins || (config_.finishSeries && seriesRunning);
  // Until a buff is caught, and one spin more to see it work.
  const bool forBuff = !more && config_.catchBuff && (!buffCaught || spinsAfterCatch_ < 1) && buffSpins_ < kBuffSpins;
  if (forBuff && buffCaught) ++spinsAfterCatch_;
  if ((!more && !forBuff) || spinsDone_ >= kMaxSpins) {
    if (!more && config_.catchBuff && !buffCaught) say("no level buff caught within " + std::to_string(kBuffSpins) + " spins");
    shot_("spin");
    leaveSlot();
    return;
  }
  if (forBuff) {
    if (!buffPhaseSaid_) {
      buffPhaseSaid_ = true;
      say("spinning on until a level buff is caught on the experience bar");
    }
    // The bet is left alone while a series runs, and at most 6 presses are made, so a bet that
    // cannot reach 100 does not hold up the tour.
    if (UserPrefs::Bet.get() < kBuffBet && buffBetPresses_ < 6 && !seriesRunning) {
      ++buffBetPresses_;
      readySince_ = t;
      clickButton("BetPlusButton");
      if (UserPrefs::Bet.get() >= kBuffBet) say("bet raised to " + std::to_string(UserPrefs::Bet.get()));
      return;
    }
    ++buffSpins_;
  }

  // A series continued after a restart: the screen as the player finds it once the pop-up has gone.
  if (spinsDone_ == 0 && popUpShot_ && !continuedShot_) {
    continuedShot_ = true;
    shot_("continued");
  }
  pressed_ = true;
  pressedAt_ = t;
  betAtPress_ = UserPrefs::Bet.get();
  // Must be cleared before the spin is set off; otherwise the end of the previous spin would count
  // as the end of this one.
  watch_->ends = 0;
  if (config_.buyFreeSpins && spinsDone_ == 0) {
    // A series the slot was entered with (a ticket's, or one left by an earlier run) is played
    // first: a player can buy a series only when none runs.
    if (freeGamesLeft() > 0) {
      say("a free-spin series is running; it is played before any is bought");
      config_.buyFreeSpins = false;
    } else if (w.find("BuyFreeSpinsButton") != nullptr) {
      say("spin " + std::to_string(spinsDone_ + 1) + ": buying free spins");
      SlotUICallbacks::SetOnBuyFreeSpinsClick();
      // The purchase starts the spin itself, so the return keeps the ordinary click at the end
      // from being made too. In the other branches control falls through to that click.
      UISlotEvents::onSpin(true);
      return;
    } else {
      say("this game sells no free spins; spinning");
    }
  }
  spinButton->click();
}

// Closes the books on one spin, called by play() once the end was announced and the controls are
// ready again. Setting readySince_ starts the pause before the next spin. A typical line is "spin
// 3: bet 50, win 120, balance 9070 coins".
void Tour::spinFinished() {
  pressed_ = false;
  ++spinsDone_;
  readySince_ = now();
  const SlotWatch& s = *watch_;
  std::string line = "spin " + std::to_string(spinsDone_) + ": bet " + std::to_string(betAtPress_) +
                     ", win " + std::to_string(s.win) + ", balance " +
                     (s.balance.empty() ? UserPrefs::Money.get() : s.balance) + " coins";
  if (s.lastFreeSpin)
    line += ", last free spin, series total " + std::to_string(s.seriesTotal);
  else if (s.freeSpinsLeft > 0)
    line += ", free spins left " + std::to_string(s.freeSpinsLeft) + ", series total " + std::to_string(s.seriesTotal) +
            seriesState();
  say(line);
  if (!s.buffs.empty()) say("spin " + std::to_string(spinsDone_) + ": buffs in force gave " + s.buffs);
  // winShot_ is set when the picture is taken, so only the first winning spin gets one.
  if (s.win > 0 && !winShot_) winShotDue_ = true;  // once the reels have settled
}

#else

// Without the slot controls the stage still has to end, so it hands over to leaveSlot() on its
// first frame.
void Tour::play() {
  say("the slot controls are not part of this build; going back");
  leaveSlot();
}

void Tour::spinFinished() {}

#endif
