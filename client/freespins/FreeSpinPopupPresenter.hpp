// The free-spin dialogs of one game's controller: which pop-up opens, with which text and
// arguments, when the slot data model says so. The controller keeps one presenter for its
// freeSpinsPopup object (carrying FreeSpinPopup or FreeSpinPopupFlintSpray) and forwards to it:
//   Slot_OnSlotDataChange                 -> OnSlotDataChange(HandleSlotData of "MainCamera")
//   Slot_OnLoadedDataContinueFreeSpins(n) -> OnLoadedDataContinueFreeSpins(n)
// OnSlotDataChange raises Slot_OnFreeSpinsTriggered / Slot_OnExtraFreeSpinsTriggered /
// Slot_OnLastFreeSpin with this presenter's OnFreeSpinsTriggered / OnExtraFreeSpinsTriggered /
// OnLastFreeSpin as the callback; the slot screen invokes it while the event is raised, so the
// presenter must outlive only that call. Games without free-spin pop-ups show nothing.
// Slot_OnSlotDataChange comes more than once per spin (a big-win dialog raises it when it closes,
// then the level check again): each opening is raised once per spin's model, so the series end
// (Slot_OnLastFreeSpin, which moves the bet) happens once.
#pragma once

#include <cstdint>
#include <memory>

#include "freespins/FreeSpinsGame.hpp"
#include "rt/ObjectId.hpp"
#include "slothub/HandleSlotDataModel.hpp"

class HandleSlotData;
class FreeSpinPopup;
class FreeSpinPopupFlintSpray;
namespace rt {
class World;
}

class FreeSpinPopupPresenter {
 public:
  FreeSpinPopupPresenter(FreeSpinsGame game, rt::World& world, rt::ObjectId freeSpinsPopup)
      : game_(game), world_(&world), popup_(freeSpinsPopup) {}

  void OnSlotDataChange(HandleSlotData& handleSlotData);
  void OnFreeSpinsTriggered(const SymbolImages& symbolImagesLoad);
  void OnExtraFreeSpinsTriggered();
  void OnLastFreeSpin(HandleSlotData& handleSlotData);
  void OnLoadedDataContinueFreeSpins(std::int32_t freeSpinsLeft);

  FreeSpinPopup* symbolChoicePopup() const;
  FreeSpinPopupFlintSpray* plainPopup() const;

 private:
  // The three openings without the symbol choice.
  void showInfo(const std::string& text);

  enum class Opening { None, Triggered, Extra, Last };

  FreeSpinsGame game_;
  rt::World* world_;
  rt::ObjectId popup_;
  // The model (one per spin) and opening raised last.
  std::weak_ptr<const HandleSlotDataModel> openedFor_;
  Opening opened_ = Opening::None;
};
