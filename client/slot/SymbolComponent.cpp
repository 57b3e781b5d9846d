/*
 * Moves one symbol of a reel through a spin and shows its result, highlight and blur. A new
 * outcome resets the symbol, computes where it starts and rests, and gives it its picture if it
 * will land in the window; after a delay per reel, update lifts it, runs it down, wraps it to the
 * top of the strip and lets it settle. Symbols of a reel share a ReelComponent, whose counter
 * tells the last one to land that the reel has stopped. Reels depend on each other through the
 * previous reel's stop flag. The start and end positions rely on the child order, with child 0
 * lowest.
 */
#include "slot/SymbolComponent.hpp"

#include <algorithm>
#include <cmath>

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Selectable.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/ReelsWrapperComponent.hpp"
#include "slot/SymbolEffects.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"

// A clone takes over settings and shared links only. Index, motion flags, cached reel objects and
// event connections are left at their initial values, since they describe the original's place; a
// clone subscribes through its own awake.
SymbolComponent::SymbolComponent(const SymbolComponent& o)
    : rt::Cloneable<SymbolComponent>(o),
      numberOfSpins(o.numberOfSpins),
      reelComponent(o.reelComponent),
      reelsWrapperComponent(o.reelsWrapperComponent),
      scatterTriggerCurve(o.scatterTriggerCurve),
      spritesDefaultTexture(o.spritesDefaultTexture),
      moveDownCurve(o.moveDownCurve),
      symbolHeight(o.symbolHeight),
      spinButton(o.spinButton),
      normalMaterials(o.normalMaterials),
      animatedMaterials(o.animatedMaterials) {}

// Events go to all symbols alike; each handler works out from its own reel and row whether it is
// concerned.
void SymbolComponent::awake() {
    connections_ += SlotUICallbacks::Slot_OnSpinAfterLoadSymbols.connect(
        [this](const SpinView& v, const SymbolImages& images) { OnSpinAfterLoadSymbols(v, images); });
    connections_ += SlotUICallbacks::Slot_OnSpinClick.connect(
        [this](SlotState::State p, SlotState::State c, const SpinResponse* r) { onSpinButtonClick(p, c, r); });
    connections_ += SlotUICallbacks::Slot_OnWinShaderAnimation.connect(
        [this](const WinPositions& index) { shaderAnimation(index); });
    connections_ += GlobalCallbacks::Slot_HideSpecificReelSymbol.connect(
        [this](std::int32_t reel, std::int32_t index) { hideSpecificSymbol(reel, index); });
}

void SymbolComponent::start() {
    // Taken from the child order unless already set, and needed before resetSymbol, which computes
    // the positions from it.
    if (currentIndex < 0) currentIndex = gameObject().siblingIndex();
    removeShaderAnimation();
    resetSymbol(true);
}

// Fills only links that are still empty, so repeated calls are cheap and keep earlier values. The
// first reel has no neighbour to the left, and its previous-reel links stay null.
void SymbolComponent::globalValuesSetup() {
    if (GlobalcurrentReel == nullptr) GlobalcurrentReel = gameObject().parent();
    if (GlobalcurrentReel == nullptr) return;
    if (GlobalreelsWrapper == nullptr) GlobalreelsWrapper = GlobalcurrentReel->parent();
    if (GlobalcurrentReelIndex < 0) GlobalcurrentReelIndex = GlobalcurrentReel->siblingIndex();
    if (GlobalreelComponent == nullptr) GlobalreelComponent = GlobalcurrentReel->getComponent<ReelComponent>();
    if (GlobalcurrentReelIndex > 0 && GlobalreelsWrapper != nullptr) {
        if (GlobalpreviousReel == nullptr)
            GlobalpreviousReel = GlobalreelsWrapper->child(static_cast<std::size_t>(GlobalcurrentReelIndex - 1));
        if (GlobalpreviousReelComponent == nullptr && GlobalpreviousReel != nullptr)
            GlobalpreviousReelComponent = GlobalpreviousReel->getComponent<ReelComponent>();
    }
    if (reelComponent == nullptr) reelComponent = GlobalreelComponent;
}

