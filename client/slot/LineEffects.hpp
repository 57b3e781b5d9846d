// Pay-line display and slot sounds.
//   LineWrapperComponent (on "linesWrapperEffects"): the cell states the win presentation writes,
//     per reel and row (row 0 at the top): -1 no change, 1 show the marker, 2 hide it.
//   LineCubeComponent (on each line holder, one per visible cell, child position 0 = lowest cell):
//     follows its own cell every frame; shown = scale 1 and its "line_effect" particles playing.
//   SlotAudio: the reel-stop, line and free-spin-pop sounds, played only while "audio_settings"
//     is 1, through the runtime's audio sources (silent backend in tests).
//   CoinCollectParticleSystemComponent: counts the live particles of its own effect.
#pragma once

#include <cstdint>
#include <vector>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"

namespace rt {
class ParticleSystem;
class AudioSource;
}  // namespace rt

class LineWrapperComponent : public rt::Cloneable<LineWrapperComponent> {
public:
    using Cells = std::vector<std::vector<std::int32_t>>;

    bool clearLines = false;
    bool showLines = false;
    std::int32_t linesCount = 15;
    std::int32_t currentLines = 0;
    Cells linesAnimation;
    Cells startingLineValues;
    std::int32_t reels = 5;
    std::int32_t rows = 3;

    void setupLines();
    void resetLines();

protected:
    void start() override { setupLines(); }
};

class LineCubeComponent : public rt::Cloneable<LineCubeComponent> {
public:
    std::int32_t currentReelIndex = -1;
    std::int32_t currentIndex = -1;
    LineWrapperComponent* lineWrapperComponent = nullptr;  // on "linesWrapperEffects", an ancestor
    std::int32_t rows = 3;
    std::int32_t rowsIndex = 0;
    bool isCleared = false;
    bool isShown = false;
    rt::ParticleSystem* particleSystem = nullptr;  // of the child "line_effect"

    LineCubeComponent() = default;
    LineCubeComponent(const LineCubeComponent& o) : rt::Cloneable<LineCubeComponent>(o), rows(o.rows) {}

    void showLineCube();
    void hideLineCube();

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    void findWrapper();
};

class SlotAudio : public rt::Cloneable<SlotAudio> {
public:
    rt::ObjectId reelStop;
    rt::ObjectId lineShow;
    rt::ObjectId freeSpinsSymbolPop;

    SlotAudio() = default;
    SlotAudio(const SlotAudio& o)
        : rt::Cloneable<SlotAudio>(o), reelStop(o.reelStop), lineShow(o.lineShow), freeSpinsSymbolPop(o.freeSpinsSymbolPop) {}

    void OnReelStop() { play(reelStop); }
    void OnLineShow() { play(lineShow); }
    void OnFreeSpinsSymbolPop() { play(freeSpinsSymbolPop); }

protected:
    void start() override;
    void onDestroy() override { connections_.clear(); }

private:
    void play(rt::ObjectId source);
    rt::ConnectionBag connections_;  // last: released first
};

class CoinCollectParticleSystemComponent : public rt::Cloneable<CoinCollectParticleSystemComponent> {
public:
    rt::ObjectId onCollectAudio;
    std::int32_t currentNumberOfParticles = 0;
    rt::ParticleSystem* currentParticleSystem = nullptr;

protected:
    void start() override;
    void update(float dt) override;
};
