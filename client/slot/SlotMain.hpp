// The per-game slot controllers: one family of components (SlotJadeCodexMain ... 
// SlotZenithFlame27_2Main) that differ only in their game's row of the title table (engine
// settings, SlotType.Name, scene object name) and a few game-specific members.
//
// Life: enabled in the slot scene (by LoadSlot) -> start: loads "CasinoLobbyLevel" and "SlotUI"
// additively and becomes the sole Slot_OnSceneLoad handler -> once both scenes have announced
// themselves: setupGame() (engine from the game's sheets, reel builder on "MainCamera"), the
// reel build, Slot_OnPreloadData(engine) -> destroyed with the slot scene, dropping the engine.
// The controller owns the engine; the reel builder and the slot screen borrow it.
//
// Free spins: the controller owns its game's FreeSpinsGameAnimations (built at set-up over the
// reel builder's reel view and the runner on "freeSpinsAnimation") and a FreeSpinPopupPresenter
// on its freeSpinsPopup object; the end-of-spin animations and the pop-up openings are forwarded
// to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"
#include "freespins/FreeSpinPopupPresenter.hpp"
#include "freespins/FreeSpinsGameAnimations.hpp"
#include "rt/AnimationCurve.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Material.hpp"
#include "rt/ui/Sprite.hpp"
#include "slothub/SlotType.hpp"
#include "slothub/HandleSlotDataModel.hpp"

class ReelsGenerationHelper;
class HandleSlotData;

class SlotMainBase : public rt::Component {
public:
    using SpinView = std::vector<std::vector<std::int64_t>>;
    using Callback = std::function<void()>;

    explicit SlotMainBase(SlotType::Name type);
    ~SlotMainBase() override;

    // ---- fields (scene data where the scene sets them) ----
    std::int32_t rows = 3;
    std::int32_t reels = 5;
    std::vector<rt::ObjectId> listOfReels;
    std::unique_ptr<SlotFunc::CasinoFunc> casinoFunc;
    std::int32_t numberOfFakeSymbolsToLoad = 0;
    float singleSymbolWidth = 5.43f;
    float singleSymbolHeight = 4.9f;
    float singleSymbolScale = 0.4840544f;
    std::int32_t lastFreeSpinsNumber = -1;
    std::int32_t currentSlotType = -1;
    float delayBetweenReels = 0.25f;
    SlotFunc::models::GameSettings gameSettings;
    std::vector<std::shared_ptr<rt::Material>> symbolMaterials;
    SymbolImages symbolImages;
    SymbolImages symbolFreeImages;
    float speed = 0.0f;
    ReelsGenerationHelper* reelsGenerationHelper = nullptr;  // on "MainCamera", same scene
    rt::ObjectId lineHolderPref;
    rt::Sprite lineCubeAsset;
    rt::AnimationCurve scatterTriggerCurve;
    rt::ObjectId freeSpinsAnimationWrapper;
    rt::ObjectId freeSpinsAnimationParticleTemplate;
    std::shared_ptr<rt::Material> freeSpinsAnimationSpecialSymbolMaterial;
    std::vector<std::string> loadedScenes;
    bool areGameScenesLoaded = false;
    rt::ObjectId reelsTriggerAnimationTemplate;
    rt::ObjectId JDCFreeSpinsAnimationWrapper;
    rt::ObjectId freeSpinsPopup;
    std::shared_ptr<rt::Material> spritesDefaultTexture;
    // Scene data of the generated art: the colours of the game's symbol tiles. When the scene
    // gives no symbol images, set-up paints one tile per symbol of the game's sheets.
    std::vector<rt::Color> symbolPalette;
    // The slot screen's background and this game's reel frame: set-up gives them the title's
    // pictures (art/Style.hpp).
    rt::ObjectId slotBackground;
    rt::ObjectId reelsFrame;
    // The text of the free-spin pop-up last opened (as the pop-up shows it).
    std::string lastPopUpText;

