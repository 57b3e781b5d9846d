/*
 * Builds one scene that serves every game in the slot catalogue: three reel holders of different
 * shape, and one game object per catalogue entry wired to one of them. buildSlotScene makes the
 * shared material, the templates and the sounds first, then the holders, and the games last,
 * because the games store ids that the earlier steps returned. Games with the same holder share
 * its reels, frame and free-spin objects. Holders and games are all left switched off, and
 * LoadSlot receives their ids. Row counts and cell positions come from slotlayout, so masks, backs
 * and wrap lines rest on one grid.
 */
#include <array>
#include <string>

#include "art/Style.hpp"
#include "freespins/FreeSpinsAnimationControllerWrapperComponent.hpp"
#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "freespins/FreeSpinsSceneContent.hpp"
#include "rt/GameObject.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"
#include "rt/ui/SortingLayers.hpp"
#include "rt/ui/UI.hpp"
#include "slot/LineEffects.hpp"
#include "slot/LoadSlot.hpp"
#include "slot/ReelComponent.hpp"
#include "slot/ReelsWrapperComponent.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SlotMain.hpp"
#include "slot/SymbolLayout.hpp"
#include "slot/scenes/SlotScenes.hpp"
#include "slothub/HandleSlotData.hpp"
#include "sound/ReelSpinSound.hpp"

