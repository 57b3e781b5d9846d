#include "rt/ui/Toggle.hpp"

#include "rt/World.hpp"

namespace rt {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    syncGraphic();
    onValueChanged.emit(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    syncGraphic();
}

void Toggle::setGraphic(const GameObject& graphic) {
    graphic_ = graphic.id();
    syncGraphic();
}

void Toggle::onCloned(const CloneMap& map) { graphic_ = map.map(graphic_); }

void Toggle::syncGraphic() {
    if (!attached() || !graphic_) return;
    if (GameObject* g = world().get(graphic_)) g->setActive(isOn_);
}

}  // namespace rt
