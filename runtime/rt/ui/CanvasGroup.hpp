// Group settings for an object and all its descendants: alpha multiplies into every graphic's
// colour; interactable false turns off Buttons and Toggles below (they still block hits);
// blocksRaycasts false lets pointer hits pass through everything below. Groups nest (alphas
// multiply, flags combine) unless ignoreParentGroups. An alpha tween on the object acts on the
// group when it is the object's first Colored component.
#pragma once

#include "rt/Colored.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class CanvasGroup : public Cloneable<CanvasGroup, UiComponent>, public Colored {
public:
    CanvasGroup() = default;
    explicit CanvasGroup(float alpha, bool interactable = true, bool blocksRaycasts = true)
        : alpha_(alpha), interactable_(interactable), blocksRaycasts_(blocksRaycasts) {}

    UiRole uiRole() const override { return UiRole::CanvasGroup; }

    float groupAlpha() const { return alpha_; }
    void setGroupAlpha(float a) { alpha_ = clamp01(a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    Color color() const override { return {1, 1, 1, alpha_}; }
    void setColor(const Color& c) override { setGroupAlpha(c.a); }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace rt
