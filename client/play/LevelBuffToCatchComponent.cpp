/*
 * Runs one buff spot: reply data decide what it offers, and the progress of the experience bar
 * decides when it is caught. setBuffUnlock has to run before setCatchBuff, which reads the
 * first-load flag and the unlock data it stores. On a level-up the spot keeps the old level's data
 * until OnLevelProgress sees the bar's second run and switches over. The flags isCaughtLocal,
 * isCaughtAfterLocal and onLevelUp keep a catch or a switch from repeating until resetValues
 * clears them.
 */
#include "play/LevelBuffToCatchComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "play/LevelBuffsComponent.hpp"
#include "play/TooltipComponent.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

void LevelBuffToCatchComponent::start() {
  bag_ += GlobalCallbacks::UI_OnLevelProgress.connect(
      [this](float s, float p, bool up, bool after) { OnLevelProgress(s, p, up, after); });
  bag_ += GlobalCallbacks::UI_OnActionThatWillEffectLevel.connect([this] { OnActionThatWillEffectLevel(); });
  bag_ += SlotUICallbacks::Slot_OnSpinClick.connect(
      [this](SlotState::State a, SlotState::State b, const SpinResponse* r) { onSpinButtonClick(a, b, r); });
  // A spot that has no LevelBuffsComponent above it keeps the pictures it already has.
  if (auto* owner = gameObject().getComponentInParent<LevelBuffsComponent>()) copyPictures(*owner);
}

void LevelBuffToCatchComponent::onDestroy() {
  sequence_.kill();
  bag_.clear();
}

void LevelBuffToCatchComponent::copyPictures(const LevelBuffsComponent& o) {
  spot_de = o.spot_de;
  spot_active = o.spot_active;
  multi_active = o.multi_active;
  coins_active = o.coins_active;
  xp_active = o.xp_active;
  extra_active = o.extra_active;
}

// ---- what the spot shows ------------------------------------------------------------------

void LevelBuffToCatchComponent::setCatchPicture(const rt::Sprite& s) {
  rt::GameObject* o = perkCatch.object();
  if (auto* image = o != nullptr ? o->getComponent<rt::Image>() : nullptr) image->setSprite(s);
}

void LevelBuffToCatchComponent::setUnlockPicture(const rt::Sprite& s) {
  rt::GameObject* o = perkUnlock.object();
  if (auto* image = o != nullptr ? o->getComponent<rt::Image>() : nullptr) image->setSprite(s);
}

const rt::Sprite* LevelBuffToCatchComponent::catchSprite() const {
  rt::GameObject* o = perkCatch.object();
  auto* image = o != nullptr ? o->getComponent<rt::Image>() : nullptr;
  return image != nullptr ? &image->sprite() : nullptr;
}

const rt::Sprite* LevelBuffToCatchComponent::unlockSprite() const {
  rt::GameObject* o = perkUnlock.object();
  auto* image = o != nullptr ? o->getComponent<rt::Image>() : nullptr;
  return image != nullptr ? &image->sprite() : nullptr;
}

void LevelBuffToCatchComponent::setTooltipText(const std::string& text) {
  if (auto* tip = getComponent<TooltipComponent>()) {
    tip->displayText = text;
    tip->setValues();
  }
}

std::string LevelBuffToCatchComponent::tooltipText() const {
  auto* tip = getComponent<TooltipComponent>();
  return tip != nullptr ? tip->displayText : std::string();
}

void LevelBuffToCatchComponent::setValueText(const std::string& text) {
  rt::GameObject* o = perkValue.object();
  if (auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr) t->setText(text);
}

std::string LevelBuffToCatchComponent::valueText() const {
  rt::GameObject* o = perkValue.object();
  auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
  return t != nullptr ? t->text() : std::string();
}

rt::GameObject* LevelBuffToCatchComponent::poppedValue() const {
  rt::GameObject* shown = perkValueShown.object();
  if (shown == nullptr) return nullptr;
  // Destroyed children can still be in the list, so they are passed over.
  for (rt::GameObject* c : shown->children())
    if (!c->isDestroyed()) return c;
  return nullptr;
}

void LevelBuffToCatchComponent::removePopped() {
  if (rt::GameObject* shown = perkValueShown.object())
    for (rt::GameObject* c : shown->children()) c->destroy();
}

