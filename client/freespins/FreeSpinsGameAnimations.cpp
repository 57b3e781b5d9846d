/*
 * Puts the free-spin overlays onto the reels and takes them off again. An overlay is a child of
 * its reel's holder, a rule destroyAnimations depends on, since it empties the holders without
 * asking what is in them. The reveal and the expanding wilds are queued on the runner, which
 * receives the callback; the SunGaze overlay bypasses the runner and calls back at once. Cells
 * covered by expanding wilds are recorded in hidden_, the state that links a spin's animations to
 * the clean-up started by onSpinReply.
 */
#include "freespins/FreeSpinsGameAnimations.hpp"

#include <string>
#include <utility>

#include "freespins/FreeSpinsAnimationControllerComponent.hpp"
#include "freespins/FreeSpinsAnimationControllerWrapperComponent.hpp"
#include "freespins/FreeSpinsReelView.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"
#include "rt/ui/SpriteRenderer.hpp"

using freespins::G;

namespace {

// Indexed by the first row, counted from the top, that holds the symbol. The names have to match
// the states added in buildReelsTriggerAnimationTemplate.
const char* const kCatchStates[] = {"TransmuterFreeSpinsSymbolCatchAnimationTop",
                                    "TransmuterFreeSpinsSymbolCatchAnimationMiddle",
                                    "TransmuterFreeSpinsSymbolCatchAnimationBottom"};

// The sign is tested before the cast, because -1 would otherwise turn into a huge unsigned number.
// With 12 pictures, index 11 gives the last one and 12 gives null. The pointer refers into the
// caller's table, so it holds only while that table is left unchanged.
const rt::Sprite* pictureAt(const SymbolImages& images, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= images.size()) return nullptr;
  return &images[static_cast<std::size_t>(index)];
}

// Walks the tree depth first, parents before their children. The starting object itself is not
// tested, and the search goes on below an object that already matched.
void collectTagged(rt::GameObject& object, std::string_view tag, std::vector<rt::GameObject*>& out) {
  for (rt::GameObject* child : object.children()) {
    if (child->compareTag(tag)) out.push_back(child);
    collectTagged(*child, tag, out);
  }
}

// ShaderAnimationControl.setSprite: the picture goes onto the object's renderer, which is shown.
void setSprite(rt::GameObject& object, const rt::Sprite& picture) {
  // A SpriteRenderer takes precedence over an Image; an object with neither is left as it is.
  if (auto* sr = object.getComponent<rt::SpriteRenderer>()) {
    sr->setSprite(picture);
    sr->setEnabled(true);
  } else if (auto* image = object.getComponent<rt::Image>()) {
    image->setSprite(picture);
    image->setEnabled(true);
  }
}

}  // namespace

// The meaning of value depends on the game: a symbol number for the reveal, the count of free
// games left for SunGaze. Other games have nothing to show here, so their callback runs
// immediately.
void FreeSpinsGameAnimations::freeSpinsAnimationSprite(const SpinView& spinView, Action callback, std::int64_t value) {
  if (freespins::isExpandingSymbolGame(game_)) {
    expandingSymbolReveal(spinView, std::move(callback), value);
  } else if (freespins::isSunGaze(game_)) {
    sunGazeWildReel(std::move(callback), value);
  } else if (callback) {
    callback();
  }
}

