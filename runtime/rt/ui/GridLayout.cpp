/*
 * Places active children in equal cells. lateUpdate() compares their ids with those of the last
 * pass and calls layoutNow() if these or the settings changed. layoutNow() sizes the container if
 * asked, picks the column count, aligns the block and positions each child.
 */
#include "rt/ui/GridLayout.hpp"

#include <algorithm>
#include <cmath>

#include "rt/GameObject.hpp"
#include "rt/ui/RectTransform.hpp"

namespace rt {

std::vector<GameObject*> GridLayout::activeChildren() const {
    std::vector<GameObject*> out;
    for (GameObject* c : gameObject().children())
        if (c->activeSelf() && !c->isDestroyed()) out.push_back(c);
    return out;
}

int GridLayout::columnsFor(int count, float innerWidth) const {
    if (count <= 0) return 0;
    switch (constraint_) {
        case GridConstraint::FixedColumnCount: return std::min(count, constraintCount_);
        // Rounds up: 7 children in 3 rows need 3 columns. setConstraint() keeps the divisor at
        // least 1.
        case GridConstraint::FixedRowCount: return (count + constraintCount_ - 1) / constraintCount_;
        case GridConstraint::Flexible: break;
    }
    const float step = cellSize_.x + spacing_.x;
    // The last cell has no spacing after it, so one spacing is added to the width: 320 with cells
    // of 100 and spacing 10 gives 330 / 110 = 3. The small term absorbs rounding just below a
    // whole number.
    int fit = step > 0 ? int(std::floor((innerWidth + spacing_.x) / step + 1e-4f)) : count;
    return std::clamp(fit, 1, count);
}

int GridLayout::columns() const {
    const auto* rt = getComponent<RectTransform>();
    // Without a RectTransform the width is practically unlimited, so a flexible grid becomes one
    // row.
    const float inner = rt ? rt->size().x - padding_.left - padding_.right : 1e9f;
    return columnsFor(int(activeChildren().size()), inner);
}

int GridLayout::rows() const {
    const int n = int(activeChildren().size());
    const int c = columns();
    return c > 0 ? (n + c - 1) / c : 0;
}

Vec2 GridLayout::preferredSize() const {
    const int c = columns(), r = rows();
    const float w = c > 0 ? float(c) * cellSize_.x + float(c - 1) * spacing_.x : 0.0f;
    const float h = r > 0 ? float(r) * cellSize_.y + float(r - 1) * spacing_.y : 0.0f;
    return {w + padding_.left + padding_.right, h + padding_.top + padding_.bottom};
}

void GridLayout::lateUpdate(float) {
    if (!dirty_) {
        const auto kids = activeChildren();
        bool same = kids.size() == laidOut_.size();
        // Ids are compared in order, so reordering children also triggers a layout.
        for (std::size_t i = 0; same && i < kids.size(); ++i) same = kids[i]->id() == laidOut_[i];
        if (same) return;
    }
    layoutNow();
}

void GridLayout::layoutNow() {
    dirty_ = false;
    const auto kids = activeChildren();
    laidOut_.clear();
    for (GameObject* k : kids) laidOut_.push_back(k->id());
    auto* rt = getComponent<RectTransform>();
    // Must precede localRect(), so that the cells are placed in the new size.
    if (resizeToContent_ && rt) rt->setSize(preferredSize());
    const Rect local = rt ? rt->localRect() : Rect{0, 0, 0, 0};
    const float innerW = rt ? local.w - padding_.left - padding_.right : preferredSize().x;
    const float innerH = rt ? local.h - padding_.top - padding_.bottom : preferredSize().y;
    const int n = int(kids.size());
    const int cols = columnsFor(n, innerW);
    if (cols == 0) return;
    const int rowsN = (n + cols - 1) / cols;
    const float blockW = float(cols) * cellSize_.x + float(cols - 1) * spacing_.x;
    const float blockH = float(rowsN) * cellSize_.y + float(rowsN - 1) * spacing_.y;
    // Splits the alignment into column and row: value 5 gives h 2, v 1, putting all free width on
    // the left and half the free height above.
    const int h = int(align_) % 3, v = int(align_) / 3;
    const float left = (rt ? local.left() : -preferredSize().x * 0.5f) + padding_.left + (innerW - blockW) * 0.5f * float(h);
    const float top = (rt ? local.top() : preferredSize().y * 0.5f) - padding_.top - (innerH - blockH) * 0.5f * float(v);
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        Vec2 c{left + float(col) * (cellSize_.x + spacing_.x) + cellSize_.x * 0.5f,
               top - float(row) * (cellSize_.y + spacing_.y) - cellSize_.y * 0.5f};
        if (auto* crt = kids[std::size_t(i)]->getComponent<RectTransform>()) {
            crt->setSize(cellSize_);
            // The position set below is the child's pivot, not its centre: with pivot x 0 and a
            // 100 wide cell centred at 60, x becomes 10.
            c.x += (crt->pivot().x - 0.5f) * cellSize_.x;
            c.y += (crt->pivot().y - 0.5f) * cellSize_.y;
        }
        // Depth is kept; only x and y belong to the grid.
        const Vec3 p = kids[std::size_t(i)]->localPosition();
        kids[std::size_t(i)]->setLocalPosition({c.x, c.y, p.z});
    }
}

}  // namespace rt
