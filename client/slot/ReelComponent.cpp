/*
 * Lists a reel's symbols by height and works out the reel's speed for each frame.
 * getChildrenArray() builds the list and shares it with the symbols, and clearChildrenArray()
 * swaps in an empty one. update() reads the list's last entry as the highest symbol, so the
 * anticipation curve has no effect until the list is built.
 */
#include "slot/ReelComponent.hpp"

#include <algorithm>
#include <cmath>

#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "slot/ReelsWrapperComponent.hpp"
#include "slot/SymbolComponent.hpp"

// Copies the settings alone. The list, the trigger state and the wrapper pointer take their
// defaults, so a clone doesn't share the original's symbols; start() finds its wrapper again.
ReelComponent::ReelComponent(const ReelComponent& o)
    : rt::Cloneable<ReelComponent>(o),
      reelSpeedDefault(o.reelSpeedDefault),
      reelSpeed(o.reelSpeed),
      endPointOfSymbol(o.endPointOfSymbol),
      scatterTriggerCurve(o.scatterTriggerCurve) {}

void ReelComponent::start() {
    // The wrapper above this reel; by name when the reel sits elsewhere.
    reelsWrapperComponent = gameObject().getComponentInParent<ReelsWrapperComponent>();
    if (reelsWrapperComponent == nullptr) {
        if (rt::GameObject* w = world().find("ReelsWrapper")) reelsWrapperComponent = w->getComponent<ReelsWrapperComponent>();
    }
    // The wrapper's curve replaces whatever curve the reel was copied with.
    if (reelsWrapperComponent) scatterTriggerCurve = reelsWrapperComponent->scatterTriggerCurve;
    clearChildrenArray();
}

void ReelComponent::clearChildrenArray() {
    // A fresh array: symbols still holding the previous one keep a stable (stale) list.
    if (!childrenArray->empty()) childrenArray = std::make_shared<SymbolArray>();
}

bool ReelComponent::YPositionComparison(const rt::GameObject* a, const rt::GameObject* b) {
    if (a == nullptr) return b != nullptr;
    if (b == nullptr) return false;
    return a->position().y < b->position().y;
}

void ReelComponent::getChildrenArray() {
    if (!childrenArray->empty()) return;
    auto sorted = std::make_shared<SymbolArray>();
    sorted->reserve(gameObject().childCount());
    for (rt::GameObject* c : gameObject().children())
        if (!c->isDestroyed()) sorted->push_back(c);
    // Stable, so symbols at equal height keep their child order and the indices handed out below
    // are repeatable.
    std::stable_sort(sorted->begin(), sorted->end(), YPositionComparison);
    childrenArray = sorted;
    for (std::size_t i = 0; i < sorted->size(); ++i) {
        if (auto* s = (*sorted)[i]->getComponent<SymbolComponent>()) {
            s->currentIndex = static_cast<std::int32_t>(i);
            s->childrenArray = sorted;
        }
    }
}

// Way left for a symbol that moves down to end. From below end it counts the way round instead:
// with current 100, end 1000 and e -300 that is |100 - 150| + |2240 - 1000| = 1290.
float ReelComponent::getDistance(float current, float end, float e) {
    if (current >= end) return std::fabs(current - end);
    return std::fabs(current + 0.5f * e) + std::fabs(2240.0f - end);
}

void ReelComponent::resetDimAnimation() {
    if (reelsWrapperComponent) reelsWrapperComponent->resetDimAnimation();
}

std::int32_t ReelComponent::reelIndex() const { return gameObject().siblingIndex(); }

void ReelComponent::update(float) {
    if (childrenArray->empty() || !triggered) {
        reelSpeed = reelSpeedDefault;
        return;
    }
    if (reelsWrapperComponent) reelsWrapperComponent->dimTheSlotWhenTriggered(reelIndex());
    const rt::GameObject* highest = childrenArray->back();
    const auto* s = highest ? highest->getComponent<SymbolComponent>() : nullptr;
    if (s == nullptr) {
        reelSpeed = reelSpeedDefault;
        return;
    }
    // Both distances use the same end point, so progress runs from 0 at the start to 1 at the end:
    // start 1000, end 200 and now 600 give (800 - 400) / 800 = 0.5. A total of 0 counts as
    // finished, which avoids the division.
    const float total = getDistance(s->startingPosition.y, s->endPosition.y, endPointOfSymbol);
    const float remaining = getDistance(highest->position().y, s->endPosition.y, endPointOfSymbol);
    const float progress = total > 0.0f ? (total - remaining) / total : 1.0f;
    reelSpeed = reelSpeedDefault * (scatterTriggerCurve.empty() ? 1.0f : scatterTriggerCurve.evaluate(progress));
}