    SlotType::Name type() const { return type_; }
    bool isFreeSpinGame() const;

    void setupGame();
    void OnSceneLoad(const std::string& name);
    void OnSlotDataChange();
    void OnLoadedDataContinueFreeSpins(std::int32_t freeSpinsLeft);
    void OnFreeSpinsTriggered(const SymbolImages& symbolImagesLoad);
    void OnExtraFreeSpinsTriggered();
    void OnLastFreeSpin(HandleSlotData& handleSlotData);

    // End-of-spin animations, reached by the reel builder through the controller's object name.
    // Each hands the rest of the spin end to `callback`, which always runs exactly once (at once
    // when there is nothing to animate or the game is not set up).
    void freeSpinsAnimationSprite(const SpinView& spinView, const Callback& callback, std::int64_t value);
    void expandWildOnCatch(const SpinView& spinView, const Callback& callback, const SlotFunc::SpinData& spinData);

    // Null until the game is set up (animations) or started (presenter).
    FreeSpinsGameAnimations* freeSpinsAnimations() { return animations_ ? &*animations_ : nullptr; }
    FreeSpinPopupPresenter* freeSpinPopupPresenter() { return presenter_ ? &*presenter_ : nullptr; }

protected:
    void start() override;
    void update(float dt) override;
    void onDestroy() override;

private:
    void rememberPopUpText();
    void generateSymbolArt();
    // The title's background and reel frame onto the slot screen's objects.
    void showTitlePictures();
    void setupFreeSpinAnimations();
    FreeSpinsGame freeSpinsGame() const { return type_; }

    SlotType::Name type_;
    std::optional<FreeSpinsGameAnimations> animations_;
    std::optional<FreeSpinPopupPresenter> presenter_;
    rt::Connection slotDataChange_;
    rt::ConnectionBag connections_;  // last: released first
};

// One class per game; the type is all that differs in code.
template <SlotType::Name T>
class SlotMain : public SlotMainBase {
public:
    SlotMain() : SlotMainBase(T) {}
};

using SlotJadeCodexMain = SlotMain<SlotType::Name::JadeCodex>;
using SlotFlintSprayMain = SlotMain<SlotType::Name::FlintSpray>;
using SlotZenithFlameMain = SlotMain<SlotType::Name::ZenithFlame>;
using SlotMageLedgerMain = SlotMain<SlotType::Name::MageLedger>;
using SlotDuneDawnMain = SlotMain<SlotType::Name::DuneDawn>;
using SlotRangerPlayMain = SlotMain<SlotType::Name::RangerPlay>;
using SlotOmnipathFruitsMain = SlotMain<SlotType::Name::OmnipathFruits>;
using SlotOmnipathFruitsGlassMain = SlotMain<SlotType::Name::OmnipathFruitsTwo>;
using SlotSunGazeMain = SlotMain<SlotType::Name::SunGaze>;
using SlotSunGazeTwoMain = SlotMain<SlotType::Name::SunGazeTwo>;
using SlotCinderline20Main = SlotMain<SlotType::Name::Cinderline20>;
using SlotCinderlineTallreach20Main = SlotMain<SlotType::Name::CinderlineTallreach20>;
using SlotTwinEdge20Main = SlotMain<SlotType::Name::TwinEdge20>;
using SlotCinderlineTallreach20TridentMain = SlotMain<SlotType::Name::CinderlineTallreachTrident20>;
using SlotCinderlineRunestones20Main = SlotMain<SlotType::Name::Cinderline20Runestones>;
using SlotTwinEdgeAntler20Main = SlotMain<SlotType::Name::TwinEdgeAntler20>;
using SlotZenithFlame27Main = SlotMain<SlotType::Name::ZenithFlame27>;
using SlotZenithFlame27_2Main = SlotMain<SlotType::Name::ZenithFlame27_2>;

// A new controller of the game on `go`, with its creation defaults.
SlotMainBase& addSlotController(rt::GameObject& go, SlotType::Name type);
