/*
 * Moves a content object under a viewport by drag, by glide or to a given normalised position.
 * Every move ends in setContentPosition, which clamps the position, stores it and signals a
 * change. During a drag onDrag scrolls at once and sums the offsets while update sums the time;
 * onEndDrag turns the two into the velocity that later updates spend.
 */
#include "rt/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "rt/World.hpp"
#include "rt/render/DrawList.hpp"
#include "rt/ui/RectTransform.hpp"

namespace rt {

GameObject* ScrollView::content() const { return attached() ? world().get(content_) : nullptr; }

void ScrollView::onCloned(const CloneMap& map) { content_ = map.map(content_); }

Rect ScrollView::viewRect() const {
    const auto* rt = getComponent<RectTransform>();
    return rt ? rt->localRect() : Rect{-float(kDesignWidth) * 0.5f, -float(kDesignHeight) * 0.5f, float(kDesignWidth),
                                        float(kDesignHeight)};
}

Rect ScrollView::contentRect(GameObject& c) const {
    const auto* rt = c.getComponent<RectTransform>();
    Rect r = rt ? rt->localRect() : Rect{};
    const Vec3 p = c.localPosition(), s = c.localScale();
    return {p.x + r.x * s.x, p.y + r.y * s.y, r.w * s.x, r.h * s.y};
}

// Shifts the content rectangle to where pos would put it, then corrects pos by the distance the
// edge has to move back. With a view from -150 to 150 and a content 500 wide whose left edge would
// land at -400, the edge is clamped to -350..-150, so pos.x grows by 50.
Vec2 ScrollView::clamped(GameObject& c, Vec2 pos) const {
    const Rect v = viewRect();
    const Vec3 p = c.localPosition();
    Rect r = contentRect(c);
    r.x += pos.x - p.x;
    r.y += pos.y - p.y;
    Vec2 out = pos;
    if (r.w <= v.w) out.x += v.left() - r.left();
    else out.x += std::clamp(r.left(), v.right() - r.w, v.left()) - r.left();
    if (r.h <= v.h) out.y += v.top() - r.top();
    else out.y += std::clamp(r.top(), v.top(), v.bottom() + r.h) - r.top();
    return out;
}

void ScrollView::setContentPosition(GameObject& c, Vec2 pos) {
    const Vec3 before = c.localPosition();
    const Vec2 next = clamped(c, pos);
    c.setLocalPosition({next.x, next.y, before.z});
    // Listeners run after the move and so read the new position; a move that the clamp cancels
    // emits nothing.
    if (!(next == before.xy())) onValueChanged.emit(normalizedPosition());
}

Vec2 ScrollView::normalizedPosition() const {
    GameObject* c = content();
    if (!c) return {0, 1};
    const Rect v = viewRect(), r = contentRect(*c);
    const float nx = r.w > v.w ? (v.left() - r.left()) / (r.w - v.w) : 0.0f;
    const float ny = r.h > v.h ? (v.bottom() - r.bottom()) / (r.h - v.h) : 1.0f;
    return {clamp01(nx), clamp01(ny)};
}

void ScrollView::setNormalizedPosition(Vec2 n) {
    GameObject* c = content();
    if (!c) return;
    const Rect v = viewRect(), r = contentRect(*c);
    const Vec3 p = c->localPosition();
    Vec2 pos = p.xy();
    if (r.w > v.w) pos.x += (v.left() - clamp01(n.x) * (r.w - v.w)) - r.left();
    if (r.h > v.h) pos.y += (v.bottom() - clamp01(n.y) * (r.h - v.h)) - r.bottom();
    setContentPosition(*c, pos);
}

void ScrollView::scrollBy(Vec2 d) {
    GameObject* c = content();
    if (!c) return;
    if (!horizontal_) d.x = 0;
    if (!vertical_) d.y = 0;
    // The clamp works on both axes, so a disabled axis can still shift if the content was out of
    // bounds there.
    setContentPosition(*c, c->localPosition().xy() + d);
}

void ScrollView::onBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {};
    dragAccum_ = {};
    dragTime_ = 0.0f;
}

void ScrollView::onDrag(const PointerEvent& e) {
    const Vec3 s = gameObject().lossyScale();
    const Vec2 local{s.x != 0 ? e.worldDelta.x / s.x : 0.0f, s.y != 0 ? e.worldDelta.y / s.y : 0.0f};
    scrollBy(local);
    dragAccum_ += local;
}

void ScrollView::onEndDrag(const PointerEvent&) {
    dragging_ = false;
    // dragTime_ grows only in update, so a drag released before any update gives no glide. The
    // floor of 1/60 s keeps a very short drag from producing a huge speed.
    if (inertia_ && dragTime_ > 0.0f) velocity_ = dragAccum_ / std::max(dragTime_, 1.0f / 60.0f);
    if (!horizontal_) velocity_.x = 0;
    if (!vertical_) velocity_.y = 0;
}

void ScrollView::update(float dt) {
    if (dragging_) {
        // The velocity a release hands to the inertia: the drag of the last quarter second.
        dragTime_ += dt;
        // Shrinks offset and time by the same factor, which keeps the average speed while older
        // movement fades: 60 units in 0.3 s become 50 units in 0.25 s, still 200 per second.
        if (dragTime_ > 0.25f) {
            dragAccum_ = dragAccum_ * (0.25f / dragTime_);
            dragTime_ = 0.25f;
        }
        return;
    }
    if (velocity_.length() < 1.0f || dt <= 0.0f) {
        velocity_ = {};
        return;
    }
    GameObject* c = content();
    if (!c) return;
    const Vec2 before = c->localPosition().xy();
    scrollBy(velocity_ * dt);
    const Vec2 after = c->localPosition().xy();
    // The power makes the slowdown independent of the frame rate: two steps of 0.5 s multiply to
    // the same factor as one step of 1 s.
    velocity_ = velocity_ * std::pow(deceleration_, dt);
    if (std::fabs(after.x - before.x) < 1e-4f) velocity_.x = 0;  // hit a bound
    if (std::fabs(after.y - before.y) < 1e-4f) velocity_.y = 0;
}

}  // namespace rt
