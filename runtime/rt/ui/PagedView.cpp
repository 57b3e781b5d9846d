/*
 * Pages stay at fixed places inside the content object, and paging moves that object along x: page
 * i is in view when content x is -i * pageWidth. Drag events move it directly, and their end hands
 * over to goToPage, which starts a snap that update then advances frame by frame. The laid-out
 * count is compared with the live page count to notice pages that were added, removed or hidden.
 */
#include "rt/ui/PagedView.hpp"

#include <algorithm>
#include <cmath>

#include "rt/World.hpp"
#include "rt/render/DrawList.hpp"
#include "rt/ui/RectTransform.hpp"

namespace rt {

GameObject* PagedView::content() const { return attached() ? world().get(content_) : nullptr; }

void PagedView::setContent(const GameObject& content) {
    content_ = content.id();
    // No page count equals -1, so the next update or goToPage lays the pages out again.
    laidOutCount_ = -1;
}

void PagedView::onCloned(const CloneMap& map) { content_ = map.map(content_); }

float PagedView::pageWidth() const {
    if (pageWidth_ > 0.0f) return pageWidth_;
    const auto* rt = getComponent<RectTransform>();
    return rt && rt->size().x > 0 ? rt->size().x : float(kDesignWidth);
}

int PagedView::pageCount() const {
    GameObject* c = content();
    if (!c) return 0;
    int n = 0;
    for (GameObject* p : c->children()) n += p->activeSelf() && !p->isDestroyed();
    return n;
}

void PagedView::layoutPages() {
    GameObject* c = content();
    if (!c) return;
    const float w = pageWidth();
    int i = 0;
    for (GameObject* p : c->children()) {
        if (!p->activeSelf() || p->isDestroyed()) continue;
        const Vec3 lp = p->localPosition();
        p->setLocalPosition({float(i) * w, lp.y, lp.z});
        ++i;
    }
    laidOutCount_ = i;
    // If page 4 was current and 3 pages remain, page 2 becomes current, without onPageChanged.
    if (current_ >= i) current_ = std::max(0, i - 1);
}

void PagedView::setContentX(float x) {
    if (GameObject* c = content()) {
        const Vec3 p = c->localPosition();
        c->setLocalPosition({x, p.y, p.z});
    }
}

void PagedView::start() {
    layoutPages();
    setContentX(-float(current_) * pageWidth());
}

void PagedView::goToPage(int page, bool animate) {
    const int n = pageCount();
    if (n != laidOutCount_) layoutPages();
    page = std::clamp(page, 0, std::max(0, n - 1));
    const bool changed = page != current_;
    current_ = page;
    const float target = -float(page) * pageWidth();
    GameObject* c = content();
    if (!animate || !c || snapDuration_ <= 0.0f) {
        snapping_ = false;
        setContentX(target);
    } else {
        snapping_ = true;
        // The snap starts wherever the drag left the content, so nothing jumps on release.
        snapFrom_ = c->localPosition().x;
        snapTo_ = target;
        snapT_ = 0.0f;
    }
    // Emitted last, so a listener already sees the new page and the new snap state.
    if (changed) onPageChanged.emit(current_);
}

void PagedView::onBeginDrag(const PointerEvent&) {
    dragging_ = true;
    snapping_ = false;
    dragTime_ = 0.0f;
    if (GameObject* c = content()) dragStartX_ = c->localPosition().x;
}

void PagedView::onDrag(const PointerEvent& e) {
    GameObject* c = content();
    if (!c) return;
    // The pointer moves in world units but the content in local ones: at scale 2, a world step of
    // 10 moves it by 5. With 3 pages of width 100, x stays within -250 to 50.
    const float s = gameObject().lossyScale().x;
    const float w = pageWidth();
    const int n = pageCount();
    // Past the first and last page the pages follow at most half a page.
    const float x = std::clamp(c->localPosition().x + (s != 0 ? e.worldDelta.x / s : 0.0f),
                               -float(std::max(0, n - 1)) * w - w * 0.5f, w * 0.5f);
    setContentX(x);
}

void PagedView::onEndDrag(const PointerEvent&) {
    dragging_ = false;
    GameObject* c = content();
    if (!c) return;
    const float w = pageWidth();
    // Distance from the current page's resting place; negative means dragged left, towards the
    // next page.
    const float moved = c->localPosition().x - (-float(current_) * w);
    const float speed = dragTime_ > 0 ? (c->localPosition().x - dragStartX_) / dragTime_ : 0.0f;
    int page = current_;
    // With a width of 1000, moving 160 in 0.1 s is 1600 per second, over the 1500 limit, so it
    // turns the page although the default threshold asks for 200.
    const bool flick = dragTime_ < 0.3f && std::fabs(speed) > w * 1.5f;
    if (moved < -swipeThreshold_ * w || (flick && speed < 0)) page = current_ + 1;
    else if (moved > swipeThreshold_ * w || (flick && speed > 0)) page = current_ - 1;
    // The page may be -1 or one past the last here; goToPage clamps it, which snaps back to the
    // edge page.
    goToPage(page, true);
}

void PagedView::update(float dt) {
    if (pageCount() != laidOutCount_) {
        layoutPages();
        // During a drag or snap the content is left alone, since either ends in its own position.
        if (!dragging_ && !snapping_) setContentX(-float(current_) * pageWidth());
    }
    if (dragging_) {
        dragTime_ += dt;
        return;
    }
    if (!snapping_) return;
    snapT_ += dt / snapDuration_;
    if (snapT_ >= 1.0f) {
        snapping_ = false;
        setContentX(snapTo_);
        return;
    }
    const float k = 1.0f - std::pow(1.0f - snapT_, 3.0f);  // ease out
    setContentX(lerpUnclamped(snapFrom_, snapTo_, k));
}

}  // namespace rt
