// Holder of the current slot data model; sits on the scene object "MainCamera" of the slot scene.
// downCurve is scene data (the reel controller's settle curve). The model is created when the
// component starts and replaced by resetSlotData() at every spin request; the pointer is never
// null, and a holder of the previous model keeps it.
#pragma once

#include <memory>

#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"
#include "slothub/HandleSlotDataModel.hpp"

class HandleSlotData : public rt::Cloneable<HandleSlotData> {
 public:
  HandleSlotData();
  HandleSlotData(const HandleSlotData& other);

  rt::AnimationCurve downCurve;
  std::shared_ptr<HandleSlotDataModel> slotDataModel;

  void resetSlotData();

  // The holder on "MainCamera" of the current world, or null.
  static HandleSlotData* find();

 protected:
  void start() override;
};
