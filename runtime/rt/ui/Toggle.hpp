// An on/off control: a click flips isOn while interactable and raises onValueChanged(isOn). The
// optional graphic (a check mark object) is shown while on. setIsOn raises the event only when
// the value changes; setIsOnWithoutNotify never does.
#pragma once

#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Selectable.hpp"

namespace rt {

class Toggle : public Cloneable<Toggle, Selectable> {
public:
    Toggle() = default;
    explicit Toggle(bool on) : isOn_(on) {}
    Toggle(const Toggle& o) : Cloneable<Toggle, Selectable>(o), isOn_(o.isOn_), graphic_(o.graphic_) {}

    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void toggle() { setIsOn(!isOn_); }

    // The object shown while on (by id; a destroyed graphic is ignored).
    void setGraphic(const GameObject& graphic);
    void onCloned(const CloneMap& map) override;

    void onPointerClick(const PointerEvent&) override {
        if (isInteractable()) toggle();
    }

protected:
    void awake() override { syncGraphic(); }

private:
    void syncGraphic();
    bool isOn_ = false;
    ObjectId graphic_;
};

}  // namespace rt
