/*
 * Gives each holder its own spin record from construction on, swaps in a blank one on start and
 * reset, and finds the holder through its scene object's name.
 */
#include "slothub/HandleSlotData.hpp"

#include "rt/GameObject.hpp"
#include "rt/World.hpp"

HandleSlotData::HandleSlotData() : slotDataModel(std::make_shared<HandleSlotDataModel>()) {}

// A copy shares no model with its original.
HandleSlotData::HandleSlotData(const HandleSlotData& other)
    : rt::Cloneable<HandleSlotData>(other),
      downCurve(other.downCurve),
      slotDataModel(std::make_shared<HandleSlotDataModel>()) {}

// Start discards the constructor's record, so a pointer taken before it no longer follows the
// holder.
void HandleSlotData::start() { resetSlotData(); }

void HandleSlotData::resetSlotData() { slotDataModel = std::make_shared<HandleSlotDataModel>(); }

HandleSlotData* HandleSlotData::find() {
  rt::World* world = rt::World::current();
  if (world == nullptr) return nullptr;
  rt::GameObject* camera = world->find("MainCamera");
  return camera != nullptr ? camera->getComponent<HandleSlotData>() : nullptr;
}
