/*
 * Darkens the reels that are not anticipating, lights the border of those that are, and puts it
 * all back afterwards. Dimming and reset both walk the mask's reels and pair each one by index
 * with its overlay. The last reel index and two flags, all shared, decide whether a dim request is
 * carried out; a reset rearms them for the next one.
 */
#include "slot/ReelsWrapperComponent.hpp"

#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/ReelComponent.hpp"
#include "sound/Sounds.hpp"

rt::GameObject* ReelsWrapperComponent::getReelsWrapperMask() const { return gameObject().child(0); }

rt::GameObject* ReelsWrapperComponent::overlay(std::size_t reel) const {
    // Null when the holder id is unset or no longer resolves; both loops skip such a reel.
    rt::GameObject* holder = reelsTriggerAnimationObject.valid() ? world().get(reelsTriggerAnimationObject) : nullptr;
    return holder ? holder->child(reel) : nullptr;
}

void ReelsWrapperComponent::dimTheSlotWhenTriggered(std::int32_t reelIndex) {
    if (reelIndex == lastCurrentReelIndex) return;
    // Recorded before the flag check, so a request turned down there is not retried for the same
    // index.
    lastCurrentReelIndex = reelIndex;
    if (!showDimAnimation || resetDim) return;
    sounds::play(sounds::kAnticipation);
    showDimAnimation = false;
    rt::GameObject* mask = getReelsWrapperMask();
    const std::size_t count = mask ? mask->childCount() : 0;
    for (std::size_t i = 0; i < count && !resetDim; ++i) {
        rt::GameObject* o = overlay(i);
        if (o == nullptr) continue;
        auto* sprite = o->getComponent<rt::SpriteRenderer>();
        rt::GameObject* anim = o->findChild("ReelsWrappTriggerAnimation");
        const ReelComponent* reel = mask->child(i)->getComponent<ReelComponent>();
        // The index passed in only filters repeats; each reel's own triggered flag picks border or
        // dim.
        if (reel && reel->triggered) {
            if (sprite) sprite->setAlpha(0.0f);
            if (anim) {
                anim->setActive(true);
                if (auto* t = anim->getComponent<ReelsWrapperTriggerAnimationComponent>()) t->PlayAnimation();
            }
        } else {
            // Fades the overlay in to half opacity over half a second.
            if (sprite) setAlpha(*sprite, 0.5f, 0.5f);
            if (anim) anim->setActive(false);
        }
    }
    showDimAnimation = true;
}

void ReelsWrapperComponent::resetDimAnimation() {
    resetDim = true;
    rt::GameObject* mask = getReelsWrapperMask();
    const std::size_t count = mask ? mask->childCount() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        rt::GameObject* o = overlay(i);
        if (o == nullptr) continue;
        if (rt::GameObject* anim = o->findChild("ReelsWrappTriggerAnimation")) anim->setActive(false);
        if (auto* sprite = o->getComponent<rt::SpriteRenderer>()) {
            // Cancelled first, since a fade still running would overwrite the zero alpha set next.
            world().tweens().cancel(*o);
            sprite->setAlpha(0.0f);
            if (defaultSprite) sprite->setMaterial(defaultSprite);
        }
    }
    showDimAnimation = true;
    resetDim = false;
    // Matches no real reel, so the next spin can dim on the same index again.
    lastCurrentReelIndex = -1;
}

void ReelsWrapperComponent::setAlpha(rt::SpriteRenderer& sprite, float from, float to) {
    sprite.setAlpha(0.0f);
    // The target is the overlay object, which lets resetDimAnimation cancel this tween through it.
    world().tweens().alpha(sprite, from, to).setTarget(sprite.gameObject());
}

void ReelsWrapperTriggerAnimationComponent::PlayAnimation() {
    if (auto* a = getComponent<rt::Animator>()) {
        a->setEnabled(true);
        if (a->hasState(kState)) a->play(kState);
    }
    for (rt::GameObject* child : gameObject().children())
        if (auto* p = child->getComponent<rt::ParticleSystem>()) p->play();
}
