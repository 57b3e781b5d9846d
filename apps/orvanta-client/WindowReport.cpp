/*
 * Turns the state of the running scenes into transcript lines that a script can wait on. update()
 * reads the world by object name and component type and hands key and value pairs to set(), which
 * drops repeats, or to setSettled(), which first waits for the value to hold still. Spin events
 * come by another path: handlers connected in the constructor write their lines at once, without
 * the repeat check. The two paths share the spin's start time, which the first handler sets and
 * update() clears once a reel symbol is seen spinning.
 */
#include "WindowReport.hpp"

#include <cmath>
#include <string>

#include "Transcript.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "rt/GameObject.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"
#include "rt/render/Camera.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"
#ifdef ORVANTA_WITH_PLAY
#include "net/records/Responses.hpp"
#include "play/AutoSpinComponent.hpp"
#include "play/LevelUpDialogComponent.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/WinAnimationDialog.hpp"
#include "slothub/SlotUICallbacks.hpp"
#endif
#ifdef ORVANTA_WITH_SLOT
#include "SlotFunc/CasinoFunc.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SymbolComponent.hpp"
#endif

namespace {

// Object names looked up in the world on each update and reported under "at <name>". A name must
// match its scene object exactly, otherwise the control counts as gone.
constexpr const char* kControls[] = {
    "LoginButton",   "NextPageButton", "PreviousPageButton", "SpinButton",       "AutoButton",
    "AutoSpin10",    "StopAutoSpinButton", "BetMaxButton",   "BetPlusButton",    "BetMinusButton",
    "BackButton",    "ErrorRetryButton",   "LevelUpExitButton", "LevelToggleButton", "WinAnimationDialog"};

// A missing object or one without a Text gives an empty string, which set() writes as the key
// alone.
std::string textOf(rt::World& w, const char* name) {
  rt::GameObject* o = w.find(name);
  auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
  return t != nullptr ? t->text() : std::string();
}

// Rounding to whole pixels keeps tiny movements from counting as a new position in setSettled():
// 412.4 and 88.6 give "412,89".
std::string screenAt(rt::World& w, const rt::GameObject& o) {
  const rt::Vec3 p = o.position();
  const rt::Vec2 s = rt::Camera::worldToScreen(rt::Camera::mainView(w), {p.x, p.y});
  return std::to_string(std::lround(s.x)) + "," + std::to_string(std::lround(s.y));
}

}  // namespace

// Defined here so that the header does not need the connection types.
struct WindowReport::Hub {
  double spinStart = -1;  // game time of the last spin start, until its reels move
  bool replied = false;
  rt::ConnectionBag bag;
};

// The handlers capture this, so the report must outlive its connections. In a build without play
// nothing is connected and spinStart stays at -1.
WindowReport::WindowReport(rt::World& world, Transcript& transcript)
    : world_(world), transcript_(transcript), hub_(std::make_unique<Hub>()) {
#ifdef ORVANTA_WITH_PLAY
  using H = SlotUICallbacks;
  hub_->bag += H::Slot_OnSpinBeforeApiRequest.connect([this](const H::OnSpinBeforeApiRequestCallback&, bool buy) {
    bool free = buy;
#ifdef ORVANTA_WITH_SLOT
    // A spin is also free, without being bought, while the slot still has free games to play.
    if (auto* builder = world_.findObjectOfType<ReelsGenerationHelper>())
      free = free || (builder->casinoFunc != nullptr && builder->casinoFunc->getNumberOfFreeGames() > 0);
#endif
    // Taken from the same clock as the later differences, so both "+s" figures count from this
    // moment.
    hub_->spinStart = world_.unscaledTime();
    hub_->replied = false;
    // Read now because a dialog may have closed by the time the reply comes.
    const std::string under = dialogsOpen();
    transcript_.line(std::string("report: spin started ") + (free ? "free" : "paid") + " bet " +
                     std::to_string(UserPrefs::Bet.get()) + " under " + (under.empty() ? "none" : under));
  });
  // Where the time from the press to the first moving reel goes: the report and its reply (held
  // back 0.4 s), then reel 0's start delay.
  hub_->bag += H::Slot_OnSpinClick.connect([this](SlotState::State p, SlotState::State c, const SpinResponse* r) {
    // Passes the change from idle to spinning that carries a reply. A negative spinStart means no
    // start was noted or the reels were already reported as moving, so there is nothing to measure
    // from.
    if (p != SlotState::State::Idle || c != SlotState::State::Spinning || r == nullptr || hub_->spinStart < 0) return;
    hub_->replied = true;
    // Cuts the number to five characters without rounding: 0.4327 becomes "0.432700" and is
    // written as 0.432, while 12.3456 gives 12.34.
    transcript_.line("report: spin reply applied +" + std::to_string(world_.unscaledTime() - hub_->spinStart).substr(0, 5) + " s");
  });
  hub_->bag += H::Slot_OnSpinEnd.connect(
      [this](std::int64_t win, std::int32_t left, const std::shared_ptr<HandleSlotDataModel>& model,
             const H::WinnerLines&, const H::WinnersAllLines*, bool, std::int64_t, bool, bool enable, bool showAll,
             const H::Action&, const SpinResponse* reply) {
        // The end the player sees: the one that gives the controls back, with no animation pending.
        if (!(enable || showAll) || (model && (model->animateCurrentFreeSpin || model->animateCurrentSpin))) return;
        // A spin that ended without a reply has no server balance to show, so a dash keeps the
        // field in place for scripts that split the line.
        transcript_.line("report: spin ended win " + std::to_string(win) + " free spins left " + std::to_string(left) +
                         " reply " + (reply != nullptr ? "yes" : "no") + " balance " +
                         (reply != nullptr ? reply->data.spin.userData.money : std::string("-")));
      });
#endif
}

