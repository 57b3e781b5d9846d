// Runs once when the slot scene starts: by the stored SlotId it switches on the reel holder and
// the game object of that game (whose controller then starts). An id without a game switches
// nothing on. Fields: the eighteen game objects in declaration order, then the three holders.
#pragma once

#include <array>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "slothub/SlotType.hpp"

class LoadSlot : public rt::Cloneable<LoadSlot> {
public:
    // Indexed by SlotType.Name value: Transmuter, FlintSpray, ZenithFlame, MageLedger, DuneDawn, ...
    std::array<rt::ObjectId, SlotType::kCount> games;
    rt::ObjectId reelsHolder5x5_pyramid;
    rt::ObjectId reelsHolder3x5;
    rt::ObjectId reelsHolder3x3;

protected:
    void start() override;
};
