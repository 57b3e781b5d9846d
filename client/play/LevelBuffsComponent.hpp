// LevelBuffsComponent: the level buffs of the level screen. For every reply (the level data at
// start, each spin reply and bonus reply through SlotUICallbacks::Slot_OnBuffDataAfterSpinResponse)
// it hands each catch spot its unlock record and its buff (the previous level's list beside the
// current one, for a level-up) and keeps one icon per kind of buff in force under currentPerksAll,
// made from currentPerkTemplate.
//
// Lives on the level screen's object; the four spots (LevelBuffToCatchComponent) are objects
// below it. Asks for the level data (Api::onEnterLevelLoadData) when it starts; the reply is
// dropped when the component has gone by then. Its hub handler is removed when destroyed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "net/records/Responses.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Sprite.hpp"

class LevelBuffToCatchComponent;
class LevelBuffCurrentComponent;

class LevelBuffsComponent : public rt::Component {
 public:
  SceneRef<> position_first, position_second, position_third, position_fourth;
  rt::Sprite spot_de, spot_active, multi_active, coins_active, xp_active, extra_active;
  // Icon pictures of the buffs in force, handed to every icon made.
  rt::Sprite exp, coins, multi_next, extra_spins;
  SceneRef<> currentPerksAll;
  SceneRef<> currentPerkTemplate;
  SceneRef<> tooltip;
  std::optional<SpinResponse> globalSpinResponse;

  void OnBuffDataAfterSpinResponse(const SpinResponse& spinResponse, bool isFirstLoad);
  void onBuffLoadLevelDataResponse(const SpinResponse& spinResponse) { OnBuffDataAfterSpinResponse(spinResponse, true); }
  void checkBuffsForUnlock(bool isFirstLoad);
  void afterBuffUnlock() {}
  void catchBuff(const std::vector<SpinResponseLevelBuffToCatch>& levelBuffCatch,
                 const std::vector<SpinResponseLevelBuffToCatch>& levelBuffCatchPrev,
                 const SpinResponseUserData& userData, const SpinResponseLevel& levelData);
  void afterCurrentBuff();
  static SpinResponseLevelBuffToCatch getBuffToCatchByExpPercentPosition(
      const std::vector<SpinResponseLevelBuffToCatch>& list, std::int32_t exp_percentage);
  rt::GameObject* getPositionObject(std::int32_t percent) const;
  LevelBuffToCatchComponent* spot(std::int32_t percent) const;
  void setSprite(rt::GameObject* position, const rt::Sprite& sprite);
  // The icons under currentPerksAll, in child order.
  std::vector<LevelBuffCurrentComponent*> icons() const;

 protected:
  void start() override;
  void onDestroy() override { bag_.clear(); }

 private:
  rt::ConnectionBag bag_;
};