void FreeSpinsGameAnimations::expandingSymbolReveal(const SpinView& spinView, Action callback, std::int64_t symbol) {
  runner_->clear();
  rt::World& world = runner_->world();
  const rt::GameObject* tmpl = world.getEvenIfDestroyed(reelsTriggerAnimationTemplate);
  const rt::Sprite* picture = pictureAt(symbolFreeImages, symbol);
  if (!tmpl || !picture) {
    // A negative symbol means none was chosen and ends quietly; the log is kept for a real symbol
    // whose picture or template is absent. Either way the callback runs, so the spin can go on.
    if (symbol >= 0)
      rt::logError(tmpl ? "free spins: no free-spin picture for symbol " + std::to_string(symbol)
                        : std::string("free spins: the reel trigger animation template is missing"));
    if (callback) callback();
    return;
  }
  for (std::size_t reel = 0; reel < spinView.size(); ++reel) {
    const auto& column = spinView[reel];
    // -1 means not found yet, and the loop stops at the first hit. For symbol 7 and the column 4,
    // 7, 7 the result is 1, which selects the middle catch state.
    std::int32_t firstRow = -1;
    for (std::size_t row = 0; row < column.size() && firstRow < 0; ++row)
      if (column[row] == symbol) firstRow = static_cast<std::int32_t>(row);
    // A reel without the symbol gets no instance, so the runner's order holds just the matching
    // reels, from left to right.
    if (firstRow < 0) continue;
    rt::GameObject* holder = view_->reelHolder(static_cast<std::int32_t>(reel));
    if (!holder) {
      rt::logError("free spins: no animation holder for reel " + std::to_string(reel));
      continue;
    }
    rt::GameObject& instance = world.instantiate(*tmpl, holder);
    // The copy stays inactive while it is sized and given its pictures; nothing in this function
    // activates it.
    instance.setActive(false);
    instance.setLocalPosition(rt::Vec3::zero());
    // Fills the holder: its rectangle when it has one, else the column of cells.
    const rt::Vec2 cell = view_->cellSize();
    // A cell of 100 x 90 on a reel of 3 rows gives 100 x 270. The holder's own rectangle, when
    // present, replaces this.
    rt::Vec2 size{cell.x, cell.y * static_cast<float>(view_->rowsOfReel(static_cast<std::int32_t>(reel)))};
    if (auto* holderRect = holder->getComponent<rt::RectTransform>()) size = holderRect->size();
    auto* rect = instance.getComponent<rt::RectTransform>();
    if (!rect) rect = &instance.addComponent<rt::RectTransform>();
    rect->setSize(size);
    rect->setPivot({0.5f, 0.5f});

    std::vector<rt::GameObject*> special;
    collectTagged(instance, "JDCSpecialSymbol", special);
    for (rt::GameObject* o : special) setSprite(*o, *picture);

    auto* animation = instance.getComponent<FreeSpinsAnimationControllerComponent>();
    if (!animation) animation = &instance.addComponent<FreeSpinsAnimationControllerComponent>();
    // Only three catch states exist, so a first hit in row 3 or lower adds none and the array is
    // not read past its end. The reel is still queued.
    if (firstRow < 3) animation->animationsToTrigger.push_back(kCatchStates[firstRow]);
    runner_->addReel(instance);
  }
  runner_->startAnimationInOrder(std::move(callback), 0);
}

// Called again on each free spin of the series, so it must cope with an overlay that already
// stands. The callback runs before this returns, on all paths, including a missing holder or
// picture.
void FreeSpinsGameAnimations::sunGazeWildReel(Action callback, std::int64_t freeGamesLeft) {
  rt::GameObject* holder = view_->reelHolder(kSunGazeWildReel);
  const rt::Sprite* picture = pictureAt(symbolImages, kSunGazeWildImage);
  if (!holder || !picture) {
    rt::logError(holder ? "free spins: symbol picture 11 (the middle-reel wild) is missing"
                        : "free spins: no animation holder for the middle reel");
  } else if (freeGamesLeft <= 0) {
    for (rt::GameObject* child : holder->children()) child->destroy();
  } else {
    bool empty = true;
    // A destroyed child can still be listed by the holder, so the children are asked one by one
    // instead of testing for an empty list. Live wilds from an earlier spin keep a second set from
    // being stacked on top.
    for (rt::GameObject* child : holder->children()) empty = empty && child->isDestroyed();
    if (empty)
      for (std::int32_t i = 0; i < 5; ++i)
        makeOverlay(*holder, *picture, view_->placePosition(i, kSunGazeWildReel), "SunGazeWild");
  }
  if (callback) callback();
}

