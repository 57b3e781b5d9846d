// Base of the controls (Button, Toggle): an interactable flag, combined with the canvas groups
// above the object. A control that is not interactable still blocks pointer hits but ignores them.
// pressed() is true from a pointer press on an interactable control until the pointer is released
// or the control is disabled; the scene walk paints a pressed control and its children darker.
#pragma once

#include "rt/Component.hpp"
#include "rt/ui/PointerHandler.hpp"

namespace rt {

class GameObject;

class Selectable : public Component, public PointerHandler {
public:
    Selectable() = default;
    Selectable(const Selectable& o) : Component(o), interactable_(o.interactable_) {}

    bool pressed() const { return pressed_; }
    void onPointerDown(const PointerEvent&) override { pressed_ = isInteractable(); }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Own flag, active and enabled, and every canvas group above allows interaction.
    bool isInteractable() const;

    // Whether the canvas groups on the object and its ancestors allow interaction.
    static bool groupsAllowInteraction(const GameObject& object);

protected:
    void onDisable() override { pressed_ = false; }

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace rt
