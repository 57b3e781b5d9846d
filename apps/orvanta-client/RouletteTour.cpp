/*
 * Plays one roulette round from the lobby and back, advancing a state machine by at most one stage
 * per update(). It works from two sources: scene objects looked up by name, and the server's
 * socket messages, which a handler connected in the Enter stage copies into Watch. The later
 * stages only poll those fields, so Enter has to run first, as it creates watch_ and they use it
 * unchecked. The server's round types drive the order: 1 takes bets, 2 carries the number and the
 * stake, 3 the win. Any wait that outlasts its limit ends in Failed.
 */
#include "RouletteTour.hpp"

#include <string>
#include <vector>

#include "flow/ProgressSceneLoaderComponent.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "play/EventSystem2DRaycast.hpp"
#include "protocol/RouletteRecords.hpp"
#include "roulette/CasinoRouletteMain.hpp"
#include "roulette/RouletteCallbacks.hpp"
#include "roulette/RouletteData.hpp"
#include "roulette/RouletteWheelSpinAnimationComponent.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/Engine.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"

namespace {
constexpr double kRoundLimit = 120;  // the longest wait: a whole round and the next one's start
constexpr float kEnoughToBet = 4.0f;  // seconds of place-bets left to bet in
}  // namespace

// What the server said this round.
struct RouletteTour::Watch {
  rt::ConnectionBag bag;
  int roundType = 0;
  float interval = 0;
  // The client's clock when the latest broadcast came in; interval counts from this moment.
  double phaseAt = 0;
  // Stays -1 until a broadcast of round type 2 brings the number.
  std::int32_t number = -1;
  // Both stay 0 when the broadcasts do not list this user among the bettors.
  std::int64_t stake = 0, win = 0;
  bool betAnswered = false;
  std::string betStatus;
  bool serverAnswered = false;
  std::string serverBalance;
};

RouletteTour::RouletteTour(rt::Engine& engine, Say say, Shot shot, std::int32_t number)
    : engine_(engine), say_(std::move(say)), shot_(std::move(shot)), number_(number) {
  // Called in the body so that the stage clock starts at the world's present time and not at 0.
  enter(Stage::Enter, 10);
}

// Defined here because Watch is complete only in this file, and unique_ptr needs that to destroy
// it.
RouletteTour::~RouletteTour() = default;

double RouletteTour::now() const { return engine_.world().unscaledTime(); }

void RouletteTour::enter(Stage s, double limit) {
  stage_ = s;
  stageStart_ = now();
  limit_ = limit;
}

void RouletteTour::fail(const std::string& why) {
  failure_ = why;
  stage_ = Stage::Failed;
}

bool RouletteTour::click(const char* name) {
  rt::GameObject* o = engine_.world().find(name);
  auto* b = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
  return b != nullptr && b->click();
}

// A tap on a betting spot: only while the table takes taps, as for a player.
bool RouletteTour::tap(const std::string& spotName) {
  rt::GameObject* o = engine_.world().find(spotName);
  auto* element = o != nullptr ? o->getComponent<EventSystem2DRaycast>() : nullptr;
  // The callback is called directly, without a pointer event, so isLive() has to be asked here or
  // a chip could be placed while the table is closed to taps.
  if (element == nullptr || !element->isLive() || !element->callback) return false;
  element->callback();
  return true;
}

