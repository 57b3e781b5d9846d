/*
 * Brings one slot game to life: once the lobby level and slot UI scenes are both in, it creates
 * the engine from the game's title row, passes engine, sizes and pictures to the reel builder on
 * the camera, and then announces the engine. The builder borrows the engine through a raw pointer,
 * so that pointer is redirected or cleared before an engine is destroyed. During play the
 * controller mostly forwards, pop-up events to the presenter made in start and end-of-spin
 * animations to the object made in setupGame. Without the presenter a call is dropped; without the
 * animations the spin still finishes.
 */
#include "slot/SlotMain.hpp"

#include "art/ArtFiles.hpp"
#include "art/Style.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "freespins/FreeSpinsAnimationControllerWrapperComponent.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Text.hpp"
#include "sim/Titles.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SlotCatalog.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace {

using N = SlotType::Name;

// OnSceneLoad compares the announced names with these two, so they serve both as load requests and
// as the condition for set-up.
constexpr const char* kLevelScene = "CasinoLobbyLevel";
constexpr const char* kSlotUIScene = "SlotUI";

// Moves each channel 45% of the way to full brightness and keeps alpha: 0.2 becomes 0.2 + 0.8 *
// 0.45 = 0.56, while 1 stays 1.
rt::Color lighter(rt::Color c) { return {c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, c.a}; }

}  // namespace

// currentSlotType stays -1 until setupGame has an engine, whereas type_ is fixed from construction
// on.
SlotMainBase::SlotMainBase(SlotType::Name type) : currentSlotType(-1), type_(type) {
    // Creation defaults; the scene overwrites what it sets.
    if (SlotType::isSunGaze(type)) rows = 5;
    if (SlotType::isCinderline(type) || type == N::TwinEdge20 || type == N::TwinEdgeAntler20) {
        singleSymbolWidth = singleSymbolHeight = 150.0f;
        singleSymbolScale = 1.0f;
    }
    // These two games override the five reels of the field default; three reels and nine fake
    // symbols also match their catalog rows.
    if (type == N::ZenithFlame27 || type == N::ZenithFlame27_2) {
        reels = 3;
        numberOfFakeSymbolsToLoad = 9;
        singleSymbolWidth = singleSymbolHeight = 150.0f;
        singleSymbolScale = 1.0f;
        speed = 2000.0f;
    }
}

SlotMainBase::~SlotMainBase() = default;

// Read from the title row on each call, so it works before set-up, but it throws when the game has
// no row.
bool SlotMainBase::isFreeSpinGame() const { return titleInfo(type_).freeSpinGame; }

// The switch has no default, so a compiler can warn when a new game lacks its case. The return
// after it is reached only by a value outside the listed games.
SlotMainBase& addSlotController(rt::GameObject& go, SlotType::Name type) {
    switch (type) {
        case N::JadeCodex: return go.addComponent<SlotJadeCodexMain>();
        case N::FlintSpray: return go.addComponent<SlotFlintSprayMain>();
        case N::ZenithFlame: return go.addComponent<SlotZenithFlameMain>();
        case N::MageLedger: return go.addComponent<SlotMageLedgerMain>();
        case N::DuneDawn: return go.addComponent<SlotDuneDawnMain>();
        case N::RangerPlay: return go.addComponent<SlotRangerPlayMain>();
        case N::OmnipathFruits: return go.addComponent<SlotOmnipathFruitsMain>();
        case N::OmnipathFruitsTwo: return go.addComponent<SlotOmnipathFruitsGlassMain>();
        case N::SunGaze: return go.addComponent<SlotSunGazeMain>();
        case N::SunGazeTwo: return go.addComponent<SlotSunGazeTwoMain>();
        case N::Cinderline20: return go.addComponent<SlotCinderline20Main>();
        case N::CinderlineTallreach20: return go.addComponent<SlotCinderlineTallreach20Main>();
        case N::TwinEdge20: return go.addComponent<SlotTwinEdge20Main>();
        case N::CinderlineTallreachTrident20: return go.addComponent<SlotCinderlineTallreach20TridentMain>();
        case N::Cinderline20Runestones: return go.addComponent<SlotCinderlineRunestones20Main>();
        case N::TwinEdgeAntler20: return go.addComponent<SlotTwinEdgeAntler20Main>();
        case N::ZenithFlame27: return go.addComponent<SlotZenithFlame27Main>();
        case N::ZenithFlame27_2: return go.addComponent<SlotZenithFlame27_2Main>();
    }
    return go.addComponent<SlotJadeCodexMain>();
}