// Must stay in this file: unique_ptr can delete a Hub only where the type is complete.
WindowReport::~WindowReport() = default;

void WindowReport::setSettled(const std::string& key, const std::string& value) {
  // A position is told once it has held for a few frames: a control still sliding or scaling in
  // is not where a click should go yet.
  Settling& s = settling_[key];
  // Any change starts the count again. A value first seen in frame 10 and unchanged after that is
  // counted in frames 11, 12 and 13, and is written in frame 13.
  if (s.value != value) {
    s.value = value;
    s.frames = 0;
    return;
  }
  // The count goes on rising while the value holds; set() ignores the repeats.
  if (++s.frames >= kSettleFrames) set(key, value);
}

// Clears both maps: without the first, a control returning to its old place would write no line,
// and without the second it would skip the settling wait.
void WindowReport::forget(const std::string& key) {
  last_.erase(key);
  settling_.erase(key);
}

// The first value of a key is written even when it is empty, because the key is not in the map
// yet.
void WindowReport::set(const std::string& key, const std::string& value) {
  auto it = last_.find(key);
  if (it != last_.end() && it->second == value) return;
  last_[key] = value;
  transcript_.line("report: " + key + (value.empty() ? std::string() : " " + value));
}

// Gives the names joined by commas, such as "error,big-win", or an empty string when nothing is
// open. A name can appear twice, so callers search for it rather than compare the whole text.
std::string WindowReport::dialogsOpen() const {
  std::string open;
  auto add = [&open](const char* name) { open += (open.empty() ? "" : ",") + std::string(name); };
  if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(world_))
    if (loader->errorShown()) add("error");
#ifdef ORVANTA_WITH_PLAY
  if (auto* d = world_.findObjectOfType<WinAnimationDialog>(true); d != nullptr && d->isOpen()) add("big-win");
  if (auto* d = world_.findObjectOfType<LevelUpDialogMainComponent>(true); d != nullptr && d->isShown())
    add("level-up");
  // Both kinds of level-up dialog share one name, as a script treats them alike.
  if (auto* d = world_.findObjectOfType<LevelUpDialogComponent>(true); d != nullptr && d->isShown()) add("level-up");
#endif
#ifdef ORVANTA_WITH_SLOT
  for (rt::GameObject* o : world_.allObjects(true))
    for (auto* p : o->getComponents<FreeSpinPopupBase>())
      if (p->isOpen()) add("free-spin-pop-up");
#endif
  return open;
}