std::int32_t SymbolComponent::rowsOfWrapper() const { return reelsWrapperComponent ? reelsWrapperComponent->rows : 3; }

float SymbolComponent::speed() const { return reelComponent ? reelComponent->reelSpeed : 2000.0f; }

bool SymbolComponent::awaitingSpinReply() const {
    return reelsWrapperComponent != nullptr && reelsWrapperComponent->awaitingSpinReply;
}

// Covers both halves of the wait: the flag until the next update picks it up, then the running
// delay routine.
bool SymbolComponent::isWaitingToStart() const { return afterLoadSymbol || waitRoutine_.valid(); }

// ---- a new outcome ----

void SymbolComponent::OnSpinAfterLoadSymbols(const SpinView& spinView, const SymbolImages& spinSymbolImages) {
    // reelStopped cleared the reel's child list, so it is requested again before resetSymbol
    // derives positions from it. The landing counter starts again at 0 for this spin.
    if (reelComponent) {
        reelComponent->getChildrenArray();
        reelComponent->reelAnimationEnd = false;
        reelComponent->numbersOfAnimationsFinished = 0;
    }
    // Must come before the assignments below, because it empties the stored outcome and the start
    // flag. It also decides nextVisibleSymbol, which changeSymbol depends on.
    resetSymbol(true);
    // A symbol an expanding wild covered in the previous spin runs visible again.
    showHiddenImage();
    spinViewGlobal = spinView;
    spinSymbolImagesGlobal = spinSymbolImages;
    changeSymbol();
    afterLoadSymbol = true;
    // Stays false until the last reel reports its stop.
    SlotEventData::spinMainFuncComplete = false;
}

void SymbolComponent::resetSymbol(bool stopHighlight) {
    afterLoadSymbol = false;
    GloballastChildObject = nullptr;
    GlobalfirstChildObject = nullptr;
    shouldGoInTheQueue = false;
    nextVisibleSymbol = false;
    keepSpinning = false;
    spinViewGlobal.clear();
    spinSymbolImagesGlobal.clear();
    // This flag belongs to the whole wrapper, so one symbol's reset ends the fake spin for all
    // reels.
    if (reelsWrapperComponent) reelsWrapperComponent->beforeRequestFakeSpin = false;
    if (stopHighlight) removeShaderAnimation();
    numberOfSpins = 1;
    getStartEndValues();
    if (reelComponent) reelComponent->triggered = false;
}

// Slots are counted upwards from endPointOfSymbol. The top r symbols come down into the window,
// the others wrap and end r slots higher. With e = -300, h = 140, n = 15 and r = 3, symbol 12
// starts at 1520 and rests at -160, the lowest window row; symbol 0 starts at -160 and rests at
// 260.
void SymbolComponent::getStartEndValues() {
    const rt::Vec3 here = gameObject().position();
    float startY = -1.0f;
    float restY = -1.0f;
    const bool sorted = childrenArray && !childrenArray->empty() && currentIndex >= 0 && reelComponent;
    if (sorted) {
        const auto n = static_cast<std::int64_t>(childrenArray->size());
        const std::int64_t k = currentIndex;
        const std::int64_t r = rowsOfWrapper();
        const float h = static_cast<float>(symbolHeight);
        const float e = reelComponent->endPointOfSymbol;
        startY = e + h * static_cast<float>(k + 1);
        restY = k + r < n ? e + h * static_cast<float>(k + r + 1) : e + h * static_cast<float>(k + r - n + 1);
    }
    startingPosition = {here.x, startY, 0.0f};
    endPosition = {here.x, restY, 0.0f};
    // The run begins with a lift of 30 units and ends 50 units below the rest position, from where
    // onStop eases the symbol back up.
    moveUpDestination = {here.x, startY + 30.0f, 0.0f};
    moveDownDestination = {here.x, restY - 50.0f, 0.0f};
    // Start above rest means the symbol only travels down; start below rest means it has to pass
    // the bottom and wrap first.
    nextVisibleSymbol = startY >= restY;
    shouldGoInTheQueue = startY < restY;
}

