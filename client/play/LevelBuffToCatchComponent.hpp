// LevelBuffToCatchComponent: one catch spot on the level screen's experience bar (20, 40, 60 or
// 80 percent). It shows whether the spot is usable (perkUnlock's picture), the buff it holds or
// that it was caught (perkCatch's picture), the buff's description as the spot's tooltip and
// its value text; while the experience bar animates (GlobalCallbacks::UI_OnLevelProgress) it
// catches the buff when the bar passes a usable spot and pops the value up.
//
// Fed by LevelBuffsComponent (setBuffUnlock, setCatchBuff) for every reply; listens to the bar,
// UI_OnActionThatWillEffectLevel (the caught marks clear) and Slot_OnSpinClick (a popped value
// goes) from start until destroyed. The six pictures are copied from the LevelBuffsComponent of
// an ancestor when it starts.
#pragma once

#include <cstdint>

#include "net/records/Responses.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "rt/ui/Sprite.hpp"
#include "slothub/SlotState.hpp"

class LevelBuffToCatchComponent : public rt::Component {
 public:
  rt::Sprite spot_de, spot_active, multi_active, coins_active, xp_active, extra_active;
  SceneRef<> perkUnlock, perkCatch;  // objects with an Image each
  SceneRef<rt::ParticleSystem> particleEffect;
  SceneRef<> perkValue;       // template of the value text (an object with a Text)
  SceneRef<> perkValueShown;  // where the value pops up
  // Set in the scene, not used.
  float position = 0.0f;
  std::int32_t percentage = 0;
  bool isUnlocked = false;

  SpinResponseLevelBuffUnlock buffUnlock, buffUnlockNew;
  SpinResponseLevelBuffToCatch buffCatch, buffCatchPrevGlobal, buffCatchAfterLevelUpGlobal;
  bool isCaughtLocal = false, isCaughtAfterLocal = false, onLevelUp = false, isFirstLoadLocal = false;
  rt::Sprite currentBuffSprite;

  void setBuffUnlock(const SpinResponseLevelBuffUnlock& buffUnlockLocal, bool isFirstLoad);
  void setCatchBuff(const SpinResponseLevelBuffToCatch& buffCatchAfterLevelUp,
                    const SpinResponseLevelBuffToCatch& buffCatchPrev, bool isAfterLevel, bool levelUp);
  void OnLevelProgress(float startProgress, float progress, bool levelUp, bool afterLevelUp);
  void catchBuffAnimation();
  void resetValues();
  void OnActionThatWillEffectLevel() { resetValues(); }
  void onSpinButtonClick(SlotState::State previous, SlotState::State current, const SpinResponse* reply);
  // Copies the pictures of the spots' owner.
  void copyPictures(const class LevelBuffsComponent& owner);

  // What the spot shows (tests, the tour).
  const rt::Sprite* catchSprite() const;
  const rt::Sprite* unlockSprite() const;
  std::string tooltipText() const;
  std::string valueText() const;
  // The value popped up by the last catch, or null.
  rt::GameObject* poppedValue() const;
  int catches() const { return catches_; }

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void setCatchPicture(const rt::Sprite& s);
  void setUnlockPicture(const rt::Sprite& s);
  void setTooltipText(const std::string& text);
  void setValueText(const std::string& text);
  void removePopped();
  bool usable() const { return buffUnlock.active == 1 || buffUnlock.trigger_unlock; }
  void markCaught();

  bool levelUpOfReply_ = false;
  bool sequenceRan_ = false;
  int catches_ = 0;
  rt::TweenHandle sequence_;
  rt::ConnectionBag bag_;
};