void SlotMainBase::start() {
    // The pop-up is scene data; without it, the game's own "freeSpinsPopup" below its object.
    if (!world().get(freeSpinsPopup))
        if (rt::GameObject* p = gameObject().findInChildren("freeSpinsPopup")) freeSpinsPopup = p->id();
    // The presenter is created before the scenes are requested, so pop-up events have a receiver
    // even while the engine does not exist yet.
    presenter_.emplace(freeSpinsGame(), world(), freeSpinsPopup);
    // Both are reset before the load requests, so that set-up waits for two fresh announcements.
    loadedScenes.clear();
    areGameScenesLoaded = false;
    world().scenes().loadScene(kLevelScene, rt::LoadSceneMode::Additive);
    world().scenes().loadScene(kSlotUIScene, rt::LoadSceneMode::Additive);
    connections_ += SlotUICallbacks::Slot_OnSceneLoad.set([this](const std::string& name) { OnSceneLoad(name); });
    // Other games never subscribe, so a restored free-spin count does not reach their presenter.
    if (isFreeSpinGame())
        connections_ += SlotUICallbacks::Slot_OnLoadedDataContinueFreeSpins.connect(
            [this](std::int32_t left) { OnLoadedDataContinueFreeSpins(left); });
}

void SlotMainBase::update(float) {}

// Connections go first, so no event can arrive while the members behind the handlers are being
// taken down. The animations work on the builder's reel view and are dropped before the builder
// loses its engine.
void SlotMainBase::onDestroy() {
    connections_.clear();
    slotDataChange_.reset();
    animations_.reset();
    presenter_.reset();
    // The builder's raw pointer is cleared before casinoFunc is reset below, otherwise it would
    // dangle. The search includes inactive objects, since the camera may already be switched off
    // while the scene closes.
    if (rt::GameObject* camera = world().findIncludingInactive("MainCamera"))
        if (auto* b = camera->getComponent<ReelsGenerationHelper>()) b->casinoFunc = nullptr;
    reelsGenerationHelper = nullptr;
    casinoFunc.reset();
}

// The two scenes may announce themselves in either order; the first call only records its name.
// The list is not cleared here, so a later announcement finds both names again and repeats the
// set-up.
void SlotMainBase::OnSceneLoad(const std::string& name) {
    loadedScenes.push_back(name);
    const auto has = [this](const char* scene) {
        for (const auto& s : loadedScenes)
            if (s == scene) return true;
        return false;
    };
    if (!has(kSlotUIScene) || !has(kLevelScene)) return;
    setupGame();
    // setupGame reports failure only through the log, so a first set-up that failed shows here as
    // a missing engine or builder.
    if (!casinoFunc || reelsGenerationHelper == nullptr) return;
    // Builds the window that builtWindow() hands to the free-symbol pictures below.
    reelsGenerationHelper->preLoadFirstVisibleSymbols();
    // A restored series of an expanding-symbol game: its chosen symbol shows the free-spin
    // picture from the start, as in the series' own free games (the window was built with the
    // ordinary pictures).
    if (animations_ && freespins::isExpandingSymbolGame(freeSpinsGame()) && casinoFunc->getNumberOfFreeGames() > 0)
        animations_->showFreeSymbolImages(reelsGenerationHelper->builtWindow(), casinoFunc->getJadeCodexGameSymbol());
    // A repeated set-up replaces the handler instead of adding a second one.
    if (isFreeSpinGame()) slotDataChange_ = SlotUICallbacks::Slot_OnSlotDataChange.connect([this] { OnSlotDataChange(); });
    // Announced last, when the window stands and the data handler is connected, so whatever a
    // listener triggers in response meets a complete game.
    SlotUICallbacks::SetOnPreloadData(*casinoFunc);
    areGameScenesLoaded = true;
}