// Turns the displayed money into plain digits that can be compared as text with the server's
// balance: "12,500.7" gives "12500". Without a MoneyText object or its Text the result is empty.
std::string RouletteTour::shownBalance() const {
  rt::GameObject* o = engine_.world().find("MoneyText");
  auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
  if (t == nullptr) return {};
  std::string digits;
  for (char c : t->text()) {
    if (c == '.') break;  // the rank follows
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

bool RouletteTour::update() {
  if (stage_ == Stage::Done || stage_ == Stage::Failed) return false;
  if (now() - stageStart_ > limit_) {
    // The number is the position in Stage counted from Enter as 0, so "stage 4" means WaitSpin.
    fail("the roulette table did not get on (stage " + std::to_string(int(stage_)) + ")");
    return false;
  }
  rt::World& w = engine_.world();
  switch (stage_) {
    case Stage::Enter: {
      for (rt::GameObject* o : w.allObjects(false)) {
        auto* tile = o->getComponent<SlotsPanelSingleComponent>();
        // Only a roulette tile that is active in the hierarchy counts. If this first look finds
        // none, the run fails at once instead of waiting for one.
        if (tile == nullptr || !tile->isRoulette || !o->activeInHierarchy()) continue;
        // Taken before the table opens, so the final report can set it against the balance after
        // the round.
        balanceBefore_ = UserPrefs::Money.get();
        say_("entering the roulette table (balance " + balanceBefore_ + " coins)");
        // Connected before the tile is clicked, so the first broadcast after joining is not
        // missed.
        watch_ = std::make_unique<Watch>();
        Watch* watch = watch_.get();
        rt::World* world = &w;
        const std::int32_t me = UserPrefs::UserId.get();
        watch->bag += RouletteCallbacks::Roulette_OnRouletteSendSocketData.connect(
            [watch, world, me](const RouletteSendSocketData& d) {
              // The answer to a bet returns early: it says nothing about the phase and must not
              // overwrite the round fields.
              if (d.CallbackType == kRouletteCallbackPlaceBet) {
                watch->betAnswered = true;
                watch->betStatus = d.PlaceBetStatus;
                return;
              }
              if (d.CallbackType != kRouletteCallbackBroadcast) return;
              // Type, interval and arrival time are replaced together, because the time left is
              // worked out from all of them.
              watch->roundType = d.RoundType;
              watch->interval = d.TimeInterval;
              watch->phaseAt = world->unscaledTime();
              if (d.RoundType == 2) watch->number = d.RouletteNumber;
              // Null when this user has no entry in the message. The stake is taken from round
              // type 2 and the win from type 3, so each comes from the phase that settles it.
              if (const RouletteSendSocketDataUsers* mine = findRouletteUser(d.CurrentBetsUsers, me)) {
                if (d.RoundType == 2) watch->stake = mine->BetAmount;
                if (d.RoundType == 3) watch->win = mine->BetWin;
              }
            });
        tile->OnPointerClick();
        enter(Stage::WaitTable, 20);
        return true;
      }
      fail("the lobby has no roulette tile");
      return false;
    }
    case Stage::WaitTable: {
      if (w.scenes().sceneByName(kRouletteSceneName) == nullptr || w.find("MoneyText") == nullptr) break;
      ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(w);
      // The scene can exist while the loading layer still covers it, so the table counts as shown
      // only once the layer is gone.
      if (loader != nullptr && loader->layerShown()) break;
      say_("roulette table shown; waiting for a place-bets phase");
      enter(Stage::WaitPlaceBets, kRoundLimit);
      break;
    }
    case Stage::WaitPlaceBets: {
      if (watch_->roundType != 1) break;
      // The message gives a length, not an end time. With an interval of 15 received at 100, at
      // 109 there are 6 seconds left and the bets go ahead; at 112 only 3 are left, below
      // kEnoughToBet, so the stage waits for a later place-bets broadcast.
      const double left = double(watch_->interval) - (now() - watch_->phaseAt);
      if (left < kEnoughToBet) break;
      enter(Stage::Bet, 3);
      break;
    }
    case Stage::Bet: {
      const std::string straight = "Spot_SingleNumber_" + std::to_string(number_);
      // The order matters: each tap picks a spot and the button after it places the chip there.
      // The chain stops at the first refusal, and the whole stage is done or failed within one
      // call.
      if (!tap(straight) || !click("PlaceBetButton") || !tap("Spot_Red_-1") || !click("PlaceBetButton")) {
        fail("the table did not take the chips");
        return false;
      }
      std::string chips;
      // Read back from the game's own bet data, so the transcript shows what the table recorded
      // and not merely what was tapped.
      for (const auto& [key, coins] : RouletteData::currentRouletteData)
        chips += (chips.empty() ? "" : ", ") + key + " " + std::to_string(coins);
      say_("chips placed: " + chips);
      shot_("roulette-table");
      if (!click("SendBetButton")) {
        fail("the send button does not take the click");
        return false;
      }
      say_("bets sent");
      click("GoToRouletteButton");
      enter(Stage::WaitSpin, kRoundLimit);
      break;
    }
    case Stage::WaitSpin: {
      if (watch_->roundType != 2) break;
      // The answer to the bet is quoted only if it has arrived by now; its absence does not stop
      // the run.
      say_("no more bets" + std::string(watch_->betAnswered ? " (bet answer: \"" + watch_->betStatus + "\")" : "") +
           "; the wheel spins to " + std::to_string(watch_->number));
      enter(Stage::WaitLanding, 20);
      break;
    }
    case Stage::WaitLanding: {
      auto* wheel = w.findObjectOfType<RouletteWheelSpinAnimationComponent>();
      // rotateAlong is taken as the sign that the ball lies in its pocket and turns with the
      // wheel.
      if (wheel == nullptr || !wheel->rotateAlong) break;
      // Set once, on the first frame that shows the ball landed; -1 means not yet. The half second
      // after it lets the picture settle before the screenshot.
      if (landedAt_ < 0) landedAt_ = now();
      if (now() - landedAt_ < 0.5) break;
      say_("the ball landed on " + std::to_string(wheel->number));
      shot_("roulette-wheel");
      enter(Stage::WaitWinners, kRoundLimit);
      break;
    }
    case Stage::WaitWinners: {
      if (watch_->roundType != 3 || now() - watch_->phaseAt < 1.2) break;  // the balance counts up in 0.5 s
      shot_("roulette-winners");
      Watch* watch = watch_.get();
      // Asked only now, after the winners phase has begun, so that the balance can include the
      // win. The reply may take several frames, which is why Verify polls serverAnswered.
      Api::onEnterLevelLoadData([watch](const SpinResponse& r) {
        watch->serverAnswered = true;
        watch->serverBalance = r.data.spin.userData.money;
      });
      enter(Stage::Verify, 15);
      break;
    }
    case Stage::Verify: {
      if (!watch_->serverAnswered) break;
      const std::string shown = shownBalance();
      // Written before the comparison can fail, so the transcript has the figures of a mismatch
      // too.
      say_("roulette round: number " + std::to_string(watch_->number) + ", stake " + std::to_string(watch_->stake) +
           ", win " + std::to_string(watch_->win) + ", balance before " + balanceBefore_ + ", shown after " + shown +
           ", server " + watch_->serverBalance + (shown == watch_->serverBalance ? " (equal)" : " (DIFFERENT)"));
      // An exact text comparison, so a balance text that could not be read also counts as a
      // mismatch against a real amount.
      if (shown != watch_->serverBalance) {
        fail("the balance shown is not the server's");
        return false;
      }
      click("BackButton");
      enter(Stage::Back, 20);
      break;
    }
    case Stage::Back: {
      auto* lobby = w.findObjectOfType<CasinoLobbyMain>();
      // The old scene has to be gone and the lobby's slots placed; either alone would report the
      // return while the change is still under way.
      if (w.scenes().sceneByName(kRouletteSceneName) != nullptr || lobby == nullptr || !lobby->slotsPlaced()) break;
      say_("back in the lobby from the roulette table");
      watch_.reset();
      // Set directly, since a finished run needs neither a clock nor a limit.
      stage_ = Stage::Done;
      return false;
    }
    case Stage::Done:
    case Stage::Failed:
      return false;
  }
  return true;
}
