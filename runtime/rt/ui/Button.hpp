// A push button: onClick is raised when a press and release land on the button (or on a child
// without a handler of its own) while it is interactable. click() raises it from code under the
// same condition. A clone gets the settings, not the listeners. onAnyClick is raised before
// onClick by every button's click (the click sound listens there).
#pragma once

#include "rt/Signal.hpp"
#include "rt/ui/Selectable.hpp"

namespace rt {

class Button : public Cloneable<Button, Selectable> {
public:
    Button() = default;
    Button(const Button& o) : Cloneable<Button, Selectable>(o) {}

    Signal<> onClick;
    static inline Signal<> onAnyClick;

    // Raises onClick when interactable; returns whether it did.
    bool click() {
        if (!isInteractable()) return false;
        onAnyClick.emit();
        onClick.emit();
        return true;
    }
    void onPointerClick(const PointerEvent&) override { click(); }
};

}  // namespace rt