// Creates the engine aside and swaps it in only after its sheets have loaded; every early return
// therefore leaves the previous engine and builder as they were.
void SlotMainBase::setupGame() {
    rt::GameObject* camera = world().find("MainCamera");
    if (camera == nullptr) {
        rt::logError("SlotMain: no \"MainCamera\"; the game is not set up");
        return;
    }
    const orv::sim::TitleInfo& title = titleInfo(type_);
    SlotFunc::models::CasinoSettings settings;
    orv::sim::applyTitle(settings, title);

    gameSettings = SlotFunc::models::GameSettings{};
    gameSettings.pNumberOfLines(title.lines);
    gameSettings.pNumberOfReels(reels);
    gameSettings.pNumberOfRows(rows);
    gameSettings.pScaterMultiplier(1);
    gameSettings.pMaxScattersOnScreen(5);
    gameSettings.pFreeGamesMultiplier(title.freeGamesMultiplier);
    // A title with no free spins leaves the setting at its own default instead of writing 0.
    if (title.freeSpins > 0) gameSettings.pNumberOfFreeSpins(title.freeSpins);

    auto engine = std::make_unique<SlotFunc::CasinoFunc>();
    engine->setLogSink([](const std::string& line) { rt::log(line); });
    // The folder must end in a slash, because the input file name is made by joining it directly
    // with the title's file name.
    const std::string folder = engine->getAssetsRoot() + "/GameSettings/";
    settings.pFolder(folder);
    settings.pFileName(std::string(title.fileName));
    settings.pInputFileName(folder + std::string(title.fileName));
    // A sheet that cannot be loaded ends in a log line instead of an exception passing through the
    // scene-load event. The new engine is still local here and is freed on return.
    try {
        engine->SetupGame(settings, false);
    } catch (const std::exception& e) {
        rt::logError("SlotMain: " + std::string(SlotType::toString(type_)) + " not set up: " + e.what());
        return;
    }

    // The builder still points at a previous engine until it is handed the new one below.
    std::unique_ptr<SlotFunc::CasinoFunc> previous = std::move(casinoFunc);
    casinoFunc = std::move(engine);
    // Scene pictures are used only if there is at least one per symbol. With 9 pictures for 10
    // symbols the whole set is drawn anew, since generateSymbolArt clears the lists first. It has
    // to run before the builder and the animations receive the lists.
    if (symbolImages.size() < casinoFunc->getSymbolNames().size()) generateSymbolArt();
    showTitlePictures();
    currentSlotType = SlotType::value(type_);

    // A repeated set-up finds the builder of the first one and refills it, so the camera keeps a
    // single builder.
    ReelsGenerationHelper* b = camera->getComponent<ReelsGenerationHelper>();
    if (b == nullptr) b = &ReelsGenerationHelper::Attach(*camera);
    reelsGenerationHelper = b;
    b->casinoFunc = casinoFunc.get();
    // Rows and reels are read back from the settings, so engine-side settings and builder cannot
    // differ in size.
    b->rows = gameSettings.pNumberOfRows();
    b->reels = gameSettings.pNumberOfReels();
    b->numberOfFakeSymbolsToLoad = numberOfFakeSymbolsToLoad;
    b->singleSymbolWidth = singleSymbolWidth;
    b->singleSymbolHeight = singleSymbolHeight;
    b->singleSymbolScale = singleSymbolScale;
    b->symbolImages = symbolImages;
    b->listOfReels = listOfReels;
    b->symbolFreeImages = symbolFreeImages;
    b->handleSlotData = camera->id();
    b->lineHolderPref = lineHolderPref;
    b->lineCubeAsset = lineCubeAsset;
    b->symbolMaterials = symbolMaterials;
    b->symbolMaterialsAnimated.clear();
    b->scatterTriggerCurve = scatterTriggerCurve;
    b->freeSpinsAnimationWrapper = freeSpinsAnimationWrapper;
    b->freeSpinsAnimationParticleTemplate = freeSpinsAnimationParticleTemplate;
    b->freeSpinsAnimationSpecialSymbolMaterial = freeSpinsAnimationSpecialSymbolMaterial;
    b->reelsTriggerAnimationTemplate = reelsTriggerAnimationTemplate;
    b->currentSlotType = type_;
    b->spritesDefaultTexture = spritesDefaultTexture;
    // Comes after all assignments above, so the builder starts from the complete set of values.
    // The animations follow because they need its reel view.
    b->setup();
    setupFreeSpinAnimations();
    // Released last, when the builder's pointer already leads to the new engine.
    previous.reset();
}

