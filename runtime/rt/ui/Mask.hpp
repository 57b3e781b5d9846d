// Clips the graphics of the object's descendants to the object's rectangle (its RectTransform,
// else the natural size of a sprite on the object). Nested masks clip to their intersection.
// Graphics set to MaskInteraction::None ignore masks. The mask's own graphic is painted unless
// showMaskGraphic is off; pointer hits outside the mask miss the clipped graphics too.
#pragma once

#include "rt/ui/UiComponent.hpp"

namespace rt {

class Mask : public Cloneable<Mask, UiComponent> {
public:
    UiRole uiRole() const override { return UiRole::Mask; }
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void setShowMaskGraphic(bool show) { showMaskGraphic_ = show; }

private:
    bool showMaskGraphic_ = true;
};

}  // namespace rt
