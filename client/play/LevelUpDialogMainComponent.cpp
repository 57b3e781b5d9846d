/*
 * Fills the level and rank texts from a reply, then opens or closes the dialog by scale alone.
 * Unlike the variant dialog its object is not deactivated: hidden means a zero x and y scale,
 * which resetDialog sets and show() animates away. Closing raises the slot data change that
 * continues the spin cycle, so it should happen once per spin. Sharing stands apart and reads the
 * saved preferences.
 */
#include "play/LevelUpDialogMainComponent.hpp"

#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/records/Responses.hpp"
#include "orvanta/BuildSettings.hpp"
#include "platform/SocialNetwork.hpp"
#include "play/PlayServices.hpp"
#include "play/WinAnimationDialog.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

void LevelUpDialogMainComponent::start() {
  bag_ += GlobalCallbacks::Slot_OnLevelUpData.connect([this](const SpinResponse& r) { onLevelUp(r); });
  // Auto-play raises the exit at every counted spin end. Closing a dialog that is not open would
  // raise SetOnSlotDataChange a second time for the spin, and the free-spin dialogs (and the
  // bet step of a round's last spin) would follow twice.
  bag_ += GlobalCallbacks::Slot_OnLevelUpDataExit.connect([this] {
    if (shown_) onExitClick();
  });
}

void LevelUpDialogMainComponent::onDestroy() {
  bag_.clear();
  // Gives the controls back even if the dialog is destroyed while open, when hide() would not have
  // run.
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
}

void LevelUpDialogMainComponent::onLevelUp(const SpinResponse& reply) {
  const auto& user = reply.data.spin.userData;
  const auto& level = reply.data.spin.levelData;
  bool buffUnlocked = false;
  // One triggered unlock is enough. The marks are set before the early return below, so they
  // follow every reply, while the texts keep their content when no level was gained.
  for (const auto& b : level.level_buff_unlock) buffUnlocked = buffUnlocked || b.trigger_unlock;
  unlockBuff.setActive(level.levelUp && buffUnlocked);
  unlockSlots.setActive(!level.slotsUnlocked.empty());

  if (level.allLevels.empty()) return;
  std::int64_t money = 0;
  for (const auto& l : level.allLevels) money += l.money_add;
  const std::string first = std::to_string(level.allLevels.front().level);
  const std::string last = std::to_string(level.allLevels.back().level);

  if (auto* t = moneyValue.get()) t->setText(NumberFormat::n0Rank(money, user.rank));
  if (auto* t = levelUpMultipleLevelsValue.get()) {
    // The range is shown only for several levels at once: 7 to 9 gives "7 - 9" above "LEVEL 9", a
    // single level 7 just "LEVEL 7".
    t->gameObject().setActive(level.allLevels.size() > 1);
    if (level.allLevels.size() > 1) t->setText(first + " - " + last);
  }
  levelUpGot.setActive(true);
  if (auto* t = levelUpValue.get()) t->setText("LEVEL " + last);

  // Switched off first because it still holds the state of the previous reply; a rise in either
  // rank, local or global, switches it on again below.
  rankUpGot.setActive(false);
  if (auto* t = rankUpMultipleValues.get()) {
    t->gameObject().setActive(user.rank_up);
    if (user.rank_up) t->setText(user.previous_rank + " - " + user.rank);
  }
  if (user.rank_up) rankUpGot.setActive(true);
  if (auto* t = rankUpGlobalMultipleValues.get()) {
    t->gameObject().setActive(user.rank_up_global);
    if (user.rank_up_global) t->setText(user.previous_rank_global + " - " + user.rank_global);
  }
  if (user.rank_up_global) rankUpGot.setActive(true);
  // Written on every reply that brings levels, with or without a rank change, global rank first.
  if (auto* t = rankUpValue.get()) t->setText(user.rank_global + " - " + user.rank);
}

void LevelUpDialogMainComponent::show() {
  GlobalCallbacks::SetOnShowBackground();
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::Dialog_Level_Exit}, ComponentType::State::Active);
  // Brings the scale to zero and cancels a leftover tween, so the opening always grows from
  // nothing.
  resetDialog();
  shown_ = true;
  world().tweens().scale(gameObject(), {1, 1, 1}, 0.4);
}

// The background is taken down only here; hide() does not touch it.
void LevelUpDialogMainComponent::onExitClick() {
  GlobalCallbacks::SetOnHideBackground();
  hide();
}

void LevelUpDialogMainComponent::hide() {
  // Cleared before the slot data change is raised, so an exit signal arriving in response finds
  // the dialog closed and does not close it twice.
  shown_ = false;
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  SlotUICallbacks::SetOnSlotDataChange();
  resetDialog();
}

void LevelUpDialogMainComponent::resetDialog() {
  // Must come before the scale is set, or a tween in progress would enlarge the dialog again.
  world().tweens().cancel(gameObject());
  gameObject().setLocalScale({0, 0, 1});
  gameObject().setPosition({0, 0, 1});
  gameObject().setLocalPosition({0, 0, 1});
}

// Without a social network it logs a warning and shares nothing. Level and ranks come from
// UserPrefs at the moment of the call, not from the reply that filled the dialog, and the result
// of the share is ignored.
void LevelUpDialogMainComponent::LevelUpShare() {
  if (PlayServices::social == nullptr) {
    rt::logWarning("LevelUpDialogMainComponent: no social network to share with");
    return;
  }
  PlayServices::social->shareLink({orvanta::build::kWebUrl, "LEVEL UP",
                                   "Just got to LEVEL " + std::to_string(UserPrefs::Level.get()) + " RANK " +
                                       UserPrefs::RankGlobal.get() + " " + UserPrefs::Rank.get(),
                                   WinAnimationDialog::sharePictureUrl()},
                                  [](const platform::SocialDialogResult&) {});
}
