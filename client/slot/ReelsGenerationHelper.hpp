// The reel builder on "MainCamera": attached by the game's controller once both companion scenes
// are up. It keeps the engine (owned by the controller, which outlives it in the same scene) and
// the results of the current spin, lays out the visible and the off-screen ("fake") symbols of
// every reel, and drives a spin: engine spin, report values for the server, outcome images,
// anticipation, the end-of-run decisions, the large-win and level hand-off.
//
// Contract with the spin cycle (slot hub):
//   Slot_OnSpinBeforeApiRequest(callback, buy)  -> engine spin two frames later, callback(win,
//       lastFreeSpinsNumber, series total, free games left, extras data, free-spin data), then
//       Slot_OnSpinAfterLoadSymbols(spinView, images)
//   Slot_OnSpinClick(Idle, Spinning, reply)     -> keeps the reply; the reels start 0.2 s apart
//   each reel stops: Slot_OnReelStop; the last: Slot_OnSpinAnimationEnd -> Slot_OnSpinEnd(...)
//   Slot_OnSpinEnd                               -> big win (Slot_OnShowWinAnimation) or level
//       check: Slot_OnLevelUp or Slot_OnSlotDataChange
//
// The free-spin series is kept by a FreeSpinsSeries over the engine (freeSpinsSeries());
// lastFreeSpinsNumber, isStartingFreeGame and isLastFreeGame are copies of its state, refreshed
// after every step of it (write the series, not the copies). The end-of-spin animations and the
// clean-up at the next reply belong to the game's controller (its FreeSpinsGameAnimations), which
// reaches the reels through reelView().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"
#include "freespins/FreeSpinsSeries.hpp"
#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Material.hpp"
#include "rt/ui/Sprite.hpp"
#include "slot/ReelsFreeSpinsView.hpp"
#include "slothub/SlotType.hpp"
#include "slothub/HandleSlotDataModel.hpp"
#include "slothub/SlotState.hpp"
#include "slothub/SlotUICallbacks.hpp"

class HandleSlotData;
class ReelsWrapperComponent;
class ReelComponent;
class FreeSpinsAnimationWrapperComponent;
class FreeSpinsGameAnimations;
struct SpinResponse;

// The per-game reel configuration, as a plain record.
struct ReelsGenerationHelperModel {
    SlotFunc::CasinoFunc* casinoFunc = nullptr;
    std::int32_t rows = 3;
    std::int32_t reels = 5;
    std::int32_t numberOfFakeSymbolsToLoad = 0;
    float singleSymbolWidth = 5.43f;
    float singleSymbolHeight = 4.9f;
    float singleSymbolScale = 0.4840544f;
    float delayBetweenReels = 0.25f;
    rt::ObjectId freeSpinsPopUp;
    float speed = 0.0f;
    SymbolImages symbolImages;
    std::vector<rt::ObjectId> listOfReels;
    SymbolImages symbolFreeImages;
};

class ReelsGenerationHelper : public rt::Component {
public:
    using SpinView = std::vector<std::vector<std::int64_t>>;
    using Callback = std::function<void()>;

    std::int32_t rows = 0;
    std::int32_t reels = 0;
    std::vector<rt::ObjectId> listOfReels;
    SlotFunc::CasinoFunc* casinoFunc = nullptr;
    rt::ObjectId handleSlotData;  // the object carrying HandleSlotData ("MainCamera")
    rt::AnimationCurve downCurve;
    std::int32_t numberOfFakeSymbolsToLoad = 0;
    SlotFunc::Table baseGameReels;
    SpinView spinView;
    std::vector<std::shared_ptr<rt::Material>> symbolMaterials;
    std::vector<std::shared_ptr<rt::Material>> symbolMaterialsAnimated;
    SymbolImages symbolImages;
    SymbolImages symbolFreeImages;
    SymbolImages spinSymbolImages;
    float singleSymbolWidth = 5.43f;
    float singleSymbolHeight = 4.9f;
    float singleSymbolScale = 0.4840544f;  // float bits 0x3EF7D5FA
    SlotFunc::ScatterTable scatterInCurrentSpinStatistics;
    std::int64_t spinWin = 0;
    SlotFunc::ViewReal spinViewReal;
    std::int32_t lastFreeSpinsNumber = -1;
    SlotType::Name currentSlotType = SlotType::Name::JadeCodex;
    SlotUICallbacks::WinnerLines winners;
    std::optional<SlotFunc::SymbolsAllLinesMap> globalSymbolsAllLines;
    rt::ObjectId lineHolderPref;
    rt::Sprite lineCubeAsset;
    std::int64_t reelToTrigger = -1;
    rt::AnimationCurve scatterTriggerCurve;
    bool isLastFreeGame = false;
    bool isStartingFreeGame = false;
    rt::ObjectId freeSpinsAnimationWrapper;
    rt::ObjectId freeSpinsAnimationParticleTemplate;
    std::shared_ptr<rt::Material> freeSpinsAnimationSpecialSymbolMaterial;
    ReelsWrapperComponent* reelsWrapperComponent = nullptr;
    rt::ObjectId JDCFreeSpinsAnimationWrapper;
    std::shared_ptr<SpinResponse> currentResponse;
    rt::ObjectId reelsTriggerAnimationTemplate;
    std::shared_ptr<rt::Material> spritesDefaultTexture;
    rt::ObjectId spinButton;
    rt::ObjectId linesWrapperEffects;

    ReelsGenerationHelper();
    ~ReelsGenerationHelper() override;

    static ReelsGenerationHelper& Attach(rt::GameObject& go);