// Child 0 is lowest but outcome row 0 is the top, so the index is mirrored: of 15 children, number
// 14 gives row 0 and number 12 gives row 2. The parent's child count steps in when the list has
// been cleared.
std::int32_t SymbolComponent::outcomeRow() const {
    const std::int32_t k = currentIndex >= 0 ? currentIndex : gameObject().siblingIndex();
    const auto n = childrenArray && !childrenArray->empty() ? static_cast<std::int32_t>(childrenArray->size())
                                                            : static_cast<std::int32_t>(gameObject().parent()->childCount());
    return n - 1 - k;
}

// Only symbols that will land in the window change their picture; the others keep theirs as filler
// for the run.
void SymbolComponent::changeSymbol() {
    if (spinViewGlobal.empty() || spinSymbolImagesGlobal.empty() || !nextVisibleSymbol) return;
    const std::int32_t row = outcomeRow();
    const std::int32_t reel = GlobalcurrentReelIndex;
    if (reel < 0 || static_cast<std::size_t>(reel) >= spinViewGlobal.size() || row < 0 ||
        static_cast<std::size_t>(row) >= spinViewGlobal[static_cast<std::size_t>(reel)].size()) {
        rt::logError("SymbolComponent: no outcome cell for reel " + std::to_string(reel) + " row " + std::to_string(row));
        return;
    }
    const std::int64_t id = spinViewGlobal[static_cast<std::size_t>(reel)][static_cast<std::size_t>(row)];
    // The id indexes the picture list, so an outcome beyond it is logged and the old picture
    // stays.
    if (id < 0 || static_cast<std::size_t>(id) >= spinSymbolImagesGlobal.size()) {
        rt::logError("SymbolComponent: symbol " + std::to_string(id) + " has no image");
        return;
    }
    spriteIndex = id;
    rt::GameObject& image = ShaderAnimationControl::setInstantiateTemplate(gameObject(), spinSymbolImagesGlobal[static_cast<std::size_t>(id)]);
    // An image with its own animation component receives both materials; otherwise they are chosen
    // by symbol id for shaderAnimation to use on the renderer.
    if (auto* anim = image.getComponent<SymbolAnimationComponent>()) {
        anim->normalState = normalState;
        anim->aniamtionState = animatedState;
    } else if (!normalMaterials.empty() && static_cast<std::size_t>(id) < normalMaterials.size()) {
        normalState = normalMaterials[static_cast<std::size_t>(id)];
        if (static_cast<std::size_t>(id) < animatedMaterials.size()) animatedState = animatedMaterials[static_cast<std::size_t>(id)];
    }
    // The last reel makes the spin button usable again once its outcome is placed, which is before
    // the reels move, so a click can still stop the spin.
    if (currentIndex >= rowsOfWrapper() - 1 && reelsWrapperComponent &&
        GlobalcurrentReelIndex + 1 == reelsWrapperComponent->reels && spinButton.valid()) {
        if (rt::GameObject* b = world().get(spinButton))
            for (auto* s : b->getComponents<rt::Selectable>()) s->setInteractable(true);
    }
}

// ---- per-frame motion ----

rt::Routine SymbolComponent::WaitBeforeAnimatingTheReel(double delay) {
    co_await rt::seconds(delay);
    numberOfSpins = 1;
    isSpinning = true;
    moveUp = true;
    waitRoutine_ = {};
}

// The ends are remembered until resetSymbol clears them, so the list is read once per spin.
void SymbolComponent::cacheEnds() {
    if (!childrenArray || childrenArray->empty()) return;
    if (GloballastChildObject == nullptr) GloballastChildObject = childrenArray->back();
    if (GlobalfirstChildObject == nullptr) GlobalfirstChildObject = childrenArray->front();
}

// True while the strip is in its original order. As soon as child 0 wraps it lies above the last
// child and the result is false, until the last child has wrapped too and a full round is
// complete.
bool SymbolComponent::highestAboveLowest() {
    cacheEnds();
    return GloballastChildObject && GlobalfirstChildObject &&
           GloballastChildObject->position().y > GlobalfirstChildObject->position().y;
}