void WindowReport::update() {
  rt::World& w = world_;
  if (const rt::Scene* active = w.scenes().activeScene()) set("scene", active->name());
  for (const char* name : kControls) {
    // A control that is missing or inactive is forgotten, so its position is told again after it
    // returns.
    rt::GameObject* o = w.find(name);
    if (o != nullptr && o->activeInHierarchy())
      setSettled(std::string("at ") + name, screenAt(w, *o));
    else
      forget(std::string("at ") + name);
  }
  // The lock state is part of the settled value, so unlocking a tile writes a new line even if it
  // has not moved. Tiles are not forgotten when they leave, unlike the controls above.
  for (rt::GameObject* o : w.allObjects(false)) {
    auto* tile = o->getComponent<SlotsPanelSingleComponent>();
    if (tile == nullptr || tile->isRoulette) continue;
    setSettled("at tile-" + std::to_string(tile->slotId), screenAt(w, *o) + (tile->isUnlockedGlobal ? " open" : " locked"));
  }
  if (auto* page = w.find("PageNumber"); page != nullptr && page->activeInHierarchy())
    set("page", textOf(w, "PageNumber"));
  if (auto* lobby = w.findObjectOfType<CasinoLobbyMain>()) {
    set("lock hint", lobby->lockedHintShown() ? textOf(w, "LockedHintText") : "hidden");
    set("lobby", lobby->slotsPlaced() ? "ready" : "waiting");
  }
  if (rt::GameObject* controls = w.find("LoginControls"))
    if (auto* group = controls->getComponent<rt::CanvasGroup>())
      set("login controls", group->interactable() ? "live" : "dead");

  // Worked out once per update and used below for both the level-up and the free-spin lines.
  const std::string open = dialogsOpen();
  if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(w)) {
    set("error dialog", loader->errorShown() ? "shown" : "hidden");
    set("loader", loader->layerShown() || loader->loading() ? "shown" : "hidden");
  }
#ifdef ORVANTA_WITH_PLAY
  // The amount is part of the value, so a different win gives a new line even if the dialog was
  // never seen closed in between.
  if (auto* d = w.findObjectOfType<WinAnimationDialog>(true))
    set("big-win dialog", d->isOpen() ? "open " + std::to_string(d->spinWin) : "closed");
  set("level-up dialog", open.find("level-up") != std::string::npos ? "open" : "closed");
  if (rt::GameObject* spin = w.find("SpinButton")) {
    auto* state = spin->getComponent<SpinButtonComponent>();
    auto* button = spin->getComponent<rt::Button>();
    if (state != nullptr) {
      // Indexed by the number of slotState, so the order must follow that enum. The remainder
      // keeps a value above 2 inside the table.
      const char* names[] = {"idle", "spinning", "stop"};
      std::string value = names[int(state->slotState) % 3];
      // A spin control without a Button component is reported as dead.
      value += button != nullptr && button->isInteractable() ? " live" : " dead";
      if (state->showsDisabled()) value += " disabled-picture";
      set("spin control", value);
    }
  }
  if (auto* autoSpin = w.findObjectOfType<AutoSpinComponent>())
    set("auto-play", autoSpin->isSpinsStopped ? std::string("off") : std::to_string(autoSpin->spinsLeft) + " left");
  if (rt::GameObject* hint = w.find("NotEnoughMoneyHint"))
    set("money hint", hint->activeInHierarchy() ? textOf(w, "NotEnoughMoneyHintText") : "hidden");
  // While a label is inactive its last written value stands; the line comes again only if the text
  // differs when it is next shown.
  if (rt::GameObject* money = w.find("MoneyText"); money != nullptr && money->activeInHierarchy())
    set("balance", textOf(w, "MoneyText"));
  if (rt::GameObject* bet = w.find("CurrentBet"); bet != nullptr && bet->activeInHierarchy())
    set("bet", textOf(w, "CurrentBet"));
  if (rt::GameObject* win = w.find("CurrentWin"); win != nullptr && win->activeInHierarchy())
    set("win", textOf(w, "CurrentWin"));
#endif
#ifdef ORVANTA_WITH_SLOT
  // Looks for the first symbol in motion, so the time is exact to one update. Resetting spinStart
  // then limits this to one line per spin.
  if (hub_->spinStart >= 0) {
    for (rt::GameObject* o : w.allObjects(false)) {
      auto* symbol = o->getComponent<SymbolComponent>();
      if (symbol == nullptr || !symbol->isSpinning) continue;
      transcript_.line("report: reels moving +" + std::to_string(w.unscaledTime() - hub_->spinStart).substr(0, 5) + " s");
      hub_->spinStart = -1;
      break;
    }
  }
  set("free-spin pop-up", open.find("free-spin-pop-up") != std::string::npos ? "open" : "closed");
  // Gathered over all pop-ups, because forgetting inside the loop would let a closed one wipe the
  // settling count of the open one.
  bool startShown = false;
  for (rt::GameObject* o : w.allObjects(false))
    for (auto* p : o->getComponents<FreeSpinPopupBase>())
      if (p->isOpen() && p->button() != nullptr && p->button()->isInteractable())
        if (rt::GameObject* start = w.get(p->startButton); start != nullptr && start->activeInHierarchy()) {
          setSettled("at FreeSpinsStartButton", screenAt(w, *start));
          startShown = true;
        }
  if (!startShown) forget("at FreeSpinsStartButton");
#endif
}
