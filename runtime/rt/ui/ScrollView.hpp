// A scrolled area: the object's RectTransform is the viewport, content is a direct child with a
// RectTransform of its own. Dragging moves the content on the enabled axes, kept so that the
// content covers the viewport (a content smaller than the viewport stays at its top left); after
// a drag the content glides on and slows down (inertia). The normalised position is 0..1 per
// axis: x 0 = left edge shown, y 1 = top edge shown. Put a Mask on the viewport to clip.
#pragma once

#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "rt/ui/Rect.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class ScrollView : public Cloneable<ScrollView, Component>, public PointerHandler {
public:
    ScrollView() = default;
    ScrollView(const ScrollView& o)
        : Cloneable<ScrollView, Component>(o), content_(o.content_), horizontal_(o.horizontal_),
          vertical_(o.vertical_), inertia_(o.inertia_), deceleration_(o.deceleration_) {}

    Signal<Vec2> onValueChanged;  // the normalised position after a change

    GameObject* content() const;
    void setContent(const GameObject& content) { content_ = content.id(); }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    // Share of the velocity kept after one second.
    void setDecelerationRate(float r) { deceleration_ = r; }
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {}; }

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    // Moves the content by a local offset, clamped to the bounds.
    void scrollBy(Vec2 delta);

    bool wantsPointer() const override { return false; }
    bool wantsDrag() const override { return true; }
    void onBeginDrag(const PointerEvent&) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent&) override;
    void onCloned(const CloneMap& map) override;

protected:
    void update(float dt) override;

private:
    Rect viewRect() const;                 // in the view's local space
    Rect contentRect(GameObject& c) const;  // in the view's local space
    Vec2 clamped(GameObject& c, Vec2 pos) const;
    void setContentPosition(GameObject& c, Vec2 pos);

    ObjectId content_;
    bool horizontal_ = true;
    bool vertical_ = true;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    bool dragging_ = false;
    Vec2 velocity_;
    Vec2 dragAccum_;
    float dragTime_ = 0.0f;
};

}  // namespace rt