// ---- reply data ---------------------------------------------------------------------------

void LevelBuffToCatchComponent::setBuffUnlock(const SpinResponseLevelBuffUnlock& entry, bool isFirstLoad) {
  isFirstLoadLocal = isFirstLoad;
  buffUnlockNew = entry;
  // An id of 0 means no data yet, so the first entry becomes current at once. Later entries wait
  // in buffUnlockNew until the bar starts its run on the new level.
  if (buffUnlock.id == 0) buffUnlock = entry;
  setUnlockPicture(UserPrefs::Level.get() < buffUnlock.level_to_unlock ? spot_de : spot_active);
  const rt::Sprite* shown = catchSprite();
  // Replaces just the inactive picture, recognised by its name, so a buff picture already shown
  // stays.
  if (buffUnlock.active == 1 && shown != nullptr && shown->name == spot_de.name) setCatchPicture(spot_active);
}

void LevelBuffToCatchComponent::setCatchBuff(const SpinResponseLevelBuffToCatch& afterLevelUp,
                                             const SpinResponseLevelBuffToCatch& prev, bool isAfterLevel,
                                             bool levelUp) {
  buffCatchAfterLevelUpGlobal = afterLevelUp;
  buffCatchPrevGlobal = prev;
  levelUpOfReply_ = levelUp;
  // The previous level's buff stays until the bar has reached the level-up.
  buffCatch = (isAfterLevel || isFirstLoadLocal || !levelUp) ? afterLevelUp : prev;

  // Without a buff just the pictures are updated; tooltip and value text keep what they had.
  if (buffCatch.empty) {
    if (UserPrefs::Level.get() < buffUnlock.level_to_unlock)
      setUnlockPicture(spot_de);
    else
      setCatchPicture(spot_active);
    return;
  }
  setTooltipText(buffCatch.description);
  // Sub type 1 is the coin buff, so its value carries the player's rank after a dot, as the
  // balance does.
  setValueText(buffCatch.sub_type == 1 ? buffCatch.value_description + "." + UserPrefs::Rank.get()
                                       : buffCatch.value_description);
  const bool caughtNow = isCaughtLocal || isCaughtAfterLocal;
  rt::Sprite picture;
  switch (buffCatch.sub_type) {
    case 1: picture = coins_active; break;
    case 2: picture = xp_active; break;
    case 3: picture = multi_active; break;
    case 4: picture = extra_active; break;
    default: picture = (caughtNow || usable() || buffUnlock.trigger_unlock) ? spot_active : spot_de; break;
  }
  // On the first load the server's is_caught decides; after that the local flags do. A caught buff
  // shows the plain active spot with no texts.
  if ((buffCatch.is_caught == 1 && isFirstLoadLocal) || caughtNow) {
    picture = spot_active;
    setTooltipText("");
    setValueText("");
    removePopped();
  }
  // For an ordinary reply during play the picture is just remembered in currentBuffSprite, and the
  // spot does not change under the moving bar.
  if (isFirstLoadLocal || isAfterLevel) setCatchPicture(picture);
  currentBuffSprite = picture;
}

// ---- the bar ------------------------------------------------------------------------------

void LevelBuffToCatchComponent::markCaught() {
  isCaughtLocal = true;
  setCatchPicture(spot_active);
  // The value text is left in place, because catchBuffAnimation copies perkValue together with its
  // text right after this.
  setTooltipText("");
}

