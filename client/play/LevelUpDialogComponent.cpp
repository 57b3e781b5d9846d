/*
 * Prepares the dialog's content separately from opening it. onLevelUp writes the texts and
 * rebuilds the unlock pictures from a reply; show() later activates the object and scales it up
 * from zero, and hide() deactivates it and raises the slot data change that moves the spin cycle
 * on. shown_ records whether it is open, which decides if the exit signal is obeyed and if the
 * canvas is given back.
 */
#include "play/LevelUpDialogComponent.hpp"

#include <string>

#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/records/Responses.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace {

// An index past the end gives an empty picture, so a scene with a short list does not cause an
// out-of-range read.
rt::Sprite entry(const std::vector<rt::Sprite>& pictures, std::size_t index) {
  return index < pictures.size() ? pictures[index] : rt::Sprite{};
}

}  // namespace

void LevelUpDialogComponent::start() {
  bag_ += GlobalCallbacks::Slot_OnLevelUpData.connect([this](const SpinResponse& r) { onLevelUp(r); });
  // Auto-play closes an open dialog at every counted spin end; with none open there is nothing
  // to close, and closing would move the spin cycle on a second time.
  bag_ += GlobalCallbacks::Slot_OnLevelUpDataExit.connect([this] {
    if (shown_) onExitClick();
  });
  // The template only serves as a source for copies; placeUnlocks activates each copy itself.
  if (unlockTemplate) unlockTemplate.setActive(false);
  resetDialog();
  gameObject().setActive(false);
}

void LevelUpDialogComponent::onDestroy() {
  bag_.clear();
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  // Announced only when open, so each Disabled answers an Active sent by show().
  if (shown_) GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_LevelUp, CanvasType::State::Disabled);
}

rt::Sprite LevelUpDialogComponent::getBuffSprite(std::int32_t buffId) const {
  switch (buffId) {
    case 1: return entry(buffUnlock, 0);
    case 2: return entry(buffUnlock, 1);
    case 3: return entry(buffUnlock, 2);
    default: return entry(buffUnlock, 3);
  }
}

rt::Sprite LevelUpDialogComponent::getSlotUnlock(std::int32_t slotId) const {
  if (slotId == 1) return entry(slotUnlock, 0);
  // Id 2 has no entry of its own, hence the shift by two: 3 gives 1, 7 gives 5 and 10 gives 8,
  // while 2 and 11 both fall through to 9.
  if (slotId >= 3 && slotId <= 10) return entry(slotUnlock, std::size_t(slotId - 2));
  return entry(slotUnlock, 9);
}

void LevelUpDialogComponent::onLevelUp(const SpinResponse& reply) {
  const auto& levelData = reply.data.spin.levelData;
  std::int64_t buffs = 0;
  // Buffs count only on a level-up, slots count regardless. placeUnlocks applies the same
  // conditions, so the numbers agree with the pictures; change both together.
  if (levelData.levelUp)
    for (const auto& b : levelData.level_buff_unlock) buffs += b.trigger_unlock ? 1 : 0;
  if (auto* t = buffValue.get()) t->setText(std::to_string(buffs));
  if (auto* t = slotValue.get()) t->setText(std::to_string(levelData.slotsUnlocked.size()));
  placeUnlocks(reply);

  const auto& levels = levelData.allLevels;
  // Counts and pictures are already updated here, but without levels the level and money texts
  // keep their previous content.
  if (levels.empty()) return;
  std::int64_t sum = 0;
  for (const auto& l : levels) sum += l.money_add;
  const std::string first = std::to_string(levels.front().level);
  const std::string last = std::to_string(levels.back().level);
  // The list is taken to run from lowest to highest. Levels 5 and 6 paying 100 and 150 show "5 ->
  // 6", "LEVEL 6" and a sum of 250.
  if (auto* t = levelValue.get()) t->setText(levels.size() > 1 ? first + " -> " + last : last);
  if (auto* t = mainLevelValue.get()) t->setText("LEVEL " + last);
  if (auto* t = moneyValue.get()) t->setText(NumberFormat::n0(sum));
}

// One copy of the unlock template per unlocked buff, then per unlocked slot, side by side.
void LevelUpDialogComponent::placeUnlocks(const SpinResponse& reply) {
  rt::GameObject* wrapper = unlockWrapper.object();
  rt::GameObject* templ = unlockTemplate.object();
  if (wrapper == nullptr || templ == nullptr) return;
  // The template may itself be a child of the wrapper, so it is spared while the copies of the
  // previous reply are removed.
  for (std::size_t i = 0; i < wrapper->childCount(); ++i)
    if (rt::GameObject* c = wrapper->child(i); c != templ) c->destroy();

  std::vector<rt::Sprite> pictures;
  const auto& levelData = reply.data.spin.levelData;
  if (levelData.levelUp)
    for (const auto& b : levelData.level_buff_unlock)
      if (b.trigger_unlock) pictures.push_back(getBuffSprite(b.id));
  for (const auto& s : levelData.slotsUnlocked) pictures.push_back(getSlotUnlock(s.id));

  constexpr float kStep = 84.0f;
  // Centres the row on x = 0: three pictures start at -84 and sit at -84, 0 and 84; two sit at -42
  // and 42. The empty case subtracts 0 because the size is unsigned and would wrap around.
  const float left = -kStep * float(pictures.size() - (pictures.empty() ? 0 : 1)) / 2.0f;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    rt::GameObject& copy = world().instantiate(*templ, wrapper);
    copy.setName("Unlock" + std::to_string(i));
    copy.setLocalPosition({left + kStep * float(i), 0, 0});
    if (auto* image = copy.getComponent<rt::Image>()) image->setSprite(pictures[i]);
    copy.setActive(true);
  }
}

void LevelUpDialogComponent::show() {
  GlobalCallbacks::SetOnShowBackground();
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::Dialog_Level_Exit}, ComponentType::State::Active);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_LevelUp, CanvasType::State::Active);
  // Resetting before activation makes the opening start from zero scale and drops any tween still
  // running.
  resetDialog();
  shown_ = true;
  gameObject().setActive(true);
  world().tweens().scale(gameObject(), {1, 1, 1}, kOpenSeconds);
}

// hide() leaves the background alone, so a caller that skips this method has to take the
// background down itself.
void LevelUpDialogComponent::onExitClick() {
  GlobalCallbacks::SetOnHideBackground();
  hide();
}

void LevelUpDialogComponent::hide() {
  // Remembered because shown_ is cleared before the announcements, so a handler that asks during
  // them finds the dialog closed. hide() may also run on a dialog that never opened: the slot data
  // change is still raised, only the canvas announcement is left out.
  const bool wasShown = shown_;
  shown_ = false;
  gameObject().setActive(false);
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  // The opening announcement turned the slot screen's controls off; without this they would stay
  // off for the rest of the visit.
  if (wasShown)
    GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_LevelUp, CanvasType::State::Disabled);
  SlotUICallbacks::SetOnSlotDataChange();
  resetDialog();
}

void LevelUpDialogComponent::resetDialog() {
  // Cancelled first, otherwise a running opening tween would go on writing its scale over the zero
  // set below.
  world().tweens().cancel(gameObject());
  gameObject().setLocalScale({0, 0, 1});
  gameObject().setPosition({0, 0, 1});
  // Written after the world position, so the local position is the one that stands.
  gameObject().setLocalPosition({0, 0, 1});
}