namespace {

using N = SlotType::Name;
using C = rt::Color;

// Tile colours of each game's symbols, in symbol order (repeated when a game has more symbols).
std::vector<C> paletteOf(N game) {
    // There is no default case: a game without a case of its own drops out of the switch and gets
    // the empty palette below.
    switch (game) {
        case N::JadeCodex: return {C::rgba8(26, 140, 96), C::rgba8(196, 48, 58), C::rgba8(90, 70, 160), C::rgba8(214, 168, 40), C::rgba8(230, 120, 150)};
        case N::FlintSpray: return {C::rgba8(120, 86, 60), C::rgba8(220, 110, 30), C::rgba8(70, 130, 180), C::rgba8(150, 150, 150)};
        case N::ZenithFlame: return {C::rgba8(230, 80, 20), C::rgba8(250, 190, 40), C::rgba8(170, 30, 30), C::rgba8(255, 140, 90)};
        case N::MageLedger: return {C::rgba8(70, 40, 130), C::rgba8(40, 90, 170), C::rgba8(180, 150, 60), C::rgba8(120, 60, 160)};
        case N::DuneDawn: return {C::rgba8(210, 160, 90), C::rgba8(180, 100, 50), C::rgba8(240, 200, 120), C::rgba8(100, 70, 40)};
        case N::RangerPlay: return {C::rgba8(50, 110, 50), C::rgba8(130, 90, 40), C::rgba8(80, 150, 80), C::rgba8(190, 170, 80)};
        case N::OmnipathFruits: return {C::rgba8(220, 40, 60), C::rgba8(250, 170, 30), C::rgba8(120, 190, 40), C::rgba8(140, 60, 150), C::rgba8(250, 220, 60)};
        case N::OmnipathFruitsTwo: return {C::rgba8(90, 190, 210), C::rgba8(230, 80, 120), C::rgba8(160, 220, 90), C::rgba8(250, 200, 80)};
        case N::SunGaze: return {C::rgba8(240, 180, 30), C::rgba8(200, 90, 30), C::rgba8(60, 120, 190), C::rgba8(230, 220, 160)};
        case N::SunGazeTwo: return {C::rgba8(250, 150, 50), C::rgba8(160, 60, 120), C::rgba8(60, 160, 170), C::rgba8(240, 230, 180)};
        case N::Cinderline20: return {C::rgba8(40, 150, 70), C::rgba8(200, 170, 60), C::rgba8(150, 60, 40), C::rgba8(60, 100, 160)};
        case N::CinderlineTallreach20: return {C::rgba8(30, 120, 110), C::rgba8(190, 140, 50), C::rgba8(120, 50, 90), C::rgba8(80, 140, 60)};
        case N::TwinEdge20: return {C::rgba8(120, 120, 140), C::rgba8(170, 40, 40), C::rgba8(60, 80, 140), C::rgba8(200, 180, 120)};
        case N::CinderlineTallreachTrident20: return {C::rgba8(20, 90, 150), C::rgba8(60, 170, 190), C::rgba8(200, 170, 60), C::rgba8(100, 60, 130)};
        case N::Cinderline20Runestones: return {C::rgba8(90, 90, 100), C::rgba8(60, 140, 200), C::rgba8(150, 110, 60), C::rgba8(60, 150, 90)};
        case N::TwinEdgeAntler20: return {C::rgba8(110, 80, 50), C::rgba8(60, 120, 60), C::rgba8(170, 60, 50), C::rgba8(210, 190, 140)};
        case N::ZenithFlame27: return {C::rgba8(250, 100, 30), C::rgba8(200, 40, 90), C::rgba8(250, 210, 60), C::rgba8(140, 30, 30)};
        case N::ZenithFlame27_2: return {C::rgba8(120, 60, 200), C::rgba8(240, 120, 40), C::rgba8(60, 170, 220), C::rgba8(230, 60, 60)};
    }
    return {};
}

// Measures of one holder. Spacing runs from reel centre to reel centre, so the gap between two
// reels is spacing minus cellWidth: 158 - 150 = 8 units on the 3x5 holder.
struct HolderGeometry {
    ReelHolder holder;
    SlotType::Name layoutGame;  // whose row rule the reels follow (the pyramid's)
    std::int32_t rows;
    std::int32_t reels;
    float cellWidth;
    float cellHeight;
    float spacing;
};

// Entries must stay in the order of ReelHolder's values, because buildSlotScene uses such a value
// as an index into this table and into the holders built from it.
constexpr std::array<HolderGeometry, 3> kHolders{{
    {ReelHolder::Reels3x5, N::JadeCodex, 3, 5, 150, 140, 158},
    {ReelHolder::Reels3x3, N::ZenithFlame, 3, 3, 170, 150, 180},
    {ReelHolder::Reels5x5Pyramid, N::SunGaze, 5, 5, 140, 104, 148},
}};

// Ids of what buildHolder made, kept so that buildSlotScene can copy them into each controller
// that uses the holder. The reels are in index order, left to right.
struct BuiltHolder {
    rt::ObjectId root;
    std::vector<rt::ObjectId> reels;
    rt::ObjectId freeSpinsWrapper;
    rt::ObjectId freeSpinsAnimation;
    rt::ObjectId frame;
};

// The curve peaks at 1.06 at time 0.6 and ends at exactly 1.0, so a symbol driven by it finishes
// on its rest position and not beside it.
rt::AnimationCurve settleCurve() {
    // Overshoot the rest position a little, then settle back.
    return rt::AnimationCurve{{0.0f, 0.0f, 0.0f, 2.6f}, {0.6f, 1.06f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

// Eases from 1 at time 0 down to 0.3 at time 1. Each call returns a new curve, so the reels
// wrapper and every controller hold their own and can be tuned apart.
rt::AnimationCurve anticipationCurve() { return rt::AnimationCurve::easeInOut(0.0f, 1.0f, 1.0f, 0.3f); }

// Builds one holder under a single root: frame, reels wrapper with its mask and overlays, line
// columns and free-spin containers. Reels are made in a first loop and get their clip masks in a
// second one, which finds them again through the stored ids.
BuiltHolder buildHolder(rt::Scene& scene, const HolderGeometry& g, const std::shared_ptr<rt::Material>& defaultSprite) {
    rt::World& w = scene.world();
    BuiltHolder out;
    rt::GameObject& root = scene.createObject(std::string(reelHolderName(g.holder)));
    out.root = root.id();
    // The window spans whole spacings, not just the cells: the 3x5 holder gives 5 * 158 = 790 wide
    // and 3 * 140 = 420 high.
    const float windowHeight = static_cast<float>(g.rows) * g.cellHeight;
    const float windowWidth = static_cast<float>(g.reels) * g.spacing;
    // Centres the row of reels on x = 0. With five reels 158 apart, reel 0 sits at (0 - 2) * 158 =
    // -316, reel 2 at 0 and reel 4 at 316.
    const auto reelX = [&](std::int32_t i) { return (static_cast<float>(i) - static_cast<float>(g.reels - 1) / 2.0f) * g.spacing; };

    // The frame around the reel window; each game gives it its title's picture when it is set up.
    const float frameMargin = art::kReelFrameMargin;
    rt::GameObject& frame = w.createObject("ReelsFrame", &root);
    out.frame = frame.id();
    frame.setLocalPosition({0, 0, 2});
    frame.addComponent<rt::RectTransform>(rt::Vec2{windowWidth + 2 * frameMargin, windowHeight + 2 * frameMargin});
    auto& frameSprite = frame.addComponent<rt::SpriteRenderer>(rt::Sprite::panel("reelsFrame", C::rgba8(40, 24, 60)));
    frameSprite.setSize({windowWidth + 2 * frameMargin, windowHeight + 2 * frameMargin});
    frameSprite.setSortingLayerName("Slot");
    // Sorting orders within the Slot layer decide what covers what: frame -10, reel backs -5, reel
    // shades 15, dimming 20, shining border 21. A new element has to be fitted into this sequence.
    frameSprite.setSortingOrder(-10);

    rt::GameObject& wrapperObject = w.createObject("ReelsWrapper", &root);
    auto& wrapper = wrapperObject.addComponent<ReelsWrapperComponent>();
    wrapper.rows = g.rows;
    wrapper.reels = g.reels;
    wrapper.scatterTriggerCurve = anticipationCurve();
    wrapper.defaultSprite = defaultSprite;

    rt::GameObject& mask = w.createObject("ReelsMask", &wrapperObject);
    mask.addComponent<rt::RectTransform>(rt::Vec2{windowWidth, windowHeight});
    // The mask clips its children to the window without drawing a picture of its own. The reels
    // are created under it, which makes it their parent object.
    mask.addComponent<rt::Mask>().setShowMaskGraphic(false);

    // The overlays hang beside the mask, not under it, so the shining border, 8 units larger than
    // its reel each way, is not cut off at the window's edge.
    rt::GameObject& overlays = w.createObject("ReelsTriggerAnimation", &wrapperObject);
    wrapper.reelsTriggerAnimationObject = overlays.id();

    rt::GameObject& lines = w.createObject("linesWrapperEffects", &root);
    auto& lineWrapper = lines.addComponent<LineWrapperComponent>();
    lineWrapper.reels = g.reels;
    lineWrapper.rows = g.rows;
    // The end-of-spin animations of the free games (an expanding symbol grows over its reel) stay
    // inside the reel window, as the reels do.
    rt::GameObject& freeSpinsClip = w.createObject("freeSpinsAnimationMask", &root);
    freeSpinsClip.addComponent<rt::RectTransform>(rt::Vec2{windowWidth, windowHeight});
    freeSpinsClip.addComponent<rt::Mask>().setShowMaskGraphic(false);
    rt::GameObject& freeSpins = w.createObject("freeSpinsAnimation", &freeSpinsClip);
    freeSpins.addComponent<FreeSpinsAnimationControllerWrapperComponent>();
    out.freeSpinsAnimation = freeSpins.id();
    rt::GameObject& freeWrapper = w.createObject("freeSpinsAnimationWrapper", &root);
    freeWrapper.addComponent<FreeSpinsAnimationWrapperComponent>();
    out.freeSpinsWrapper = freeWrapper.id();

    for (std::int32_t i = 0; i < g.reels; ++i) {
        // The 3x5 and 3x3 holders get the same row count on every reel. The pyramid gets 3, 4, 5,
        // 4, 3, which with cells 104 high makes reels of 312, 416, 520, 416 and 312 units.
        const std::int32_t reelRows = slotlayout::rowsOfReel(g.layoutGame, g.rows, i);
        const float reelHeight = static_cast<float>(reelRows) * g.cellHeight;
        const float x = reelX(i);
        // A reel of an even row count is centred half a cell lower (its cells sit at -1.5h .. 1.5h).
        const float centre = (slotlayout::cellY(0, reelRows, g.cellHeight) + slotlayout::cellY(reelRows - 1, reelRows, g.cellHeight)) / 2.0f;

        rt::GameObject& reel = w.createObject("Reel" + std::to_string(i), &mask);
        reel.setLocalPosition({x, 0, 0});
        auto& rc = reel.addComponent<ReelComponent>();
        // The wrap line follows each reel's own row count. Three rows of 140 have their lowest
        // cell at -140 and wrap at -280; the pyramid's four-row reels have it at -156 and wrap at
        // -260.
        rc.endPointOfSymbol = slotlayout::endPointOfSymbol(reelRows, g.cellHeight);
        rc.reelSpeedDefault = rc.reelSpeed = 2000.0f;
        // Each reel clips to its own rows (the pyramid's outer reels are shorter).
        rt::GameObject& reelBack = w.createObject("ReelBack" + std::to_string(i), &frame);
        // This sets the world position, since the frame itself is already at z = 2: the same
        // numbers as a local position would put the back at z = 4.
        reelBack.setPosition({x, centre, 2});
        auto& back = reelBack.addComponent<rt::SpriteRenderer>(
            art::stylePicture("reel-back", rt::Sprite::rect("reelBack", C::rgba8(248, 244, 232))));
        back.setSize({g.cellWidth, reelHeight});
        back.setSortingLayerName("Slot");
        back.setSortingOrder(-5);
        // The reel's curve: its top and bottom rows shaded over the symbols.
        rt::GameObject& reelShade = w.createObject("ReelShade" + std::to_string(i), &frame);
        reelShade.setPosition({x, centre, 2});
        auto& shade = reelShade.addComponent<rt::SpriteRenderer>(
            art::stylePicture("reel-shade", rt::Sprite::rect("reelShade", C(0, 0, 0, 0))));
        shade.setSize({g.cellWidth, reelHeight});
        shade.setSortingLayerName("Slot");
        shade.setSortingOrder(15);
        // The position in this list is the reel index: the mask loop below derives the row count
        // from it, and the controllers receive the list as listOfReels.
        out.reels.push_back(reel.id());

        rt::GameObject& overlay = w.createObject("ReelOverlay" + std::to_string(i), &overlays);
        overlay.setPosition({x, centre, 0});
        auto& dim = overlay.addComponent<rt::SpriteRenderer>(rt::Sprite::rect("reelDim", C::black()));
        dim.setSize({g.cellWidth, reelHeight});
        // The black overlay starts fully transparent, so it hides nothing until its alpha is
        // raised.
        dim.setColor(C(0, 0, 0, 0));
        dim.setSortingLayerName("Slot");
        dim.setSortingOrder(20);
        dim.setMaterial(defaultSprite);
        rt::GameObject& shiny = w.createObject("ReelsWrappTriggerAnimation", &overlay);
        shiny.addComponent<ReelsWrapperTriggerAnimationComponent>();
        shiny.addComponent<rt::Animator>().addState(ReelsWrapperTriggerAnimationComponent::kState, 1.0f, true);
        auto& border = shiny.addComponent<rt::SpriteRenderer>(rt::Sprite::panel("shinyBorder", C::rgba8(255, 220, 80, 200)));
        border.setSize({g.cellWidth + 8, reelHeight + 8});
        border.setSortingLayerName("Slot");
        border.setSortingOrder(21);
        rt::GameObject& sparks = w.createObject("shinyParticles", &shiny);
        rt::ParticleSettings ps;
        ps.loop = true;
        ps.rate = 30;
        ps.color = C::rgba8(255, 230, 120);
        ps.size = 6;
        sparks.addComponent<rt::ParticleSystem>(ps).setSortingLayerName("Slot");
        // Only the shining part is switched off; the dimming overlay above it stays active and is
        // invisible through its alpha alone.
        shiny.setActive(false);

        // Line columns and free-spin containers repeat the reel's x under their own parents, so an
        // effect placed in column i lines up with reel i without being a child of it.
        rt::GameObject& lineColumn = w.createObject("Lines" + std::to_string(i), &lines);
        lineColumn.setLocalPosition({x, 0, 0});
        rt::GameObject& container = w.createObject("FreeSpins" + std::to_string(i), &freeSpins);
        container.setLocalPosition({x, 0, 0});
        container.addComponent<rt::RectTransform>(rt::Vec2{g.cellWidth, reelHeight});
        (void)centre;
    }
    // Reels clip to the rows they show: a mask per reel inside the window mask.
    for (std::size_t i = 0; i < out.reels.size(); ++i) {
        rt::GameObject* reel = w.getEvenIfDestroyed(out.reels[i]);
        // The row count is worked out again because the first loop kept only the ids; both loops
        // have to use the same rule, or a mask would not fit its reel's back.
        const std::int32_t reelRows = slotlayout::rowsOfReel(g.layoutGame, g.rows, static_cast<std::int32_t>(i));
        const float centre = (slotlayout::cellY(0, reelRows, g.cellHeight) + slotlayout::cellY(reelRows - 1, reelRows, g.cellHeight)) / 2.0f;
        rt::GameObject& clip = *reel;
        // The pivot moves the rectangle so that its middle lies on the middle of the cells, while
        // the reel object stays at y = 0. For four rows of 104 the cells run from -156 to 156, the
        // centre is 0, and the pivot stays at 0.5 with a height of 416.
        clip.addComponent<rt::RectTransform>(rt::Vec2{g.cellWidth, static_cast<float>(reelRows) * g.cellHeight},
                                             rt::Vec2{0.5f, 0.5f - centre / (static_cast<float>(reelRows) * g.cellHeight)});
        clip.addComponent<rt::Mask>().setShowMaskGraphic(false);
    }
    // Switched off last, once everything below it exists. The children keep their own active
    // flags, so switching the root on later shows them as they were set up here.
    root.setActive(false);
    return out;
}

// Builds the marker that all controllers receive as lineHolderPref. It measures 155 by 145, 5
// units more each way than a 150 by 140 cell of the 3x5 holder, so it frames such a cell.
rt::ObjectId buildLineHolderTemplate(rt::Scene& scene, rt::GameObject& templates) {
    rt::World& w = scene.world();
    rt::GameObject& holder = w.createObject("lineHolder", &templates);
    holder.addComponent<rt::RectTransform>(rt::Vec2{155, 145});
    auto& marker = holder.addComponent<rt::SpriteRenderer>(rt::Sprite::panel("lineCube", C::rgba8(255, 215, 60, 170)));
    marker.setSize({155, 145});
    marker.setSortingLayerName("Slot");
    marker.setSortingOrder(15);
    marker.setMaskInteraction(rt::MaskInteraction::None);
    holder.addComponent<LineCubeComponent>();
    rt::GameObject& effect = w.createObject("line_effect", &holder);
    rt::ParticleSettings ps;
    ps.duration = 0.6f;
    ps.burst = 12;
    ps.rate = 10;
    ps.color = C::rgba8(255, 240, 150);
    ps.size = 7;
    effect.addComponent<rt::ParticleSystem>(ps).setSortingLayerName("Slot");
    return holder.id();
}

}  // namespace

void buildSlotScene(rt::Scene& scene) {
    rt::World& w = scene.world();
    // Reels above the background, the slot interface and the free-spin pop-ups above the reels.
    rt::SortingLayers::setOrder({"Default", "Slot", "UI"});
    // One material object serves all holders and controllers. Changing a parameter on it would
    // alter every reel overlay at once, so an effect needs a material of its own.
    auto defaultSprite = std::make_shared<rt::Material>("Sprites-Default");

    rt::GameObject& camera = scene.createObject("MainCamera");
    camera.addComponent<rt::Camera>();
    // The settle curve is stored on the camera's HandleSlotData, so there is one for the whole
    // scene, unlike the anticipation curve that each controller gets.
    camera.addComponent<HandleSlotData>().downCurve = settleCurve();

    rt::GameObject& background = scene.createObject("SlotBackground");
    background.setLocalPosition({0, 0, 5});
    auto& bg = background.addComponent<rt::SpriteRenderer>(rt::Sprite::rect("slotBackground", C::rgba8(24, 14, 40)));
    bg.setSize({1280, 720});
    // No layer name is set, which leaves the background in the default layer, the first in the
    // order given above; -100 also keeps it behind anything else in that layer.
    bg.setSortingOrder(-100);

    rt::GameObject& templates = scene.createObject("SlotTemplates");
    const rt::ObjectId lineHolder = buildLineHolderTemplate(scene, templates);
    // The expanding-symbol reveal; only the 3x5 games (JadeCodex, MageLedger) play it.
    const HolderGeometry& reveal = kHolders[static_cast<std::size_t>(ReelHolder::Reels3x5)];
    rt::GameObject& trigger = freespins::scene::buildReelsTriggerAnimationTemplate(
        templates, {reveal.cellWidth, reveal.cellHeight}, reveal.rows);
    // Inactive as a group, so the templates neither show nor update while their ids are handed to
    // the controllers.
    templates.setActive(false);

    rt::GameObject& audio = scene.createObject("SlotAudio");
    auto& slotAudio = audio.addComponent<SlotAudio>();
    audio.addComponent<sounds::ReelSpinSound>();
    // Makes one audio child and returns its id. The clip name is the object name with a prefix, so
    // "reelStop" plays "slot_reelStop"; renaming an object here also changes the clip it asks for.
    const auto sound = [&](const char* name) {
        rt::GameObject& o = w.createObject(name, &audio);
        o.addComponent<rt::AudioSource>(std::string("slot_") + name);
        return o.id();
    };
    slotAudio.reelStop = sound("reelStop");
    slotAudio.lineShow = sound("lineShow");
    slotAudio.freeSpinsSymbolPop = sound("freeSpinsSymbolPop");

    std::array<BuiltHolder, 3> holders;
    // Keeps the table's order, which the fixed indexes 0, 1 and 2 below rely on when they assign
    // the 3x5, 3x3 and pyramid roots.
    for (std::size_t i = 0; i < kHolders.size(); ++i) holders[i] = buildHolder(scene, kHolders[i], defaultSprite);

    rt::GameObject& loader = scene.createObject("LoadSlot");
    auto& loadSlot = loader.addComponent<LoadSlot>();
    loadSlot.reelsHolder3x5 = holders[0].root;
    loadSlot.reelsHolder3x3 = holders[1].root;
    loadSlot.reelsHolder5x5_pyramid = holders[2].root;

    for (const SlotCatalogEntry& e : slotCatalog()) {
        // A reference into the shared holders, not a set of objects per game: whatever one game
        // changes on its reels or frame is still there for the next game that uses the same
        // holder.
        const BuiltHolder& h = holders[static_cast<std::size_t>(e.holder)];
        rt::GameObject& game = scene.createObject(std::string(e.objectName));
        SlotMainBase& c = addSlotController(game, e.type);
        c.rows = e.sceneRows;
        c.reels = e.sceneReels;
        c.listOfReels = h.reels;
        c.numberOfFakeSymbolsToLoad = e.fakeSymbols;
        // The cell size comes from the catalogue, while masks, backs and wrap lines were measured
        // from kHolders. Nothing here carries a change from one to the other, so both have to be
        // edited together.
        c.singleSymbolWidth = e.cellWidth;
        c.singleSymbolHeight = e.cellHeight;
        c.singleSymbolScale = e.cellScale;
        c.speed = e.speed;
        c.lineHolderPref = lineHolder;
        c.scatterTriggerCurve = anticipationCurve();
        c.freeSpinsAnimationWrapper = h.freeSpinsWrapper;
        c.JDCFreeSpinsAnimationWrapper = h.freeSpinsAnimation;
        c.reelsTriggerAnimationTemplate = trigger.id();
        c.spritesDefaultTexture = defaultSprite;
        c.slotBackground = background.id();
        c.reelsFrame = h.frame;
        c.symbolPalette = paletteOf(e.type);
        // Each free-spin game carries its own pop-up, switched on with the game.
        const auto freeSpinsGame = e.type;
        // The pop-up is built as a child of the game object. Games without free spins leave the id
        // at its default.
        if (freespins::isFreeSpinGame(freeSpinsGame))
            c.freeSpinsPopup = freespins::scene::buildFreeSpinPopup(game, freeSpinsGame).id();
        // The slot in the list is the game's enum value, so the order of the catalogue does not
        // matter, but each type may appear only once or the later entry replaces the earlier.
        loadSlot.games[static_cast<std::size_t>(e.type)] = game.id();
        game.setActive(false);
    }
}

// Passes the builder function itself, not a finished scene; kSlotSceneName is the name it is
// registered under.
void registerSlotScenes(rt::SceneManager& scenes) { scenes.registerScene(std::string(kSlotSceneName), buildSlotScene); }
