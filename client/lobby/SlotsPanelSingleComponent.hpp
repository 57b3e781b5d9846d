// SlotsPanelSingleComponent: one lobby tile. setValue() fills it from the server's slot record
// (label, lines, ticket badge, lock by level and "comming_soon", picture); a tap on an unlocked
// slot tile asks the server for the player's resume state in that slot, copies it into the
// "Loaded_" keys and the selected ticket, and opens the slot scene "JadeCodex" through the scene
// loader (a non-"200" reply opens it without resume state). The roulette tile opens
// "CasinoRoulette". Tiles are instantiated from a template, so every link is an ObjectId that
// onCloned re-points into the copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flow/LifeGuard.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "rt/ui/Sprite.hpp"

struct SlotResponse;
struct LoadSlotDataResponse;

class SlotsPanelSingleComponent : public rt::Cloneable<SlotsPanelSingleComponent>, public rt::PointerHandler {
 public:
  static constexpr const char* kSlotScene = "JadeCodex";
  static constexpr const char* kRouletteScene = "CasinoRoulette";

  // Scene links.
  rt::ObjectId slotPanelSingleWrapper, slotPanelSingleSlot, slotPanelSingleInfo;  // not driven by code
  rt::ObjectId slotPanelSingleSlotImage;  // the game picture (Image)
  rt::ObjectId valueType;                 // label
  rt::ObjectId valueLines;                // label
  rt::ObjectId valueTickets;              // badge image
  rt::ObjectId unlockWrapper;             // lock overlay
  rt::ObjectId unlockValue;               // lock label
  rt::ObjectId unlockName;                // the game's name on the lock overlay (readable there)
  rt::Sprite haveTickets[2];              // 0: no ticket offer, 1: ticket offer
  std::vector<rt::Sprite> slotsMainImages;  // 18 game pictures
  rt::Sprite commingSoon;                 // for a game without a picture of its own
  std::int32_t slotId = 0;
  bool isUnlockedGlobal = false;
  bool isRoulette = false;
  std::string lockLevel;  // the level a locked game opens at (the reply's text)
  std::string title;      // the game's name as the player reads it

  // Fills the tile; may change the record (comming_soon_b "1" clears comming_soon).
  void setValue(SlotResponse& currentSlot);
  // The game picture of an id (and remembers the id), or the "coming soon" picture.
  const rt::Sprite& getSlotImageFromId(std::int32_t id);
  void OnPointerClick();
  void onAfterSlotLoadData(const LoadSlotDataResponse& response);

  void onPointerClick(const rt::PointerEvent&) override { OnPointerClick(); }
  void onCloned(const rt::CloneMap& map) override;

 protected:
  void onDestroy() override { guard_.revoke(); }

 private:
  LifeGuard guard_;
};
