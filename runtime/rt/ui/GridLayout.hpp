// Arranges the active children of its object in a grid of equal cells, row by row from the top
// left, inside the object's RectTransform (its padding removed), and gives each child with a
// RectTransform the cell size. The block of cells is placed by childAlignment within the free
// space. Columns: a fixed count, a count derived from a fixed row count, or as many as fit.
// Layout runs at start and, when something changed (children, settings), after the frame's
// tweens; layoutNow() applies it at once. With resizeToContent the container's RectTransform
// takes the block's size (scroll contents).
#pragma once

#include <cstdint>
#include <vector>

#include "rt/ObjectId.hpp"
#include "rt/render/DrawList.hpp"
#include "rt/ui/UiComponent.hpp"

namespace rt {

enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayout : public Cloneable<GridLayout, Component> {
public:
    GridLayout() = default;
    explicit GridLayout(Vec2 cellSize, Vec2 spacing = {}, TextAlign childAlignment = TextAlign::UpperLeft)
        : cellSize_(cellSize), spacing_(spacing), align_(childAlignment) {}

    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 s) { cellSize_ = s; dirty_ = true; }
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 s) { spacing_ = s; dirty_ = true; }
    Padding padding() const { return padding_; }
    void setPadding(Padding p) { padding_ = p; dirty_ = true; }
    TextAlign childAlignment() const { return align_; }
    void setChildAlignment(TextAlign a) { align_ = a; dirty_ = true; }
    GridConstraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    void setConstraint(GridConstraint c, int count = 1) {
        constraint_ = c;
        constraintCount_ = count < 1 ? 1 : count;
        dirty_ = true;
    }
    bool resizeToContent() const { return resizeToContent_; }
    void setResizeToContent(bool on) { resizeToContent_ = on; dirty_ = true; }

    void layoutNow();
    void setDirty() { dirty_ = true; }
    // Columns and rows of the current children, and the size of their block with padding.
    int columns() const;
    int rows() const;
    Vec2 preferredSize() const;

protected:
    void start() override { layoutNow(); }
    void lateUpdate(float) override;

private:
    std::vector<GameObject*> activeChildren() const;
    int columnsFor(int count, float innerWidth) const;

    Vec2 cellSize_{100.0f, 100.0f};
    Vec2 spacing_;
    Padding padding_;
    TextAlign align_ = TextAlign::UpperLeft;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 1;
    bool resizeToContent_ = false;
    bool dirty_ = true;
    std::vector<ObjectId> laidOut_;
};

}  // namespace rt
