// CasinoLevelMain: the level heads-up of the scene "CasinoLobbyLevel" (loaded beside every slot
// and the roulette table). It applies each spin reply and bonus reply to the stored player state
// and the display: level, ranks and the experience bar when the reply arrives (and lets the
// reels stop), the balance when the spin ends (counted up over 0.5 s). It hosts the back button
// (to "CasinoLobby" through the scene loader), the rewarded video and the shop entry.
//
// Found through find() (the first CasinoLevelMain of the current world). Registers its hub
// handlers when it wakes and drops them when destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hubs/CanvasType.hpp"
#include "net/records/Responses.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Routine.hpp"
#include "rt/Signal.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotUICallbacks.hpp"

class CasinoLevelMain : public rt::Component {
 public:
  // ---- set in the scene ----
  SceneRef<rt::Button> backButton;
  SceneRef<rt::Text> moneyText, levelText, rankText, rankGlobalText;
  SceneRef<> xpBar;  // its Image's material parameter "_Fill" is the bar's share
  float moneyCountDuration = 0.5f;
  SceneRef<rt::Button> bonusCollectButton;
  SceneRef<rt::ParticleSystem> coinCollect;
  SceneRef<> casinoLevelMainCanvas, levelUpDialog, shopDialogMain;
  SceneRef<rt::CanvasGroup> SettingsDialog, MasterDialog, LevelDialog, ShopDialog;

  // ---- state ----
  std::optional<SpinResponse> spinResponseLocal;  // the last spin or bonus reply applied

  static CasinoLevelMain* find();

  void setMoney(std::int64_t money);
  void setLevel();
  void setRankText();
  void setRankGlobalText();
  void setExp(std::int64_t before, std::int64_t current, std::int64_t total, std::int64_t exp_total_before,
              bool levelUp, bool afterLevelUp);
  // The bar's share now (the "_Fill" parameter).
  float expFill() const;
  void addCoins(std::int64_t coinsToAdd);
  void addCoinsGoTo(std::int64_t coinsToAdd);
  void updateTotalMoney(std::int64_t totalMoney, bool showCoinsCollectAnimation);
  static std::int64_t lerp_long(std::int64_t a, std::int64_t b, float f);
  static std::int64_t lerp(std::int64_t a, std::int64_t b, std::int64_t t) { return a + (b - a) * t; }
  static std::int64_t longLerp(std::int64_t p1, std::int64_t p2, float fraction);

  void OnSpinResponse(const SpinResponse& spinResponse);
  void OnSpinResponseBonus(const SpinResponse& spinResponse);
  void onSpinEnd(const std::shared_ptr<HandleSlotDataModel>& handleSlotDataModel);
  void OnLevelUp(const SpinResponse& spinResponse);
  void OnBuyFreeSpinsClick() {}
  void showLoadedAd(const std::function<void(bool)>& callback);
  void showShopDialog();
  void onBackClick();
  void onBackButtonClick(bool isClicked);
  // The collect button of the bonus card choice (raised by the bonus wheel's card selection).
  void OnCardSelect(const std::string& bonusType, const std::vector<std::int32_t>& selectedCards);
  void onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState);
  // After a failed request in a slot (the error dialog's retry): asks the server for the player's
  // state and shows its balance, level and ranks; a failure shows the error dialog again.
  void readPlayerStateAgain();
  // Stores and shows the balance, level and ranks of a player-state reply.
  void applyPlayerState(const SpinResponse& reply);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void bookBalance(const SpinResponse& reply);
  void startCountTo(std::int64_t score, std::int64_t target, bool isFromSpin);
  rt::Routine CountTo(std::int64_t score, std::int64_t target, bool isFromSpin);
  void setFill(float v);
  void applyExperience(const SpinResponse& reply);

  rt::RoutineHandle countRoutine_;
  rt::TweenHandle xpTween_;
  rt::ConnectionBag bag_;
};
