// Base of the controls (Button, Toggle): an interactable flag, combined with the canvas groups
// above the object. A control that is not interactable still blocks pointer hits but ignores them.
// pressed() is true from a pointer press on an interactable control until the pointer is released
// or the control is disabled; the scene walk paints a pressed control and its children darker.
// A control with state pictures (setStatePictures) instead paints its own Image with the pressed
// picture while pressed and the disabled one while its own interactable flag is off (its
// children still darken while pressed).
#pragma once

#include <optional>

#include "rt/Component.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {

class GameObject;

class Selectable : public Component, public PointerHandler {
public:
    Selectable() = default;
    Selectable(const Selectable& o)
        : Component(o), interactable_(o.interactable_), pressedPicture_(o.pressedPicture_),
          disabledPicture_(o.disabledPicture_) {}

    bool pressed() const { return pressed_; }
    void onPointerDown(const PointerEvent&) override { pressed_ = isInteractable(); }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Own flag, active and enabled, and every canvas group above allows interaction.
    bool isInteractable() const;

    // Whether the canvas groups on the object and its ancestors allow interaction.
    static bool groupsAllowInteraction(const GameObject& object);

    void setStatePictures(Sprite pressed, Sprite disabled) {
        pressedPicture_ = std::move(pressed);
        disabledPicture_ = std::move(disabled);
    }
    void clearStatePictures() {
        pressedPicture_.reset();
        disabledPicture_.reset();
    }
    // The picture the control's own Image shows now instead of its sprite, or null.
    const Sprite* statePicture() const {
        if (!interactable_ && disabledPicture_) return &*disabledPicture_;
        if (pressed_ && pressedPicture_) return &*pressedPicture_;
        return nullptr;
    }
    bool hasStatePictures() const { return pressedPicture_.has_value() || disabledPicture_.has_value(); }

protected:
    void onDisable() override { pressed_ = false; }

private:
    bool interactable_ = true;
    std::optional<Sprite> pressedPicture_;
    std::optional<Sprite> disabledPicture_;
    bool pressed_ = false;
};

}  // namespace rt
