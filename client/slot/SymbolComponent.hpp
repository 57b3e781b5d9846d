// One cell of a reel: a symbol object whose child 0 is the symbol image. Every frame it moves
// itself through the spin (wind-up, run, wrap above its predecessor, anticipation, stop and a
// 0.3 s settle), loads its outcome image when a spin's symbols arrive, and highlights itself when
// the win presentation marks its cell.
//
// Handlers on the slot hub (Slot_OnSpinAfterLoadSymbols, Slot_OnSpinClick,
// Slot_OnWinShaderAnimation) and on GlobalCallbacks (Slot_HideSpecificReelSymbol) are connected
// when it is created and dropped with it. Its reel and the reels wrapper are ancestors of its
// object, so the cached component pointers live as long as it does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Material.hpp"
#include "slot/ReelComponent.hpp"
#include "slothub/HandleSlotDataModel.hpp"
#include "slothub/SlotState.hpp"

class ReelsWrapperComponent;
struct SpinResponse;

class SymbolComponent : public rt::Cloneable<SymbolComponent> {
public:
    using SpinView = std::vector<std::vector<std::int64_t>>;
    using WinPositions = std::vector<std::vector<std::int32_t>>;

    SymbolComponent() = default;
    SymbolComponent(const SymbolComponent& o);

    // ---- motion ----
    bool isSpinning = false;
    std::int32_t numberOfSpins = 1;
    rt::Vec3 startingPosition;
    rt::Vec3 endPosition;
    bool moveUp = true;
    SpinView spinViewGlobal;
    SymbolImages spinSymbolImagesGlobal;
    rt::Vec3 moveUpDestination;
    rt::Vec3 moveDownDestination;
    ReelComponent* reelComponent = nullptr;
    ReelsWrapperComponent* reelsWrapperComponent = nullptr;
    bool shouldGoInTheQueue = false;
    bool nextVisibleSymbol = false;
    std::shared_ptr<SymbolArray> childrenArray;
    std::int32_t currentIndex = -1;
    bool keepSpinning = false;
    std::int64_t spriteIndex = -1;
    rt::AnimationCurve scatterTriggerCurve;
    std::shared_ptr<rt::Material> spritesDefaultTexture;
    rt::GameObject* GlobalcurrentReel = nullptr;
    rt::GameObject* GlobalreelsWrapper = nullptr;  // the reels mask
    std::int32_t GlobalcurrentReelIndex = -1;
    ReelComponent* GlobalreelComponent = nullptr;
    rt::GameObject* GlobalpreviousReel = nullptr;
    ReelComponent* GlobalpreviousReelComponent = nullptr;
    rt::GameObject* GloballastChildObject = nullptr;
    rt::GameObject* GlobalfirstChildObject = nullptr;
    rt::AnimationCurve moveDownCurve;
    bool afterLoadSymbol = false;
    std::int32_t symbolHeight = 0;
    rt::ObjectId spinButton;
    std::int32_t numberOfSpinsDefault = 1;

    // ---- image ----
    std::shared_ptr<rt::Material> normalState;
    std::shared_ptr<rt::Material> animatedState;
    std::vector<std::shared_ptr<rt::Material>> normalMaterials;
    std::vector<std::shared_ptr<rt::Material>> animatedMaterials;

    // Caches the reel, the mask, the reel index and the previous reel (once each).
    void globalValuesSetup();
    void OnSpinAfterLoadSymbols(const SpinView& spinView, const SymbolImages& spinSymbolImages);
    void onSpinButtonClick(SlotState::State previousState, SlotState::State currentState, const SpinResponse* reply);
    void shaderAnimation(const WinPositions& index);
    void removeShaderAnimation();
    // Hides the image of this symbol when it rests on the covered cell: `symbol_index` is the
    // row (0 = top) of the reel's window, -1 the whole reel (raised by the expanding wilds).
    void hideSpecificSymbol(std::int32_t reel, std::int32_t symbol_index);
    void changeSymbol();
    void resetSymbol(bool stopHighlight);
    void getStartEndValues();
    bool typeOfSpinCheck();
    void checkForTrigger();
    void onStop();
    void onForceStop();
    // The row of the window this symbol shows (0 = top); meaningful for a nextVisibleSymbol.
    std::int32_t outcomeRow() const;
    bool isWaitingToStart() const;
    // The spin's reply is not handed over yet (ReelsWrapperComponent::awaitingSpinReply).
    bool awaitingSpinReply() const;

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    rt::Routine WaitBeforeAnimatingTheReel(double delay);
    void showHiddenImage();
    void cacheEnds();
    bool highestAboveLowest();
    void snapToRest();
    void reelStopped();
    std::int32_t rowsOfWrapper() const;
    float speed() const;
    // One frame's movement (update without the blur).
    void run(float dt);
    // The image's motion blur (Graphic::setMotionBlur) from this frame's run: full from
    // kFullBlurStep units a frame, fading back to sharp over kBlurFadeSeconds once the run ends.
    void showMotionBlur(float dt);
    static constexpr float kFullBlurStep = 20.0f;
    static constexpr float kBlurFadeSeconds = 0.2f;
    float movedThisFrame_ = 0.0f;
    float blur_ = 0.0f;

    rt::RoutineHandle waitRoutine_;
    rt::ConnectionBag connections_;  // last: released first
};
