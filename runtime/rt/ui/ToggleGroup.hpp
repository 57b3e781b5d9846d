// A set of toggles of which at most one is on (tabs, radio choices). A toggle joins with
// Toggle::setGroup; when one turns on, every other member turns off (raising its own
// onValueChanged). Without allowSwitchOff the toggle that is on cannot be clicked off: a click on
// it changes nothing, so the group always keeps its choice once it has one.
//
// Members are held by pointer and leave the group when they are destroyed or join another, so
// the group never sees a freed toggle; a group destroyed first releases its members.
#pragma once

#include <vector>

#include "rt/Component.hpp"

namespace rt {

class Toggle;

class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    ToggleGroup() = default;
    explicit ToggleGroup(bool allowSwitchOff) : allowSwitchOff_(allowSwitchOff) {}
    // A copy starts with no members: the copied toggles join it through their own onCloned.
    ToggleGroup(const ToggleGroup& o) : Cloneable<ToggleGroup>(o), allowSwitchOff_(o.allowSwitchOff_) {}
    ~ToggleGroup() override;

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    // The first member that is on, or null.
    Toggle* activeToggle() const;
    bool anyTogglesOn() const { return activeToggle() != nullptr; }
    // Every member off (only when switching off is allowed, else nothing happens).
    void setAllTogglesOff();

private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);
    void notifyOn(Toggle& t);

    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace rt
