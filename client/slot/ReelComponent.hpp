// One reel object: its symbols (the children, sorted by height into childrenArray while a spin
// runs), its speed and the anticipation state. Every frame it sets the reel's speed: the default
// speed, or while the reel anticipates (triggered) the default speed shaped by the scatter
// trigger curve over the highest symbol's progress, with the rest of the machine dimmed.
//
// childrenArray holds plain pointers to the reel's own children; it is cleared when the reel is
// created, starts, stops and is destroyed, and whenever the builder clears the reel, so it never
// outlives the children it lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"

namespace rt {
class GameObject;
}
class ReelsWrapperComponent;

using SymbolArray = std::vector<rt::GameObject*>;

class ReelComponent : public rt::Cloneable<ReelComponent> {
public:
    bool reelAnimationEnd = false;
    std::shared_ptr<SymbolArray> childrenArray = std::make_shared<SymbolArray>();
    bool triggered = false;
    std::int64_t reelsToTrigger = -1;
    float reelSpeedDefault = 2000.0f;
    float reelSpeed = 2000.0f;
    float endPointOfSymbol = -300.0f;
    std::int32_t numbersOfAnimationsFinished = 0;
    rt::AnimationCurve scatterTriggerCurve;
    ReelsWrapperComponent* reelsWrapperComponent = nullptr;  // an ancestor's component

    ReelComponent() = default;
    ReelComponent(const ReelComponent& o);

    // Sorts the reel's children by world y (lowest first) once per spin and hands every symbol its
    // index and the shared array; does nothing while the array is built.
    void getChildrenArray();
    void clearChildrenArray();
    // By world y ascending; a missing object sorts before a present one.
    static bool YPositionComparison(const rt::GameObject* a, const rt::GameObject* b);
    static float getDistance(float current, float end, float endPointOfSymbol);
    void resetDimAnimation();
    // The reel's position among the reels (its child position in the mask).
    std::int32_t reelIndex() const;

protected:
    void awake() override { clearChildrenArray(); }
    void start() override;
    void update(float dt) override;
    void onDestroy() override { clearChildrenArray(); }
};
