/*
 * Connects the roulette screen to its server and plays the round from what arrives. start() shows
 * the stored bet, resets the shared chip maps and opens the socket; update() then pumps it, and a
 * message goes through OnMessage() to HandleMessage(), where RoundType picks the phase, the bet
 * controls and the label. The label has to be set before the countdown starts, because the
 * countdown text is built from it. Chips travel the other way: SendBetData() sends
 * currentRouletteData, and a successful send moves those chips to oldRouletteData, which the
 * player's bets panel reads.
 */
#include "roulette/CasinoRouletteMain.hpp"

#include <charconv>
#include <cmath>
#include <utility>

#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "platform/WebSocketClient.hpp"
#include "roulette/RouletteCallbacks.hpp"
#include "roulette/RouletteData.hpp"
#include "roulette/RouletteHistoryWinNumberComponent.hpp"
#include "roulette/RouletteServices.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"
#include "state/UserPrefs.hpp"

namespace {

using CT = ComponentType;

// The shortest text that reads back as the same float ("15", "14.5").
std::string shortest(float value) {
  char buf[32];
  // to_chars writes no terminating zero, so the string is built from the begin and end pointers.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

void setInteractable(const SceneRef<rt::Button>& b, bool on) {
  if (rt::Button* button = b.get()) button->setInteractable(on);
}

}  // namespace

std::string CasinoRouletteMain::socketUrl() {
  std::string base = Api::defaultApiUrl();  // "http://host:port/api/"
  constexpr std::string_view kScheme = "http://";
  if (base.rfind(kScheme, 0) == 0) base.erase(0, kScheme.size());
  const auto slash = base.find('/');
  if (slash != std::string::npos) base.erase(slash);
  return "ws://" + base + "/ws/roulette";
}

void CasinoRouletteMain::start() {
  setUpBetDisplay();
  RouletteData::reset();
  rt::SceneManager& scenes = world().scenes();
  // The level scene is loaded additively so that this screen stays loaded beside it. If it is
  // missing, only a warning is logged and the round still runs.
  if (scenes.hasScene(kLevelScene))
    scenes.loadScene(kLevelScene, rt::LoadSceneMode::Additive);
  else
    rt::logWarning("roulette: the build has no level screen scene");
  connectSocket();
}

void CasinoRouletteMain::connectSocket() {
  // A factory set in RouletteServices takes precedence over the platform client. It may return
  // null; the screen then has no socket, which update(), CloseConnection() and SendBetData() each
  // check for.
  websocket = RouletteServices::makeSocket ? RouletteServices::makeSocket()
                                           : std::make_unique<platform::WebSocketClient>();
  if (!websocket) return;
  websocket->onOpen = [] { rt::log("roulette: connected"); };
  websocket->onError = [this](const std::string& error) {
    CloseConnection();
    rt::logError("roulette: socket error: " + error);
  };
  websocket->onClose = [this](int code, const std::string& reason) {
    rt::log("roulette: connection closed (" + std::to_string(code) + (reason.empty() ? "" : " " + reason) + ")");
    CloseConnection();
    // The connection has ended: no spot stays selected.
    RouletteData::SelectedPalceHolder = {};
  };
  websocket->onMessage = [this](const platform::WebSocketMessage& m) { OnMessage(m); };
  // Headers belong to the upgrade request, so they are set before connect(), as are the handlers.
  if (RouletteServices::upgradeHeaders)
    for (auto& [name, value] : RouletteServices::upgradeHeaders()) websocket->setHeader(name, value);
  websocket->connect(socketUrl());
}

void CasinoRouletteMain::update(float) {
  if (websocket) websocket->pump();
}

// The tween and the socket handlers capture this, so both are detached before the component goes.
// The handlers are cleared ahead of close(), otherwise the closing itself could call back into a
// screen being destroyed. The wait is limited to one second.
void CasinoRouletteMain::onDestroy() {
  bag_.clear();
  rouletteTimer.kill();
  if (websocket) {
    websocket->onOpen = nullptr;
    websocket->onMessage = nullptr;
    websocket->onError = nullptr;
    websocket->onClose = nullptr;
    websocket->close();
    websocket->waitClosed(std::chrono::milliseconds(1000));
    websocket.reset();
  }
}

void CasinoRouletteMain::CloseConnection() {
  // The isOpen() check lets the error and close handlers both call this without closing a socket
  // that is no longer open.
  if (websocket && websocket->isOpen()) websocket->close();
}

void CasinoRouletteMain::OnMessage(const platform::WebSocketMessage& message) {
  RouletteSendSocketData data;
  std::string error;
  if (!fromJson(message.data, data, &error)) {
    rt::logWarning("roulette: message dropped: " + error);
    return;
  }
  HandleMessage(data);
}

// Listeners get the message first, then the panels, the user count and the bet reply are handled.
// Only broadcasts go on to the phase switch, so a bet reply shows its dialog for two seconds and
// leaves the label, the controls and the running countdown alone.
void CasinoRouletteMain::HandleMessage(const RouletteSendSocketData& data) {
  RouletteCallbacks::SetOnRouletteSendSocketData(data);
  // Besides filling panels, this branch books the player's stake, through setCurrentUserData().
  // MessageType 1 leaves the history strip as it is.
  if (data.RoundType == 2 && data.CallbackType == kRouletteCallbackBroadcast) {
    setTopUsersWins(data);
    setTopUsersBets(data);
    setCurrentUserData(data);
    if (data.MessageType != 1) setHistoryData(data);
  }
  if (rt::Text* t = activeUsers.get()) t->setText("ONLINE USERS\n" + std::to_string(data.ActiveUsers));
  if (data.CallbackType == kRouletteCallbackPlaceBet) showDialog(2.0f, data.PlaceBetStatus);
  if (data.CallbackType != kRouletteCallbackBroadcast) return;

  const std::vector<CT::Type> table{CT::Type::Roulette_Table};
  // Cleared first so that a RoundType outside 1 to 3 does not keep the previous phase's name.
  phaseLabel_.clear();
  switch (data.RoundType) {
    case 1:
      infoDialog.setActive(false);
      CurrentSpinNumberInner.setActive(false);
      phaseLabel_ = "Place Bets";
      if (rt::Toggle* wins = allWins.get()) wins->setInteractable(false);
      RouletteData::currentRouletteData.clear();
      RouletteData::oldRouletteData.clear();
      // The chips of the last round leave the table with its maps.
      RouletteCallbacks::SetOnPlaceBet(nullptr);
      // Sending stays off here; OnPlaceBet() enables it once the chip map holds something.
      setBetControls(true, false);
      GlobalCallbacks::SetInteractableComponent(table, CT::State::Active);
      break;
    case 2:
      if (rt::Toggle* bets = allBets.get()) bets->setIsOn(true);
      if (rt::Toggle* wins = allWins.get()) wins->setInteractable(false);
      phaseLabel_ = "No More Bets";
      setBetControls(false, false);
      GlobalCallbacks::SetInteractableComponent(table, CT::State::Disabled);
      break;
    case 3: {
      const std::int32_t me = UserPrefs::UserId.get();
      if (const RouletteSendSocketDataUsers* mine = findRouletteUser(data.CurrentBetsUsers, me)) {
        const std::string amount = NumberFormat::n0(mine->BetWin);
        showDialog(3.0f, "YOU HAVE WON\n" + amount);
        if (rt::Text* t = CurrentWin.get()) t->setText("LAST WIN\n" + amount);
      }
      if (!data.WinHistory.empty()) {
        if (rt::GameObject* badge = CurrentSpinNumberInner.object()) {
          // The badge shows the last entry of the history, and gets its number before it is made
          // visible.
          if (auto* number = badge->getComponent<RouletteHistoryWinNumberComponent>())
            number->setData(data.WinHistory.back());
          badge->setActive(true);
        }
      } else {
        rt::logWarning("roulette: a winners message without a win history; no number to show");
      }
      // False books the win; the stake was booked under round type 2.
      userCurrentBetData(data, false);
      if (rt::Toggle* bets = allBets.get()) bets->setIsOn(true);
      if (rt::Toggle* wins = allWins.get()) wins->setInteractable(true);
      // Only the unsent chips are dropped. oldRouletteData lasts until the next "Place Bets"
      // phase.
      RouletteData::currentRouletteData.clear();
      phaseLabel_ = "Winners";
      setBetControls(false, false);
      GlobalCallbacks::SetInteractableComponent(table, CT::State::Disabled);
      break;
    }
    default:
      break;
  }
  startCountdown(data.TimeInterval);
}

void CasinoRouletteMain::setBetControls(bool plusMinusPlaceClear, bool send) {
  for (const auto* b : {&plusButton, &minusButton, &PlaceBet, &clearBet}) setInteractable(*b, plusMinusPlaceClear);
  setInteractable(SendBet, send);
}

void CasinoRouletteMain::writeCountdown(const std::string& value, float fill) {
  const std::string text = phaseLabel_ + " : " + value;
  if (rt::Text* t = timeRemaining.get()) t->setText(text);
  if (rt::Text* t = timeRemainingTwo.get()) t->setText(text);
  if (rt::Image* i = timeRemainingFill.get()) i->setFillAmount(fill);
  if (rt::Image* i = timeRemainingFillTwo.get()) i->setFillAmount(fill);
}

void CasinoRouletteMain::startCountdown(float interval) {
  // The previous tween is stopped first, or two countdowns would write to the same texts in turn.
  rouletteTimer.kill();
  // The first frame shows the interval as it came; the updates after it count whole seconds.
  const bool counts = interval > 0 && std::isfinite(interval);
  writeCountdown(shortest(interval), counts ? 1.0f : 0.0f);
  if (!counts) return;
  // The value falls from interval to 0 in interval seconds, so v is the time left. With 15, at v =
  // 14.6 the text ends in "14" and the fill is 14.6 / 15, about 0.97.
  rouletteTimer = world()
                      .tweens()
                      .value(interval, 0.0f, double(interval),
                             [this, interval](float v) {
                               // Skips the starting value, so that an interval such as 14.5 is not
                               // cut to "14" at once.
                               if (v >= interval) return;
                               writeCountdown(std::to_string(std::int64_t(v)), v / interval);
                             })
                      .setTarget(gameObject());
}

void CasinoRouletteMain::showDialog(float time, const std::string& text) {
  if (rt::Text* t = infoDialogText.get()) t->setText(text);
  infoDialog.setActive(true);
  // The callback holds its own copy of the reference and so does not need this.
  const SceneRef<> dialog = infoDialog;
  world().tweens().delayedCall(double(time), [dialog] { dialog.setActive(false); }).setTarget(gameObject());
}

void CasinoRouletteMain::onGoToTableClick() {
  if (rt::GameObject* ui = casinoRouletteWrapperUI.object()) world().tweens().moveLocalY(*ui, kViewOffset, 0.4);
  if (rt::GameObject* sprites = casinoRouletteWrapperSprites.object())
    world().tweens().moveY(*sprites, kViewOffset, 0.4);
}

void CasinoRouletteMain::onGoToRouletteClick() {
  if (rt::GameObject* ui = casinoRouletteWrapperUI.object()) world().tweens().moveLocalY(*ui, -kViewOffset, 0.4);
  if (rt::GameObject* sprites = casinoRouletteWrapperSprites.object())
    world().tweens().moveY(*sprites, -kViewOffset, 0.4);
}

void CasinoRouletteMain::SendBetData() {
  // Returning before the controls are locked leaves buttons and chips as they were when there is
  // no open connection.
  if (!websocket || !websocket->isOpen()) return;
  setBetControls(false, false);
  RouletteBetsData bets;
  bets.UserId = UserPrefs::UserId.get();
  bets.ReceiveType = 1;
  bets.bets = RouletteData::currentRouletteData;
  // The callback gets its own copy, so oldRouletteData receives exactly what was sent even if the
  // current map has changed by the time it runs.
  RouletteData::ChipMap sentChips = bets.bets;
  websocket->sendBinary(toJson(bets), [sentChips = std::move(sentChips)](bool ok, const std::string& error) {
    if (!ok) {
      // Not sent: the chips stay this round's chips.
      rt::logError("roulette: the bets were not sent: " + error);
      return;
    }
    RouletteData::oldRouletteData = sentChips;
    RouletteData::currentRouletteData.clear();
  });
}
