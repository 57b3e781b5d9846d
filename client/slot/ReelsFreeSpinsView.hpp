// The reels as the free-spin animations see them (FreeSpinsReelView), read from the reel builder's
// built reels: a cell (reel, row) is the symbol of the reel resting on that cell's height, row 0 at
// the top of the window. The builder owns the view and outlives it; nothing is cached, so the view
// stays right while symbols move and after the reels are rebuilt.
#pragma once

#include <cstdint>

#include "freespins/FreeSpinsReelView.hpp"

class ReelsGenerationHelper;

class ReelsFreeSpinsView final : public FreeSpinsReelView {
public:
    explicit ReelsFreeSpinsView(ReelsGenerationHelper& builder) : builder_(&builder) {}

    std::int32_t numberOfReels() const override;
    std::int32_t rowsOfReel(std::int32_t reel) const override;
    rt::GameObject* symbolObject(std::int32_t reel, std::int32_t row) override;
    void setSymbolPicture(std::int32_t reel, std::int32_t row, const rt::Sprite& picture) override;
    void setSymbolVisible(std::int32_t reel, std::int32_t row, bool visible) override;
    rt::GameObject* reelHolder(std::int32_t reel) override;
    float placePosition(std::int32_t index, std::int32_t reel) const override;
    rt::Vec2 cellSize() const override;

private:
    ReelsGenerationHelper* builder_;
};
