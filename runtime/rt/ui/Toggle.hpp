// An on/off control: a click flips isOn while interactable and raises onValueChanged(isOn). The
// optional graphic (a check mark object) is shown while on. setIsOn raises the event only when
// the value changes; setIsOnWithoutNotify never does.
#pragma once

#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Selectable.hpp"

namespace rt {

class ToggleGroup;

class Toggle : public Cloneable<Toggle, Selectable> {
public:
    Toggle() = default;
    explicit Toggle(bool on) : isOn_(on) {}
    Toggle(const Toggle& o)
        : Cloneable<Toggle, Selectable>(o), isOn_(o.isOn_), graphic_(o.graphic_), groupObject_(o.groupObject_) {}
    ~Toggle() override;

    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void toggle() { setIsOn(!isOn_); }

    // The object shown while on (by id; a destroyed graphic is ignored).
    void setGraphic(const GameObject& graphic);
    void onCloned(const CloneMap& map) override;

    // Joins the group (leaving any other); null leaves. Joining while on turns the others off.
    void setGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }

    void onPointerClick(const PointerEvent&) override;

protected:
    void awake() override { syncGraphic(); }
    void onDestroy() override { setGroup(nullptr); }

private:
    friend class ToggleGroup;
    void syncGraphic();
    bool isOn_ = false;
    ObjectId graphic_;
    ToggleGroup* group_ = nullptr;
    ObjectId groupObject_;  // for copies: the group's object, remapped by onCloned
};

}  // namespace rt
