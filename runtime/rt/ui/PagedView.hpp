// A horizontal pager: the active children of content are pages laid side by side, pageWidth
// apart (by default the width of the view's RectTransform), and the view shows one page at a
// time. A drag moves the pages with the pointer; on release the view snaps to the next or the
// previous page when the drag went further than swipeThreshold of a page width (or was a quick
// flick), else back to the current one. onPageChanged(page) is raised, with the 0-based page,
// whenever the current page changes (by a swipe or by goToPage), before the snap animation ends.
#pragma once

#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

class PagedView : public Cloneable<PagedView, Component>, public PointerHandler {
public:
    PagedView() = default;
    PagedView(const PagedView& o)
        : Cloneable<PagedView, Component>(o), content_(o.content_), pageWidth_(o.pageWidth_),
          swipeThreshold_(o.swipeThreshold_), snapDuration_(o.snapDuration_), current_(o.current_) {}

    Signal<int> onPageChanged;

    GameObject* content() const;
    void setContent(const GameObject& content);
    float pageWidth() const;
    void setPageWidth(float w) { pageWidth_ = w; }
    void setSwipeThreshold(float share) { swipeThreshold_ = share; }
    float swipeThreshold() const { return swipeThreshold_; }
    void setSnapDuration(float seconds) { snapDuration_ = seconds; }

    int currentPage() const { return current_; }
    int pageCount() const;
    // Clamped to the pages there are; animate false jumps at once.
    void goToPage(int page, bool animate = true);
    void nextPage() { goToPage(current_ + 1); }
    void previousPage() { goToPage(current_ - 1); }
    bool isSnapping() const { return snapping_; }
    // Places the pages side by side again (done by itself when their number changes).
    void layoutPages();

    bool wantsPointer() const override { return false; }
    bool wantsDrag() const override { return true; }
    void onBeginDrag(const PointerEvent&) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent&) override;
    void onCloned(const CloneMap& map) override;

protected:
    void start() override;
    void update(float dt) override;

private:
    void setContentX(float x);

    ObjectId content_;
    float pageWidth_ = 0.0f;
    float swipeThreshold_ = 0.2f;
    float snapDuration_ = 0.25f;
    int current_ = 0;
    int laidOutCount_ = -1;
    bool dragging_ = false;
    float dragStartX_ = 0.0f;
    float dragTime_ = 0.0f;
    bool snapping_ = false;
    float snapFrom_ = 0.0f;
    float snapTo_ = 0.0f;
    float snapT_ = 0.0f;
};

}  // namespace rt
