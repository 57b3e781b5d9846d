// Base of the controls (Button, Toggle): an interactable flag, combined with the canvas groups
// above the object. A control that is not interactable still blocks pointer hits but ignores them.
#pragma once

#include "rt/Component.hpp"
#include "rt/ui/PointerHandler.hpp"

namespace rt {

class GameObject;

class Selectable : public Component, public PointerHandler {
public:
    Selectable() = default;
    Selectable(const Selectable& o) : Component(o), interactable_(o.interactable_) {}

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Own flag, active and enabled, and every canvas group above allows interaction.
    bool isInteractable() const;

    // Whether the canvas groups on the object and its ancestors allow interaction.
    static bool groupsAllowInteraction(const GameObject& object);

private:
    bool interactable_ = true;
};

}  // namespace rt
