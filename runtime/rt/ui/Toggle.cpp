/*
 * Keeps an on/off state, its check mark object and its group in step. A click goes through toggle
 * to setIsOn, which stores the state and updates the graphic, has the group turn the others off
 * and raises its own event last. The group is stored twice: as a pointer for calls and as an
 * object id from which a copy finds its group.
 */
#include "rt/ui/Toggle.hpp"

#include "rt/World.hpp"
#include "rt/ui/ToggleGroup.hpp"

namespace rt {

Toggle::~Toggle() {
    // The group holds a raw pointer to this toggle, so it must be dropped here.
    if (group_) group_->remove(*this);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    syncGraphic();
    if (on && group_) group_->notifyOn(*this);
    onValueChanged.emit(isOn_);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isInteractable()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff()) return;
    toggle();
}

void Toggle::setGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->remove(*this);
    group_ = group;
    groupObject_ = group && group->attached() ? group->gameObject().id() : ObjectId{};
    if (!group_) return;
    group_->add(*this);
    if (isOn_) group_->notifyOn(*this);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    syncGraphic();
}

void Toggle::setGraphic(const GameObject& graphic) {
    graphic_ = graphic.id();
    syncGraphic();
}

void Toggle::onCloned(const CloneMap& map) {
    graphic_ = map.map(graphic_);
    if (!groupObject_) return;
    // A copied toggle joins the copy of its group when the group was copied too, else the original.
    GameObject* g = world().get(map.map(groupObject_));
    if (ToggleGroup* tg = g ? g->getComponent<ToggleGroup>() : nullptr) {
        group_ = nullptr;
        setGroup(tg);
    }
}

void Toggle::syncGraphic() {
    if (!attached() || !graphic_) return;
    if (GameObject* g = world().get(graphic_)) g->setActive(isOn_);
}

}  // namespace rt