void SlotMainBase::setupFreeSpinAnimations() {
    // Cleared first, so a failure below leaves no animations bound to an old view; the end-of-spin
    // methods then take their direct path to the callback.
    animations_.reset();
    // The object linked by the scene wins; the name search is only the fallback.
    rt::GameObject* holder = world().get(JDCFreeSpinsAnimationWrapper);
    if (holder == nullptr) holder = world().find("freeSpinsAnimation");
    auto* runner = holder ? holder->getComponent<FreeSpinsAnimationControllerWrapperComponent>() : nullptr;
    if (runner == nullptr || reelsGenerationHelper == nullptr) {
        rt::logError("SlotMain: no free-spin animation runner on \"freeSpinsAnimation\"");
        return;
    }
    // The reel view reads the animation holders from the builder's object.
    reelsGenerationHelper->JDCFreeSpinsAnimationWrapper = holder->id();
    animations_.emplace(freeSpinsGame(), reelsGenerationHelper->reelView(), *runner);
    animations_->symbolImages = symbolImages;
    animations_->symbolFreeImages = symbolFreeImages;
    animations_->reelsTriggerAnimationTemplate = reelsTriggerAnimationTemplate;
}

// Needs the engine, whose resource folder names the game's art. An object or renderer that is
// absent is skipped, as the pictures are only decoration.
void SlotMainBase::showTitlePictures() {
    const std::string game = art::gameFolderName(casinoFunc->getResourceFolder());
    if (rt::GameObject* o = world().get(slotBackground))
        if (auto* r = o->getComponent<rt::SpriteRenderer>()) r->setSprite(art::background(game, r->sprite()));
    if (rt::GameObject* o = world().get(reelsFrame))
        if (auto* r = o->getComponent<rt::SpriteRenderer>()) r->setSprite(art::reelFrame(game, r->sprite()));
}

// Fills three parallel lists in which the position is the engine's symbol id, so their order must
// stay that of getSymbolNames(). A symbol's free picture and material are found under the same id.
void SlotMainBase::generateSymbolArt() {
    const auto& names = casinoFunc->getSymbolNames();
    static const rt::Color kFallback[] = {rt::Color::rgba8(70, 110, 200), rt::Color::rgba8(200, 80, 70),
                                          rt::Color::rgba8(60, 160, 90), rt::Color::rgba8(210, 170, 40)};
    // Each symbol's picture drawn by the build, its named tile when the picture is missing.
    const std::string game = art::gameFolderName(casinoFunc->getResourceFolder());
    symbolImages.clear();
    symbolFreeImages.clear();
    symbolMaterials.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto id = static_cast<std::int64_t>(i);
        std::string badge;
        // The scatter test comes second and wins if a symbol is in both sets.
        if (casinoFunc->WILD_INDICES.count(id)) badge = "WILD";
        if (casinoFunc->SCATTER_INDICES.count(id)) badge = "SCATTER";
        // Colours repeat when there are more symbols than entries: without a palette, symbol 5
        // takes fallback colour 5 % 4 = 1.
        const rt::Color c = symbolPalette.empty() ? kFallback[i % 4] : symbolPalette[i % symbolPalette.size()];
        symbolImages.push_back(
            art::movingPictureOr(art::symbolFile(game, names[i]), rt::Sprite::tile(names[i], c, names[i], badge)));
        // The free tile is a lighter version of the ordinary one; a wild or scatter keeps its
        // badge and only the others are marked FREE.
        symbolFreeImages.push_back(art::movingPictureOr(
            art::symbolFile(game, names[i], true),
            rt::Sprite::tile(names[i] + " (free)", lighter(c), names[i], badge.empty() ? "FREE" : badge)));
        symbolMaterials.push_back(std::make_shared<rt::Material>(names[i]));
    }
    // The SunGaze games draw their wild middle reel with entry 11, past their nine symbols: the
    // wild's tile, marked as the reel overlay (the entries between are never a symbol's).
    if (SlotType::isSunGaze(type_) && !casinoFunc->WILD_INDICES.empty()) {
        const auto wild = static_cast<std::size_t>(*casinoFunc->WILD_INDICES.begin());
        if (wild < symbolImages.size()) {
            // A copy, not a reference, because the list grows below and may move its elements.
            // From nine symbols it grows to twelve entries, so 9, 10 and 11 all hold the overlay.
            rt::Sprite overlay = symbolImages[wild];
            overlay.name += " (wild reel)";
            while (symbolImages.size() <= FreeSpinsGameAnimations::kSunGazeWildImage) symbolImages.push_back(overlay);
        }
    }
}