// Chooses the kind of motion for this frame; false freezes the symbol while a click or the
// server's reply is pending.
bool SymbolComponent::typeOfSpinCheck() {
    if (Api::spinClicked || awaitingSpinReply()) return false;
    if (afterLoadSymbol) {
        afterLoadSymbol = false;
        const std::int32_t reel = GlobalcurrentReelIndex < 0 ? 0 : GlobalcurrentReelIndex;
        // Reels start from left to right: reel 0 waits 0.2 s, reel 4 waits 1.0 s.
        waitRoutine_ = startRoutine(WaitBeforeAnimatingTheReel((reel + 1) * 0.2));
    } else if (reelsWrapperComponent && reelsWrapperComponent->beforeRequestFakeSpin) {
        numberOfSpins = 1;
        keepSpinning = true;
    } else if (keepSpinning) {
        // A held reel runs on until its left neighbour has stopped, and then to the end of its
        // round. Leaving in mid-round would break the order that the rest positions assume.
        if (GlobalcurrentReelIndex != 0 && (GlobalpreviousReelComponent == nullptr || !GlobalpreviousReelComponent->reelAnimationEnd))
            return true;
        if (highestAboveLowest()) {
            numberOfSpins = 1;
            keepSpinning = false;
        }
    } else {
        checkForTrigger();
    }
    return true;
}

// Holds the reels from reelsToTrigger onwards in a longer run until the reel before them has
// stopped; -1 means no reel is held.
void SymbolComponent::checkForTrigger() {
    if (reelComponent == nullptr || reelComponent->reelsToTrigger == -1 || GlobalcurrentReelIndex < reelComponent->reelsToTrigger)
        return;
    if (!reelComponent->triggered) keepSpinning = !reelComponent->reelAnimationEnd;
    if (GlobalpreviousReelComponent == nullptr || !GlobalpreviousReelComponent->reelAnimationEnd) return;
    if (keepSpinning && highestAboveLowest()) {
        keepSpinning = false;
        numberOfSpins = 1;
        // Shared by the reel, so the assignment above does not put a released reel back on hold.
        reelComponent->triggered = true;
    }
}

// Blur rises at once with the distance moved in this frame but fades over kBlurFadeSeconds, so it
// does not vanish abruptly at the stop. The max keeps it from fading below what the present speed
// calls for.
void SymbolComponent::showMotionBlur(float dt) {
    const float target = rt::clamp01(movedThisFrame_ / kFullBlurStep);
    blur_ = target >= blur_ ? target : std::max(target, blur_ - dt / kBlurFadeSeconds);
    rt::GameObject* image = gameObject().child(0);
    if (auto* r = image ? image->getComponent<rt::SpriteRenderer>() : nullptr)
        r->setMotionBlur(blur_, movedThisFrame_ * 1.5f);
}

void SymbolComponent::update(float dt) {
    movedThisFrame_ = 0.0f;  // set by run while the symbol runs
    run(dt);
    showMotionBlur(dt);
}

