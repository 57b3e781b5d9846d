// On "ReelsWrapper": the reels' shared state during a spin and the dimming of the machine while
// reels anticipate. Child 0 of its object is the reels mask, whose children are the reels.
// reelsTriggerAnimationObject's child i is the overlay of reel i: a sprite renderer (the dim)
// with a child "ReelsWrappTriggerAnimation" carrying ReelsWrapperTriggerAnimationComponent.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/ui/Material.hpp"

namespace rt {
class GameObject;
class SpriteRenderer;
}  // namespace rt

class ReelsWrapperComponent : public rt::Cloneable<ReelsWrapperComponent> {
public:
    rt::AnimationCurve scatterTriggerCurve;
    bool showDimAnimation = true;
    bool resetDim = false;
    std::int32_t lastCurrentReelIndex = -1;
    bool beforeRequestFakeSpin = false;
    // From a spin request until that spin's reply is handed over (Slot_OnSpinClick(Idle, Spinning,
    // reply)): the reels keep their waiting spin, and a stop press lands nothing. A failed report
    // never hands one over, so its spin neither stops nor ends.
    bool awaitingSpinReply = false;
    rt::ObjectId reelsTriggerAnimationObject;
    std::int32_t rows = 3;
    std::int32_t reels = 5;
    std::shared_ptr<rt::Material> defaultSprite;

    rt::GameObject* getReelsWrapperMask() const;
    void dimTheSlotWhenTriggered(std::int32_t reelIndex);
    void resetDimAnimation();
    // Tweens the sprite's alpha from 0 to `from` over `to` seconds, keeping its colour.
    void setAlpha(rt::SpriteRenderer& sprite, float from, float to);

private:
    rt::GameObject* overlay(std::size_t reel) const;
};

// The shiny border of an anticipating reel: an animator state and the particles of its children.
class ReelsWrapperTriggerAnimationComponent : public rt::Cloneable<ReelsWrapperTriggerAnimationComponent> {
public:
    static constexpr const char* kState = "shinyBorderEffectSpinAnimation";
    void PlayAnimation();
};
