/*
 * Decides whether a control may react now, from its own state and from the enabled canvas groups
 * found while climbing from its object to the root.
 */
#include "rt/ui/Selectable.hpp"

#include "rt/GameObject.hpp"
#include "rt/ui/CanvasGroup.hpp"

namespace rt {

bool Selectable::groupsAllowInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || g->isDestroyed() || !g->enabled()) continue;
            if (!g->interactable()) return false;
            // Ends the climb, so a blocking group further up has no effect on this object.
            if (g->ignoreParentGroups()) return true;
        }
    }
    return true;
}

bool Selectable::isInteractable() const {
    if (!interactable_ || !attached() || isDestroyed() || !enabled()) return false;
    const GameObject& o = gameObject();
    return o.activeInHierarchy() && !o.isDestroyed() && groupsAllowInteraction(o);
}

}  // namespace rt