void SymbolComponent::run(float dt) {
    if (!typeOfSpinCheck()) return;
    rt::GameObject& go = gameObject();
    rt::Vec3 p = go.position();
    // Ends the run of a symbol that has wrapped: the count is then at least 2 and the symbol is
    // past its overshoot point. onStop sets the count back to 1 and clears isSpinning, so the next
    // line returns.
    if (numberOfSpins >= 2 && p.y <= moveDownDestination.y && !keepSpinning) onStop();
    if (!isSpinning) return;
    const float v = speed();
    // The lift before the run, at 100 units per second slowing to 80 by the halfway point. At the
    // start, with 30 units to go, span is 15 and t clamps to 1; at 15 units to go, m equals
    // fromStart and t is 0.
    if (moveUp && p.y < moveUpDestination.y) {
        const float m = std::fabs(moveUpDestination.y - p.y);
        const float fromStart = std::fabs(p.y - startingPosition.y);
        const float span = std::min(40.0f, m * 0.5f);
        const float t = span > 0.0f ? rt::clamp01((m - fromStart) / span) : 1.0f;
        p.y += rt::lerp(80.0f, 100.0f, t) * dt;
        go.setPosition(p);
        return;
    }
    moveUp = false;
    const float e = reelComponent ? reelComponent->endPointOfSymbol : -300.0f;
    if ((shouldGoInTheQueue || keepSpinning) && p.y <= e) {
        rt::GameObject* reel = go.parent();
        const int self = go.siblingIndex();
        const std::size_t count = reel->childCount();
        // Wrapping places the symbol directly above its lower neighbour, for child 0 the last
        // child. Using the neighbour's real position instead of a fixed top keeps the gaps even at
        // any frame rate.
        rt::GameObject* predecessor = reel->child(self == 0 ? count - 1 : static_cast<std::size_t>(self - 1));
        if (predecessor != nullptr && predecessor != &go) {
            rt::Vec3 q = predecessor->position();
            // Children are taken to update in order. For child 0 at speed 2000 and dt 0.016 the
            // offset is 140 - 32 = 108, and the last child's own step of 32 then restores the gap
            // of 140.
            float offset = static_cast<float>(symbolHeight);
            // The last child has not moved yet in this frame.
            if (self == 0)
                offset -= std::fabs(v * dt);
            q.y += offset;
            go.setPosition(q);
        }
        ++numberOfSpins;
        return;
    }
    // While held, the symbol runs past its rest position without a stop test.
    if (keepSpinning) {
        p.y -= v * dt;
        go.setPosition(p);
        movedThisFrame_ = v * dt;
        return;
    }
    // A symbol bound for the window has no wrap to wait for and stops on first passing its
    // overshoot point.
    if (nextVisibleSymbol && p.y < moveDownDestination.y) {
        ++numberOfSpins;
        onStop();
        return;
    }
    p.y -= v * dt;
    go.setPosition(p);
    movedThisFrame_ = v * dt;
}

// The flag makes this run once per spin, whether the last landing or a forced stop calls it. It is
// set before the event, so listeners and the next reel already see this reel as stopped.
void SymbolComponent::reelStopped() {
    if (reelComponent == nullptr || reelComponent->reelAnimationEnd) return;
    reelComponent->reelAnimationEnd = true;
    reelComponent->clearChildrenArray();
    reelComponent->triggered = false;
    SlotUICallbacks::SetOnReelStop();
    if (reelsWrapperComponent && GlobalcurrentReelIndex + 1 == reelsWrapperComponent->reels) {
        // Set before the end event, so its listeners find the spin marked as complete.
        SlotEventData::spinMainFuncComplete = true;
        reelsWrapperComponent->resetDimAnimation();
        SlotUICallbacks::SetOnSpinAnimationEnd();
    }
}

void SymbolComponent::onStop() {
    moveUp = false;
    isSpinning = false;
    numberOfSpins = 1;
    rt::GameObject& go = gameObject();
    // Brings the symbol from the overshoot to its rest position in 0.3 s, along the given curve or
    // a plain ease-out.
    auto tween = world().tweens().moveY(go, endPosition.y, 0.3);
    if (moveDownCurve.empty())
        tween.setEase(rt::Ease::OutQuad);
    else
        tween.setEase(moveDownCurve);
    if (reelComponent == nullptr) return;
    // Landings are counted when the settling begins, not when it ends, so the reel can report its
    // stop while symbols are still easing back.
    ++reelComponent->numbersOfAnimationsFinished;
    const auto symbols = childrenArray ? childrenArray->size() : go.parent()->childCount();
    if (static_cast<std::size_t>(reelComponent->numbersOfAnimationsFinished) >= symbols) reelStopped();
}

// The delay routine is stopped first, or it would set isSpinning again later; the tween is
// cancelled before the position is set, or it would pull the symbol away. The landing counter is
// not touched, so the caller has to report the stop.
void SymbolComponent::snapToRest() {
    stopRoutine(waitRoutine_);
    waitRoutine_ = {};
    afterLoadSymbol = false;
    moveUp = false;
    keepSpinning = false;
    world().tweens().cancel(gameObject());
    gameObject().setPosition(endPosition);
    isSpinning = false;
    numberOfSpins = 1;
}