// ---- free-spin pop-ups ----

void SlotMainBase::rememberPopUpText() {
    // Runs after each forwarded pop-up event. If no pop-up is open the earlier text is kept, so
    // lastPopUpText outlives the pop-up it came from.
    rt::GameObject* o = world().get(freeSpinsPopup);
    auto* popup = o ? o->getComponent<FreeSpinPopupBase>() : nullptr;
    if (popup == nullptr || !popup->isOpen()) return;
    if (rt::GameObject* t = world().get(popup->popUpText))
        if (auto* label = t->getComponent<rt::Text>()) lastPopUpText = label->text();
}

void SlotMainBase::OnSlotDataChange() {
    HandleSlotData* h = HandleSlotData::find();
    if (h == nullptr || !presenter_) return;
    // The slot screen opens the pop-up while the presenter's event is raised.
    presenter_->OnSlotDataChange(*h);
    rememberPopUpText();
}

// The presenter exists from start to onDestroy; a call outside that span does nothing.
void SlotMainBase::OnFreeSpinsTriggered(const SymbolImages& symbolImagesLoad) {
    if (!presenter_) return;
    presenter_->OnFreeSpinsTriggered(symbolImagesLoad);
    rememberPopUpText();
}

void SlotMainBase::OnExtraFreeSpinsTriggered() {
    if (!presenter_) return;
    presenter_->OnExtraFreeSpinsTriggered();
    rememberPopUpText();
}

void SlotMainBase::OnLastFreeSpin(HandleSlotData& handleSlotData) {
    if (!presenter_) return;
    presenter_->OnLastFreeSpin(handleSlotData);
    rememberPopUpText();
}

void SlotMainBase::OnLoadedDataContinueFreeSpins(std::int32_t freeSpinsLeft) {
    if (!presenter_) return;
    presenter_->OnLoadedDataContinueFreeSpins(freeSpinsLeft);
    rememberPopUpText();
}

// ---- end-of-spin animations ----

void SlotMainBase::freeSpinsAnimationSprite(const SpinView& spinView, const Callback& callback, std::int64_t value) {
    // The rest of the spin end hangs on the callback, so it is called even without an animation;
    // otherwise the game would stay stuck in the spin.
    if (!animations_) {
        rt::logError("SlotMain: the free-spin animation is not set up; the spin ends without it");
        if (callback) callback();
        return;
    }
    animations_->freeSpinsAnimationSprite(spinView, callback, value);
}

void SlotMainBase::expandWildOnCatch(const SpinView& spinView, const Callback& callback,
                                     const SlotFunc::SpinData& spinData) {
    if (!animations_) {
        rt::logError("SlotMain: the wild animation is not set up; the spin ends without it");
        if (callback) callback();
        return;
    }
    animations_->expandWildOnCatch(spinView, callback, spinData);
}
