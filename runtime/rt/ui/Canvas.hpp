// A UI layer: the Images and Texts below it are sorted with the canvas's sorting layer and order
// (then in hierarchy order), so a dialog canvas can sit above the world sprites as one block.
#pragma once

#include <string>

#include "rt/ui/SortingLayers.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class Canvas : public Cloneable<Canvas, UiComponent> {
public:
    Canvas() = default;
    explicit Canvas(std::string sortingLayer, int sortingOrder = 0)
        : layerName_(std::move(sortingLayer)), order_(sortingOrder) {}

    UiRole uiRole() const override { return UiRole::Canvas; }

    const std::string& sortingLayerName() const { return layerName_; }
    void setSortingLayerName(std::string name) { layerName_ = std::move(name); }
    int sortingLayer() const { return SortingLayers::index(layerName_); }
    int sortingOrder() const { return order_; }
    void setSortingOrder(int order) { order_ = order; }

private:
    std::string layerName_{"Default"};
    int order_ = 0;
};

}  // namespace rt