void SymbolComponent::onForceStop() {
    if (reelComponent == nullptr || reelComponent->reelAnimationEnd) {
        // Nothing runs on a stopped reel; a symbol still settling lands at once.
        if (world().tweens().isTweening(gameObject())) snapToRest();
        return;
    }
    // The first symbol of a running reel lands the whole reel before the reel reports its stop, so
    // every listener of the stop sees the reel at rest.
    for (rt::GameObject* child : gameObject().parent()->children())
        if (auto* s = child->getComponent<SymbolComponent>()) s->snapToRest();
    // Sets the stop flag, so the reel's other symbols, which receive the same click, take the
    // early branch above and do nothing more.
    reelStopped();
}

void SymbolComponent::onSpinButtonClick(SlotState::State previousState, SlotState::State currentState,
                                        const SpinResponse* reply) {
    if (Api::spinClicked) return;
    // While a reply is awaited, only the change from Idle to Spinning that carries the reply
    // passes; other changes are ignored.
    const bool replyHandedOver =
        previousState == SlotState::State::Idle && currentState == SlotState::State::Spinning && reply != nullptr;
    if (awaitingSpinReply() && !replyHandedOver) return;
    moveUp = false;
    // A click during the run lands the reels; any other accepted change just removes the
    // highlight.
    if (previousState == SlotState::State::Spinning && currentState == SlotState::State::Stop) {
        onForceStop();
    } else {
        removeShaderAnimation();
    }
}

// ---- highlight ----

void SymbolComponent::shaderAnimation(const WinPositions& index) {
    const std::int32_t row = outcomeRow();
    const std::int32_t reel = GlobalcurrentReelIndex;
    if (row < 0 || row >= rowsOfWrapper() || reel < 0 || static_cast<std::size_t>(reel) >= index.size()) return;
    const auto& column = index[static_cast<std::size_t>(reel)];
    // A cell of -1 is not part of the win, and a row missing from a short column counts the same.
    if (static_cast<std::size_t>(row) >= column.size() || column[static_cast<std::size_t>(row)] == -1) return;
    if (!nextVisibleSymbol || spriteIndex == -1) return;
    rt::GameObject* image = gameObject().child(0);
    if (image == nullptr) return;
    if (auto* anim = image->getComponent<SymbolAnimationComponent>()) {
        anim->startAnimation();
    } else if (!normalMaterials.empty() && animatedState) {
        if (auto* r = image->getComponent<rt::SpriteRenderer>()) r->setMaterial(animatedState);
    }
}

// Undoes either form of highlight. Without a default material the renderer keeps the one it has.
void SymbolComponent::removeShaderAnimation() {
    rt::GameObject* image = gameObject().child(0);
    if (image == nullptr) return;
    if (auto* anim = image->getComponent<SymbolAnimationComponent>()) {
        anim->stopAnimation();
    } else if (auto* r = image->getComponent<rt::SpriteRenderer>(); r && spritesDefaultTexture) {
        r->setMaterial(spritesDefaultTexture);
    }
}

void SymbolComponent::hideSpecificSymbol(std::int32_t reel, std::int32_t symbol_index) {
    // The reel index may not be known yet when the event arrives, and the comparison below needs
    // it.
    globalValuesSetup();
    if (reel != GlobalcurrentReelIndex) return;
    rt::GameObject* camera = world().find("MainCamera");
    auto* builder = camera ? camera->getComponent<ReelsGenerationHelper>() : nullptr;
    if (builder == nullptr) return;
    // -1 covers the whole reel; otherwise symbol_index is the row (0 = top) of the covered cell.
    FreeSpinsReelView& view = builder->reelView();
    const std::int32_t first = symbol_index < 0 ? 0 : symbol_index;
    const std::int32_t last = symbol_index < 0 ? view.rowsOfReel(reel) - 1 : symbol_index;
    for (std::int32_t row = first; row <= last; ++row) {
        // The reel view knows which object stands in a cell, so each symbol looks for itself and
        // hides only its own image.
        if (view.symbolObject(reel, row) != &gameObject()) continue;
        if (rt::SpriteRenderer* r = ShaderAnimationControl::imageRenderer(gameObject())) r->setEnabled(false);
        return;
    }
}

// Counterpart to hideSpecificSymbol, called at each new outcome; the hidden image stays off until
// then.
void SymbolComponent::showHiddenImage() {
    if (rt::SpriteRenderer* r = ShaderAnimationControl::imageRenderer(gameObject())) r->setEnabled(true);
}
