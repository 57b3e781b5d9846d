// CasinoRouletteMain: the controller of the roulette screen ("CasinoRoulette"). It owns the one
// WebSocket connection to the table ("ws://<host>:<port>/ws/roulette", the REST server's host
// and port) for as long as the screen is open, decodes every server message, hands it to
// RouletteCallbacks, and drives the round: phase, the two countdowns, the info dialog, the bet
// controls, online users, the win dialog, the panels, and the player's stake and win through the
// level screen's add-coins path (GlobalCallbacks::SetOnAddCoins). The player's side of the table
// (chip ladder, placing, clearing, sending) is in CasinoRouletteTable.cpp.
//
// Everything runs on the main loop: the socket's events are delivered by its pump(), called once
// per frame from update(), and nothing here waits for the network, so the screen stays
// responsive when the socket is slow or gone. A connection that ends (error or close) is logged
// and not reopened while the screen stays; the screen keeps its last state. A message that does
// not decode is logged and dropped. Destroying the screen closes the socket and waits for it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/WebSocket.hpp"
#include "play/SceneRef.hpp"
#include "protocol/RouletteRecords.hpp"
#include "roulette/RouletteTableRules.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "rt/ui/Toggle.hpp"

class RouletteTableChipComponent;

class CasinoRouletteMain : public rt::Component {
 public:
  static constexpr const char* kLevelScene = "CasinoLobbyLevel";
  static constexpr float kViewOffset = 360.68f;

  // ---- set in the scene ----
  SceneRef<rt::Button> plusButton, minusButton, PlaceBet, SendBet, clearBet;
  SceneRef<rt::Image> timeRemainingFill;
  SceneRef<rt::Text> timeRemaining;
  SceneRef<rt::Image> timeRemainingFillTwo;
  SceneRef<rt::Text> timeRemainingTwo;
  std::array<std::int64_t, 17> betAllowed = roulette::kBetAllowed;
  std::int64_t currentBetIndex = -1;
  SceneRef<rt::Text> currentBetTMP;
  std::unique_ptr<platform::WebSocket> websocket;
  SceneRef<> casinoRouletteWrapperSprites, casinoRouletteWrapperUI;
  SceneRef<> historyWrapper, historyNumber;        // strip, row template
  SceneRef<> currentBetWrapper, currentBetItem;    // player's bets panel, row template
  SceneRef<> topStatsItem;                         // row template of both statistics panels
  SceneRef<> topStatsBetParent, topStatsWinParent;
  SceneRef<rt::Toggle> allBets, allWins;           // the statistics panel's tabs
  rt::TweenHandle rouletteTimer;
  SceneRef<rt::Text> activeUsers;
  std::int64_t CurrentBet = 0;
  SceneRef<rt::Text> CurrentWin;
  SceneRef<> CurrentSpinNumber;
  SceneRef<> CurrentSpinNumberInner;  // the winning-number badge (RouletteHistoryWinNumberComponent)
  SceneRef<> infoDialog;
  SceneRef<rt::Text> infoDialogText;

  // ---- view switch ----
  void onGoToTableClick();
  void onGoToRouletteClick();

  // ---- the player's side of the table (CasinoRouletteTable.cpp) ----
  void OnPlaceBet();
  void OnClearClick();
  void OnSendBet();
  void OnCurrentBetPlusClick();
  void OnCurrentBetMinusClick();
  std::int64_t getNextCurrentBetIndex(std::int64_t currentValue, std::int32_t type) const;
  void CalculateBet(const RouletteTableChipComponent& selected, const RouletteTableChipComponent& toPlaceBetOn);
  void setHistoryData(const RouletteSendSocketData& data);
  void setTopUsersWins(const RouletteSendSocketData& data);
  void setTopUsersBets(const RouletteSendSocketData& data);
  void setCurrentUserData(const RouletteSendSocketData& data);
  void userCurrentBetData(const RouletteSendSocketData& data, bool isBet);
  void ClearTable();
  void OnRoundEnd();

  // ---- the round ----
  void OnMessage(const platform::WebSocketMessage& message);
  void HandleMessage(const RouletteSendSocketData& data);
  void SendBetData();
  void CloseConnection();
  void showDialog(float time, const std::string& text);

  // What the screen shows (tests, the tour).
  const std::string& phaseLabel() const { return phaseLabel_; }
  // "ws://<host>:<port>/ws/roulette" from the REST base address.
  static std::string socketUrl();

 protected:
  void start() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  void setUpBetDisplay();
  void setBetControls(bool plusMinusPlaceClear, bool send);
  void startCountdown(float interval);
  void writeCountdown(const std::string& value, float fill);
  void clearRows(const SceneRef<>& parent);
  rt::GameObject* addRow(const SceneRef<>& templ, const SceneRef<>& parent);
  void connectSocket();

  std::string phaseLabel_;
  rt::ConnectionBag bag_;
};
