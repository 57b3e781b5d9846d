/*
 * Shows pay-line markers and plays slot sounds. The wrapper holds a grid of cell states, and the
 * line cubes poll it every frame and switch their own marker when their cell changes. Sounds
 * instead follow signals connected in SlotAudio::start().
 */
#include "slot/LineEffects.hpp"

#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "rt/ui/AudioSource.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

// Negative counts become 0, giving an empty grid that the cubes skip.
void LineWrapperComponent::setupLines() {
    linesAnimation.assign(static_cast<std::size_t>(reels < 0 ? 0 : reels),
                          std::vector<std::int32_t>(static_cast<std::size_t>(rows < 0 ? 0 : rows), -1));
    startingLineValues = linesAnimation;
}

// Reel count comes from the grid built by setupLines(), while the column height follows the
// current rows.
void LineWrapperComponent::resetLines() {
    linesAnimation = startingLineValues;
    for (auto& column : linesAnimation) column.assign(static_cast<std::size_t>(rows < 0 ? 0 : rows), -1);
}

// Prefers an ancestor and falls back to a search of the world by name.
void LineCubeComponent::findWrapper() {
    lineWrapperComponent = gameObject().getComponentInParent<LineWrapperComponent>();
    if (lineWrapperComponent == nullptr)
        if (rt::GameObject* w = world().find("linesWrapperEffects")) lineWrapperComponent = w->getComponent<LineWrapperComponent>();
}

void LineCubeComponent::awake() { findWrapper(); }

void LineCubeComponent::start() {
    findWrapper();
    if (rt::GameObject* p = gameObject().parent()) currentReelIndex = p->siblingIndex();
    currentIndex = gameObject().siblingIndex();
    if (lineWrapperComponent) rows = lineWrapperComponent->rows;
    // Children count from the bottom and grid rows from the top: with 3 rows, child 0 reads row 2
    // and child 2 reads row 0.
    rowsIndex = rows - 1;
    if (rt::GameObject* e = gameObject().findChild("line_effect")) particleSystem = e->getComponent<rt::ParticleSystem>();
}

void LineCubeComponent::update(float) {
    if (lineWrapperComponent == nullptr || lineWrapperComponent->linesAnimation.empty()) return;
    const auto& cells = lineWrapperComponent->linesAnimation;
    if (currentReelIndex < 0 || static_cast<std::size_t>(currentReelIndex) >= cells.size()) return;
    const auto& column = cells[static_cast<std::size_t>(currentReelIndex)];
    const std::int32_t row = rowsIndex - currentIndex;
    if (column.empty() || row < 0 || static_cast<std::size_t>(row) >= column.size()) return;
    const std::int32_t v = column[static_cast<std::size_t>(row)];
    // The two flags make show and hide run once per change, not every frame. Both start false, so
    // a first 2 still hides a marker that was never shown. A cell of -1 keeps the marker unless
    // clearLines is set.
    if (!isShown && v == 1)
        showLineCube();
    else if (!isCleared && (v == 2 || lineWrapperComponent->clearLines))
        hideLineCube();
}

void LineCubeComponent::showLineCube() {
    isCleared = false;
    isShown = true;
    gameObject().setLocalScale({1, 1, 1});
    if (particleSystem) particleSystem->play();
}

void LineCubeComponent::hideLineCube() {
    isCleared = true;
    isShown = false;
    gameObject().setLocalScale({0, 0, 0});
    if (particleSystem) particleSystem->stop(true);
}

void SlotAudio::start() {
    connections_ += SlotUICallbacks::Slot_OnReelStop.connect([this] { OnReelStop(); });
    connections_ += SlotUICallbacks::Slot_OnLineShow.connect([this] { OnLineShow(); });
    connections_ += SlotUICallbacks::Slot_OnFreeSpinsSymbolPop.connect([this] { OnFreeSpinsSymbolPop(); });
}

void SlotAudio::play(rt::ObjectId source) {
    // The setting is read for each sound, so a change applies from the next one.
    if (UserPrefs::AudioSettings.get() != 1) return;
    rt::GameObject* o = world().get(source);
    if (auto* a = o ? o->getComponent<rt::AudioSource>() : nullptr) a->play();
}

void CoinCollectParticleSystemComponent::start() { currentParticleSystem = getComponent<rt::ParticleSystem>(); }

// Without a particle system on the object the count stays as it was.
void CoinCollectParticleSystemComponent::update(float) {
    if (currentParticleSystem) currentNumberOfParticles = currentParticleSystem->particleCount();
}