// The wilds are read from spinData alone. A cell of -1 carries no wild; any other value marks one.
void FreeSpinsGameAnimations::expandWildOnCatch(const SpinView& /*spinView*/, Action callback,
                                                const SlotFunc::models::SpinData& spinData) {
  runner_->clear();
  const rt::Sprite* picture = pictureAt(symbolImages, kCinderlineWildImage);
  if (!picture) {
    rt::logError("free spins: symbol picture 8 (the expanding wild) is missing");
    if (callback) callback();
    return;
  }
  const auto& wilds = spinData.pAnimateSymbolsView();
  // Takes the same cell in both countings: row from the top to hide the symbol, index from the
  // bottom to position the overlay. A missing holder returns before the symbol is hidden, so no
  // cell is blanked through the view without a wild on it.
  auto place = [&](std::int32_t reel, std::int32_t row, std::int32_t index) {
    rt::GameObject* holder = view_->reelHolder(reel);
    if (!holder) {
      rt::logError("free spins: no animation holder for reel " + std::to_string(reel));
      return;
    }
    rt::GameObject* overlay = makeOverlay(*holder, *picture, view_->placePosition(index, reel), "ExpandingWild");
    // The animator state and the reveal share one duration, so they have to be changed together.
    overlay->addComponent<rt::Animator>().addState(kExpandingWildState, kExpandingWildSeconds);
    auto& animation = overlay->addComponent<FreeSpinsAnimationControllerComponent>();
    animation.animationsToTrigger.push_back(kExpandingWildState);
    animation.revealFromScale = rt::Vec3{1.0f, 0.1f, 1.0f};
    animation.revealSeconds = kExpandingWildSeconds;
    runner_->addReel(*overlay);
    view_->setSymbolVisible(reel, row, false);
    // destroyAnimations needs this record to make the symbol visible again.
    hidden_.emplace_back(reel, row);
  };
  for (std::size_t r = 0; r < wilds.size(); ++r) {
    const auto reel = static_cast<std::int32_t>(r);
    const auto& column = wilds[r];
    const auto rows = static_cast<std::int32_t>(column.size());
    if (freespins::expandsWholeReels(game_)) {
      // An empty column must not count as whole, as the loop below would leave the flag untouched.
      // One -1 is enough to skip the reel: 8, 8, 8 expands, 8, -1, 8 does not.
      bool whole = !column.empty();
      for (std::int64_t cell : column) whole = whole && cell != -1;
      if (!whole) continue;
      GlobalCallbacks::SetHideSpecificReelSymbol(reel, -1);
      // Every cell of the reel is covered, so row and cell index may pair up in any order.
      for (std::int32_t i = 0; i < rows; ++i) place(reel, i, i);
    } else {
      // On a reel of 3 rows a wild in row 0 goes to cell index 2, and one in row 2 to index 0.
      for (std::int32_t row = 0; row < rows; ++row) {
        if (column[static_cast<std::size_t>(row)] == -1) continue;
        GlobalCallbacks::SetHideSpecificReelSymbol(reel, row);
        // The view counts rows from the top, cell indices count from the bottom.
        place(reel, row, rows - 1 - row);
      }
    }
  }
  // Runs even when no wild was placed, since the callback now travels only through the runner.
  runner_->startAnimations(std::move(callback));
}

// The overlay is stretched to one cell whatever the size of its picture, and is drawn only inside
// the reel mask. Being a child of the holder is what lets destroyAnimations find it.
rt::GameObject* FreeSpinsGameAnimations::makeOverlay(rt::GameObject& holder, const rt::Sprite& picture, float y,
                                                     const char* name) {
  rt::GameObject& o = runner_->world().createObject(name, &holder);
  o.setLocalPosition({0.0f, y, 1.0f});
  auto& sr = o.addComponent<rt::SpriteRenderer>(picture);
  sr.setSize(view_->cellSize());
  sr.setMaskInteraction(rt::MaskInteraction::VisibleInsideMask);
  sr.setSortingLayerName(kSortingLayer);
  sr.setSortingOrder(kSortingOrder);
  return &o;
}

void FreeSpinsGameAnimations::onSpinReply(const HandleSlotDataModel* model) {
  switch (game_) {
    case G::JadeCodex:
    case G::FlintSpray:
    case G::MageLedger:
    case G::DuneDawn:
    case G::TwinEdge20:
    case G::TwinEdgeAntler20:
      destroyAnimations();
      break;
    default:
      // The remaining games arrive here too, and nothing happens for those outside the Cinderline
      // group. For Cinderline the removal is deferred, so the wilds still stand when this function
      // returns.
      if (freespins::isCinderline(game_) && !(model && model->animateCurrentSpin))
        runner_->after(0.0, [this] { destroyAnimations(); });
      break;
  }
}

// The runner is cleared before the objects it was given are destroyed. Emptying hidden_ at the end
// makes a second call harmless and keeps later calls from showing cells that they did not cover.
void FreeSpinsGameAnimations::destroyAnimations() {
  runner_->clear();
  for (std::int32_t reel = 0; reel < view_->numberOfReels(); ++reel)
    if (rt::GameObject* holder = view_->reelHolder(reel))
      for (rt::GameObject* child : holder->children()) child->destroy();
  for (const auto& [reel, row] : hidden_) view_->setSymbolVisible(reel, row, true);
  hidden_.clear();
}

// Changes the resting symbols themselves, with no overlay and no runner, so destroyAnimations does
// not undo it. A symbol without a picture, or a negative one, returns silently.
void FreeSpinsGameAnimations::showFreeSymbolImages(const SpinView& spinView, std::int64_t symbol) {
  const rt::Sprite* picture = pictureAt(symbolFreeImages, symbol);
  if (!picture) return;
  for (std::size_t reel = 0; reel < spinView.size(); ++reel)
    for (std::size_t row = 0; row < spinView[reel].size(); ++row)
      if (spinView[reel][row] == symbol)
        view_->setSymbolPicture(static_cast<std::int32_t>(reel), static_cast<std::int32_t>(row), *picture);
}
