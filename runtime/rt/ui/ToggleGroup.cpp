/*
 * Tracks member toggles in joining order and turns the others off when one reports that it is on.
 * Toggle drives the private methods, and setIsOn(false) does not itself call back into notifyOn.
 */
#include "rt/ui/ToggleGroup.hpp"

#include <algorithm>

#include "rt/ui/Toggle.hpp"

namespace rt {

ToggleGroup::~ToggleGroup() {
    // Clears the pointer directly, since setGroup(nullptr) would erase from toggles_ during this
    // loop.
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
    if (!allowSwitchOff_) return;
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* t : members) t->setIsOn(false);
}

void ToggleGroup::add(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::remove(Toggle& t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), &t), toggles_.end()); }

void ToggleGroup::notifyOn(Toggle& on) {
    // A copy: a listener may move toggles between groups.
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* t : members)
        if (t != &on && t->isOn()) t->setIsOn(false);
}

}  // namespace rt
