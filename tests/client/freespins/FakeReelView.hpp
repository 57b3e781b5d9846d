// A reel view over plain objects: a grid of symbol objects with sprite renderers and the
// "freeSpinsAnimation" holders from the scene content, recording what the animations ask of it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "freespins/FreeSpinsAnimationControllerWrapperComponent.hpp"
#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "freespins/FreeSpinsReelView.hpp"
#include "freespins/FreeSpinsSceneContent.hpp"
#include "rt/World.hpp"
#include "rt/ui/UI.hpp"

namespace freespinstest {

// Keeps a reference to the world and raw pointers to objects created in it, so the world must
// outlive the view. Symbols are held by id and looked up again on each access.
class FakeReelView : public FreeSpinsReelView {
 public:
  static constexpr float kCell = 100.0f;

  FakeReelView(rt::World& world, std::vector<std::int32_t> rows) : world_(world), rows_(std::move(rows)) {
    rt::GameObject& slot = world.createObject("SlotRoot");
    std::vector<rt::Vec3> positions;
    // Reels stand 1.1 cells apart with reel 2 at x = 0: reel 0 lies at -2 * 100 * 1.1 = -220 and
    // reel 4 at 220. The row is therefore centred for five reels.
    for (std::size_t r = 0; r < rows_.size(); ++r) positions.push_back({(float(r) - 2.0f) * kCell * 1.1f, 0, 0});
    reels_ = &world.createObject("Reels", &slot);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      rt::GameObject& reel = world.createObject("reel" + std::to_string(r), reels_);
      reel.setLocalPosition(positions[r]);
      std::vector<rt::ObjectId> column;
      for (std::int32_t row = 0; row < rows_[r]; ++row) {
        rt::GameObject& s = world.createObject("symbol", &reel);
        // Flips the row, which counts from the top, into a place index, which counts from the
        // bottom. On a reel of three, row 0 becomes index 2 at y = 100 and row 2 becomes index 0
        // at y = -100. The call reads rows_, which the initialiser list has already filled.
        s.setLocalPosition({0, placePosition(rows_[r] - 1 - row, std::int32_t(r)), 0});
        s.addComponent<rt::SpriteRenderer>(rt::Sprite::tile("plain", rt::Color::white())).setSize({kCell, kCell});
        column.push_back(s.id());
      }
      symbols_.push_back(std::move(column));
    }
    // Gets the same positions as the reels, so that what is placed in a holder can line up with
    // the symbols of its reel.
    animation_ = &freespins::scene::buildFreeSpinsAnimation(slot, positions, {kCell, kCell * 3});
  }

  std::int32_t numberOfReels() const override { return std::int32_t(rows_.size()); }
  std::int32_t rowsOfReel(std::int32_t reel) const override { return rows_.at(std::size_t(reel)); }
  rt::GameObject* symbolObject(std::int32_t reel, std::int32_t row) override {
    // at() throws for a reel or row outside the grid, so a wrong index fails the test instead of
    // reading past the end.
    return world_.get(symbols_.at(std::size_t(reel)).at(std::size_t(row)));
  }
  void setSymbolPicture(std::int32_t reel, std::int32_t row, const rt::Sprite& picture) override {
    symbolObject(reel, row)->getComponent<rt::SpriteRenderer>()->setSprite(picture);
  }
  void setSymbolVisible(std::int32_t reel, std::int32_t row, bool visible) override {
    // Switches the renderer and leaves the object active; visible() reads the same flag back.
    symbolObject(reel, row)->getComponent<rt::SpriteRenderer>()->setEnabled(visible);
  }
  // Relies on child i of the animation root being the holder of reel i.
  rt::GameObject* reelHolder(std::int32_t reel) override { return animation_->child(std::size_t(reel)); }
  // Odd rows centre on the middle cell, even ones on the gap between the two middle cells.
  float placePosition(std::int32_t index, std::int32_t reel) const override {
    // Three rows give -100, 0 and 100; four rows give -150, -50, 50 and 150.
    const std::int32_t r = rows_.at(std::size_t(reel));
    return (float(index) - float(r - 1) * 0.5f) * kCell;
  }
  rt::Vec2 cellSize() const override { return {kCell, kCell}; }

  bool visible(std::int32_t reel, std::int32_t row) {
    return symbolObject(reel, row)->getComponent<rt::SpriteRenderer>()->enabled();
  }
  // Live (not destroyed) children of a reel's holder.
  std::vector<rt::GameObject*> animationsOf(std::int32_t reel) {
    std::vector<rt::GameObject*> out;
    // A destroyed object can still be listed below its parent, so it is filtered out here. Tests
    // can then count right after a removal without running a frame first.
    for (rt::GameObject* c : reelHolder(reel)->children())
      if (!c->isDestroyed()) out.push_back(c);
    return out;
  }
  rt::GameObject& animationRoot() { return *animation_; }
  FreeSpinsAnimationControllerWrapperComponent& runner() {
    // The scene builder must have put the component on the animation root, since the pointer is
    // dereferenced directly; the same goes for wrapper().
    return *animation_->getComponent<FreeSpinsAnimationControllerWrapperComponent>();
  }
  FreeSpinsAnimationWrapperComponent& wrapper() { return *animation_->getComponent<FreeSpinsAnimationWrapperComponent>(); }

 private:
  rt::World& world_;
  std::vector<std::int32_t> rows_;
  rt::GameObject* reels_ = nullptr;
  rt::GameObject* animation_ = nullptr;
  std::vector<std::vector<rt::ObjectId>> symbols_;
};

}  // namespace freespinstest