// Called for each step of the bar. With a threshold of 50 and a run from 40 to 60, steps below 50
// return, the first step at 50 or more catches the buff, and later steps stop at isCaughtLocal.
// The run after a level-up is handled separately below with its own flag.
void LevelBuffToCatchComponent::OnLevelProgress(float startProgress, float progress, bool levelUp,
                                                bool afterLevelUp) {
  if (buffUnlock.id == 0) return;  // no spot data yet
  if (!afterLevelUp) {
    const float threshold = float(buffUnlock.percent_exp_needed);
    if (progress < threshold) return;
    if (startProgress < threshold) {
      // The level data at start replays the last run of the bar: what it passes was caught then.
      if (isFirstLoadLocal) {
        if (buffCatch.is_caught == 1 && usable() && !isCaughtLocal) markCaught();
        return;
      }
      if (isCaughtLocal || !usable()) return;
      if (levelUp && buffUnlockNew.trigger_unlock) return;  // unlocked by this level-up: caught on the new level
      markCaught();
      if (!buffCatch.empty) catchBuffAnimation();
    } else if (buffCatch.is_caught == 1 && usable() && !isCaughtLocal) {
      // The bar began this run beyond the threshold, so the catch belongs to an earlier run: the
      // spot is updated without the animation.
      markCaught();
    }
    return;
  }
  // True just for the first step of the second run; later steps must not load the new level's data
  // again.
  if (!onLevelUp) {
    onLevelUp = true;
    // Cleared before setCatchBuff, which would otherwise take the new level's buff for caught and
    // blank its texts.
    isCaughtLocal = false;
    setCatchBuff(buffCatchAfterLevelUpGlobal, buffCatchPrevGlobal, true, false);
    // Assigned by hand, because setBuffUnlock replaces the current entry just while its id is 0.
    buffUnlock = buffUnlockNew;
    setBuffUnlock(buffUnlockNew, isFirstLoadLocal);
  }
  // The threshold is now the new level's: with 30 needed and a run from 0 to 45, the catch comes
  // at 30.
  if (progress < float(buffUnlock.percent_exp_needed) || isCaughtAfterLocal || !usable()) return;
  isCaughtAfterLocal = true;
  setCatchPicture(spot_active);
  if (buffUnlock.trigger_unlock) {
    isCaughtLocal = true;
    setUnlockPicture(spot_active);
  }
  if (!buffCatch.empty) catchBuffAnimation();
}

// Lets a copy of the value text rise and fade over the spot. The catch is counted even when the
// objects for the animation are not linked.
void LevelBuffToCatchComponent::catchBuffAnimation() {
  ++catches_;
  rt::GameObject* templ = perkValue.object();
  rt::GameObject* shown = perkValueShown.object();
  if (templ == nullptr || shown == nullptr) return;
  removePopped();
  sequence_.kill();
  rt::GameObject& copy = world().instantiate(*templ, shown);
  // Stays hidden until the sequence's first callback shows it and starts the particles.
  copy.setActive(false);
  copy.setLocalPosition({0, 0, 1});
  auto& tweens = world().tweens();
  // The callbacks hold the id, not a pointer: removePopped can destroy the copy before they run,
  // and they look it up again each time.
  const rt::ObjectId copyId = copy.id();
  rt::World* w = &world();
  SceneRef<rt::ParticleSystem> particles = particleEffect;
  rt::Sequence seq = tweens.sequence();
  seq.appendCallback([w, copyId, particles] {
    if (auto* p = particles.get()) {
      p->gameObject().setActive(true);
      p->play();
    }
    if (rt::GameObject* c = w->get(copyId)) {
      c->setActive(true);
      if (auto* t = c->getComponent<rt::Text>()) t->setAlpha(1.0f);
    }
  });
  seq.append(tweens.moveLocalY(copy, 50.0f, 1.0));
  // Joined to the move, so the copy grows while it rises; the fade follows when both are done.
  seq.join(tweens.scale(copy, {1, 1, 1}, 1.0));
  seq.append(tweens.alpha(copy, 0.0f, 1.0).setEase(rt::Ease::InCirc));
  seq.appendCallback([w, copyId] {
    if (rt::GameObject* c = w->get(copyId)) {
      c->setLocalPosition({0, 0, 1});
      c->setLocalScale({1, 1, 1});
    }
  });
  seq.setTarget(gameObject());
  sequence_ = seq;
  // Stays set after the sequence has ended, because the faded copy is still there for the next
  // spin click to remove.
  sequenceRan_ = true;
}

// Has to run before the next catch can count: with the flags still set, OnLevelProgress ignores
// the threshold. The buff data themselves are kept.
void LevelBuffToCatchComponent::resetValues() {
  isCaughtLocal = false;
  isCaughtAfterLocal = false;
  onLevelUp = false;
}

// The sequence is stopped before its copy is destroyed, so no tween goes on moving an object that
// is gone.
void LevelBuffToCatchComponent::onSpinButtonClick(SlotState::State, SlotState::State, const SpinResponse*) {
  if (!sequenceRan_) return;
  sequence_.kill();
  removePopped();
  sequenceRan_ = false;
}