    void setup();
    void preLoadFirstVisibleSymbols();
    void generateReelsWithSymbols();
    float getSymbolPlacePosition(std::int64_t index, std::int32_t iReel) const;
    static bool IsOdd(std::int64_t value) { return value % 2 != 0; }
    void clearStartingReels();
    void setAnimatedMaterials();
    void preloadData();
    // The slot state the server holds (the "Loaded_" keys of a slot-data reply) onto the engine
    // and the series: an interrupted series as at set-up (free games left, series total, special
    // data); otherwise no series at all (free games left 0, total 0, special data cleared). Used
    // after a refused or failed spin report, so that the next report agrees with the server.
    void applyLoadedSlotState();
    void onCurrentBetChange(const Callback& callback);

    // ---- the spin ----
    void beforeSpinApiRequestClick(const SlotUICallbacks::OnSpinBeforeApiRequestCallback& callback, bool buyFreeSpins);
    void loadTheSymbolsFromCode(bool buyFreeSpins);
    void checkForScattersAndTriggers(const std::map<std::int64_t, std::vector<std::int64_t>>& scatterPositions,
                                     const SlotFunc::SpinData& spinData);
    void onSpinButtonClick(SlotState::State previousState, SlotState::State currentState, const SpinResponse* reply);
    // The spin report failed (Api::SpinFailedHook): the waiting spin runs out without a reply.
    void onSpinReportFailed();
    void OnSpinAnimationEnd();
    void spinAnimationHasEnded(bool showLines, bool enableComponents, bool showAll, bool animateCurrentFreeSpin,
                               bool animateCurrentSpin);
    void onSpinAnimationEndCallback();
    void OnJDCFreeSpinsSpecialSymbolAnimationEnd();
    void OnCloverSymbolAnimationEnd();
    void OnSpinEnd(const std::shared_ptr<HandleSlotDataModel>& model, bool showLines, const SpinResponse* reply);
    void checkForLargeWin(bool showLines, const SpinResponse* reply);
    void checkForLevel(const SpinResponse* reply);
    void OnBuyFreeSpinsClick();
    void onShowWinAnimationClicked(std::int64_t spinWin);
    // The texts reported with the spin.
    std::string extrasData() const;
    std::string freeSpinsData() const;

    // ---- free-spin series (forwarded to freeSpinsSeries()) ----
    void generateReelsFreeSpinsHandler(bool buyFreeSpins);
    SymbolImages getFreeSpinsSymbolChooseAnimationImages();
    void checkFreeSpinsOnCatchAnimation();
    void resetFreeSpinsDataOnEnd();
    // The series over the current engine; null without one. A new engine handed over later gets a
    // series that continues the counters of the previous one.
    FreeSpinsSeries* freeSpinsSeries();
    FreeSpinsReelView& reelView() { return reelView_; }

    // The visible strip positions a restored last screen shows (bottom row first per reel), or
    // empty when there is nothing (valid) to restore. Cells without a usable strip position (-1,
    // outside the strip) continue the strip run of their column; a column without any usable
    // cell keeps `drawn`.
    std::vector<std::vector<std::int32_t>> restoredVisiblePositions(
        const std::vector<std::vector<std::int32_t>>& drawn) const;

    // The symbols of the window preLoadFirstVisibleSymbols() built, per reel, row 0 at the top
    // (-1 where a cell has no symbol); empty before the first build.
    const SpinView& builtWindow() const { return builtWindow_; }

    HandleSlotData* slotData() const;
    bool spinRunning() const { return spinRoutine_.valid(); }

protected:
    void onDestroy() override;

private:
    rt::Routine onSpinClickEvents(bool buyFreeSpins);
    rt::GameObject* reelObject(std::size_t i) const;
    void handSharedValues(class SymbolComponent& s, ReelComponent& reel, bool withCurveAndReel) const;
    void placeSymbol(rt::GameObject& symbol, std::int32_t iReel) const;
    void endOfSpinAnimationFallback(const char* what);
    void syncSeries();
    // The strips a restored last screen is read on: the free-game strips while a restored series
    // has free games left or when the saved spin was a series' last free game, the base-game
    // strips otherwise.
    const SlotFunc::Table& lastScreenStrips() const;
    FreeSpinsAnimationWrapperComponent* displayAllWrapper() const;
    FreeSpinsGameAnimations* controllerAnimations() const;

    std::optional<FreeSpinsSeries> series_;
    SpinView builtWindow_;
    ReelsFreeSpinsView reelView_{*this};
    // Runs `step` now, or, while a Slot_OnSpinEnd raised here is being delivered, right after the
    // delivery returns (in order).
    void afterSpinEndDelivered(std::function<void()> step);

    // Whether each Slot_OnSpinEnd raised here and still being delivered had an end-of-spin
    // animation pending when it was raised (innermost last).
    std::vector<bool> spinEndsBeingRaised_;
    // The reply whose big-win dialog has been shown: a later end-of-spin announcement of the same
    // spin (after a free-spin pop-up) goes on to the level check without opening it again.
    std::weak_ptr<SpinResponse> bigWinShownFor_;
    // What the end-of-spin callback asked for during a delivery: the end-of-spin animation and the
    // spin end it raises. Run only once every handler has seen the current spin end, since an
    // animation that completes at once would otherwise raise the next spin end from inside it and
    // change the shared model under the handlers still to come.
    std::vector<std::function<void()>> afterSpinEnd_;
    SlotUICallbacks::OnSpinBeforeApiRequestCallback pendingCallback_;
    rt::RoutineHandle spinRoutine_;
    rt::ConnectionBag connections_;  // last: released first
};
