/*
 * Carries each reply through a fixed sequence: it is stored in globalSpinResponse, unlock records
 * go to the catch spots, then the buffs to catch, and finally the icon row is matched to the buffs
 * in force. The steps after the first read the stored copy, so none of them may run before a reply
 * has been stored. Replies come from a hub signal and from one request made in start(), and both
 * take the same path.
 */
#include "play/LevelBuffsComponent.hpp"

#include "net/Api.hpp"
#include "play/LevelBuffCurrentComponent.hpp"
#include "play/LevelBuffToCatchComponent.hpp"
#include "rt/GameObject.hpp"
#include "rt/WhileAlive.hpp"
#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace {

constexpr std::int32_t kPercents[] = {20, 40, 60, 80};

}  // namespace

void LevelBuffsComponent::start() {
  bag_ += SlotUICallbacks::Slot_OnBuffDataAfterSpinResponse.connect(
      [this](const SpinResponse& r, bool first) { OnBuffDataAfterSpinResponse(r, first); });
  // This request is not held by bag_, so clearing the bag cannot stop its reply; whileAlive does
  // that job instead.
  Api::onEnterLevelLoadData(rt::whileAlive(
      *this, [](LevelBuffsComponent& buffs, const SpinResponse& reply) { buffs.onBuffLoadLevelDataResponse(reply); }));
}

rt::GameObject* LevelBuffsComponent::getPositionObject(std::int32_t percent) const {
  switch (percent) {
    case 20: return position_first.object();
    case 40: return position_second.object();
    case 60: return position_third.object();
    // Any percent other than 20, 40 or 60 ends here, so a record for 50 would reach the same spot
    // as one for 80.
    default: return position_fourth.object();
  }
}

// Null when the scene reference is empty or the object carries no spot component; callers test for
// it and skip that percent.
LevelBuffToCatchComponent* LevelBuffsComponent::spot(std::int32_t percent) const {
  rt::GameObject* o = getPositionObject(percent);
  return o != nullptr ? o->getComponent<LevelBuffToCatchComponent>() : nullptr;
}

void LevelBuffsComponent::setSprite(rt::GameObject* position, const rt::Sprite& sprite) {
  if (auto* image = position != nullptr ? position->getComponent<rt::Image>() : nullptr) image->setSprite(sprite);
}

void LevelBuffsComponent::OnBuffDataAfterSpinResponse(const SpinResponse& spinResponse, bool isFirstLoad) {
  globalSpinResponse = spinResponse;
  checkBuffsForUnlock(isFirstLoad);
  const auto& spin = globalSpinResponse->data.spin;
  catchBuff(spin.levelData.level_buff_to_catch, spin.levelData.level_buff_to_catch_prev, spin.userData,
            spin.levelData);
  afterCurrentBuff();
}

// Only spots named in the list are touched; the others keep the unlock record of an earlier reply.
// globalSpinResponse must hold a value.
void LevelBuffsComponent::checkBuffsForUnlock(bool isFirstLoad) {
  for (const auto& entry : globalSpinResponse->data.spin.levelData.level_buff_unlock) {
    LevelBuffToCatchComponent* s = spot(entry.percent_exp_needed);
    if (s == nullptr) continue;
    // Pictures are handed over before the record, so a spot whose own start() has not run yet
    // already has them.
    s->copyPictures(*this);
    s->setBuffUnlock(entry, isFirstLoad);
  }
  afterBuffUnlock();
}

// The first match wins. Without one the result is a record marked empty that still carries the
// percent: a list holding only 40 gives real data for 40 and empty records for 20, 60 and 80.
SpinResponseLevelBuffToCatch LevelBuffsComponent::getBuffToCatchByExpPercentPosition(
    const std::vector<SpinResponseLevelBuffToCatch>& list, std::int32_t exp_percentage) {
  for (const auto& b : list)
    if (b.exp_percentage == exp_percentage) return b;
  SpinResponseLevelBuffToCatch none;
  none.empty = true;
  none.exp_percentage = exp_percentage;
  return none;
}

void LevelBuffsComponent::catchBuff(const std::vector<SpinResponseLevelBuffToCatch>& levelBuffCatch,
                                    const std::vector<SpinResponseLevelBuffToCatch>& levelBuffCatchPrev,
                                    const SpinResponseUserData&, const SpinResponseLevel& levelData) {
  // Walks the fixed percents rather than the lists, so a spot whose buff is gone from the reply is
  // told so instead of keeping the old one.
  for (std::int32_t percent : kPercents) {
    const auto current = getBuffToCatchByExpPercentPosition(levelBuffCatch, percent);
    const auto prev = getBuffToCatchByExpPercentPosition(levelBuffCatchPrev, percent);
    if (LevelBuffToCatchComponent* s = spot(percent)) s->setCatchBuff(current, prev, false, levelData.levelUp);
  }
}

// Destroyed icons can still be among the children, so they are filtered out; afterCurrentBuff
// counts on this when it asks again after removing some.
std::vector<LevelBuffCurrentComponent*> LevelBuffsComponent::icons() const {
  std::vector<LevelBuffCurrentComponent*> out;
  if (rt::GameObject* all = currentPerksAll.object())
    for (rt::GameObject* c : all->children())
      if (auto* icon = c->getComponent<LevelBuffCurrentComponent>(); icon != nullptr && !c->isDestroyed())
        out.push_back(icon);
  return out;
}

// Works in two passes: existing icons are updated or destroyed, then missing kinds get a new icon.
// With icons for kinds A and B and a reply listing B and C, A goes, B is refreshed and C is made.
void LevelBuffsComponent::afterCurrentBuff() {
  const auto& list = globalSpinResponse->data.spin.levelData.level_current_buffs;
  for (LevelBuffCurrentComponent* icon : icons()) {
    bool found = false;
    for (const auto& entry : list) {
      if (entry.buff_sub_type != icon->buff_type) continue;
      icon->setValues(entry);  // the last entry of the kind wins
      found = true;
    }
    if (!found) icon->gameObject().destroy();
  }
  for (const auto& entry : list) {
    bool has = false;
    // The icons are collected afresh for every entry, so those made earlier in this loop are seen
    // too.
    for (LevelBuffCurrentComponent* icon : icons()) has = has || icon->buff_type == entry.buff_sub_type;
    if (has) continue;
    rt::GameObject* templ = currentPerkTemplate.object();
    rt::GameObject* all = currentPerksAll.object();
    if (templ == nullptr || all == nullptr) continue;
    rt::GameObject& made = world().instantiate(*templ, all);
    made.setActive(true);
    auto& icon = made.addComponent<LevelBuffCurrentComponent>();
    icon.exp = exp;
    icon.coins = coins;
    icon.multi_next = multi_next;
    icon.extra_spins = extra_spins;
    if (rt::GameObject* spins = made.findChild("SpinsLeft")) icon.spinsLeftObject = spins;
    icon.setTooltip(tooltip.object());
    icon.setValues(entry);
    if (auto* press = made.getComponent<rt::Button>()) {
      rt::World* w = &world();
      // The handler is released from any bag, so it keeps the object's id instead of a pointer to
      // the icon; a click after the icon has gone finds nothing and does nothing.
      const rt::ObjectId id = made.id();
      press->onClick
          .connect([w, id] {
            rt::GameObject* o = w->get(id);
            if (auto* c = o != nullptr ? o->getComponent<LevelBuffCurrentComponent>() : nullptr) c->showTooltip();
          })
          .release();
    }
  }
}
