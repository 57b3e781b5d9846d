/*
 * Answers questions about cells by measuring the symbols' current heights against the builder's
 * layout. The picture and visibility setters both go through symbolObject(), so they do nothing
 * when no symbol rests on the cell.
 */
#include "slot/ReelsFreeSpinsView.hpp"

#include <cmath>

#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SymbolEffects.hpp"
#include "slot/SymbolLayout.hpp"

std::int32_t ReelsFreeSpinsView::numberOfReels() const {
    return static_cast<std::int32_t>(builder_->listOfReels.size());
}

std::int32_t ReelsFreeSpinsView::rowsOfReel(std::int32_t reel) const {
    return slotlayout::rowsOfReel(builder_->currentSlotType, builder_->rows, reel);
}

// The layout counts places from the bottom while rows count from the top, hence the flipped index:
// on a reel of 3 rows, row 0 is place 2 and row 2 is place 0. A reel or row out of range gives
// null.
rt::GameObject* ReelsFreeSpinsView::symbolObject(std::int32_t reel, std::int32_t row) {
    if (reel < 0 || reel >= numberOfReels() || row < 0 || row >= rowsOfReel(reel)) return nullptr;
    rt::GameObject* reelObject = builder_->world().get(builder_->listOfReels[static_cast<std::size_t>(reel)]);
    if (reelObject == nullptr) return nullptr;
    // Positions are world y, as the motion keeps them; a symbol within half a cell of the cell's
    // height rests on it (a settling symbol overshoots by less).
    const float y = placePosition(rowsOfReel(reel) - 1 - row, reel);
    const float half = builder_->singleSymbolHeight * 0.5f;
    rt::GameObject* best = nullptr;
    // Starting at half a cell makes the limit part of the search: the nearest symbol wins, and one
    // exactly half a cell away is not taken. With a height of 200, a symbol 99 off matches and one
    // 100 off does not.
    float bestDistance = half;
    for (rt::GameObject* s : reelObject->children()) {
        if (s->isDestroyed()) continue;
        const float d = std::fabs(s->position().y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

void ReelsFreeSpinsView::setSymbolPicture(std::int32_t reel, std::int32_t row, const rt::Sprite& picture) {
    if (rt::GameObject* s = symbolObject(reel, row))
        if (rt::SpriteRenderer* r = ShaderAnimationControl::imageRenderer(*s)) r->setSprite(picture);
}

// Switches the picture's renderer and not the object, so a hidden symbol stays active, keeps its
// place and is still found by symbolObject() when it is to be shown again.
void ReelsFreeSpinsView::setSymbolVisible(std::int32_t reel, std::int32_t row, bool visible) {
    if (rt::GameObject* s = symbolObject(reel, row))
        if (rt::SpriteRenderer* r = ShaderAnimationControl::imageRenderer(*s)) r->setEnabled(visible);
}

rt::GameObject* ReelsFreeSpinsView::reelHolder(std::int32_t reel) {
    rt::GameObject* f = builder_->JDCFreeSpinsAnimationWrapper.valid()
                            ? builder_->world().get(builder_->JDCFreeSpinsAnimationWrapper)
                            : nullptr;
    // Holders are matched to reels by child order, so the wrapper's children must stay in reel
    // order.
    if (f == nullptr || reel < 0 || static_cast<std::size_t>(reel) >= f->childCount()) return nullptr;
    return f->child(static_cast<std::size_t>(reel));
}

float ReelsFreeSpinsView::placePosition(std::int32_t index, std::int32_t reel) const {
    return builder_->getSymbolPlacePosition(index, reel);
}

rt::Vec2 ReelsFreeSpinsView::cellSize() const { return {builder_->singleSymbolWidth, builder_->singleSymbolHeight}; }
