/*
 * Opens slot screens by slot id and checks what a game's controller sets up: its engine, its reels
 * and the objects switched on in the scene. Setup starts once both scenes have reported in; the
 * controller then configures the engine from the title's settings, has the reel builder fill the
 * reels and announces the engine through Slot_OnPreloadData. Later tests drive the controller
 * through the same static callbacks to check repeated reports and the free-spin pop-ups. The last
 * one renders a frame and measures what is visible.
 */
#include <gtest/gtest.h>

#include "SlotTestSupport.hpp"
#include "sim/Titles.hpp"
#include "slot/LoadSlot.hpp"
#include "slot/SymbolEffects.hpp"
#include "rt/ui/SpriteRenderer.hpp"

namespace {

using slottest::SlotScreen;

// Maps the flag name in the title table to the engine's member. An unknown name gives false, so a
// title whose flag is missing here fails the test instead of passing unnoticed.
bool flagOf(const SlotFunc::CasinoFunc& e, std::string_view flag) {
    const std::pair<std::string_view, bool> flags[] = {
        {"jadeCodex", e.jadeCodex}, {"flintSpray", e.flintSpray}, {"zenithFlame", e.zenithFlame},
        {"mageLedger", e.mageLedger}, {"duneDawn", e.duneDawn}, {"rangerPlay", e.rangerPlay},
        {"omnipathFruits", e.omnipathFruits}, {"omnipathFruitsTwo", e.omnipathFruitsTwo}, {"sunGaze", e.sunGaze},
        {"sunGazeTwo", e.sunGazeTwo}, {"cinderline", e.cinderline}, {"cinderlineTallreach", e.cinderlineTallreach},
        {"rangerPlay27", e.rangerPlay27}, {"TwinEdgeScatterGame", e.TwinEdgeScatterGame},
        {"TwinEdgeScatterGameAntler", e.TwinEdgeScatterGameAntler},
        {"cinderlineTallreachTrident", e.cinderlineTallreachTrident}, {"cinderlineRunestones", e.cinderlineRunestones},
        {"zenithFlame27", e.zenithFlame27}};
    for (const auto& [name, on] : flags)
        if (name == flag) return on;
    return false;
}

// Every game, opened by its slot id, switches on its holder and object only, sets its engine up
// from its own sheets, builds its reels and hands the engine to the slot screen.
TEST(SlotControllers, EachGameSetsUpItsEngineFromItsSheets) {
    for (const SlotCatalogEntry& entry : slotCatalog()) {
        SCOPED_TRACE(std::string(SlotType::toString(entry.type)));
        SlotScreen s;
        int preloads = 0;
        SlotFunc::CasinoFunc* handed = nullptr;
        // Connected before the screen opens, because the announcement is made while it opens and
        // would otherwise be missed.
        auto c = SlotUICallbacks::Slot_OnPreloadData.connect([&](SlotFunc::CasinoFunc& e) {
            ++preloads;
            handed = &e;
        });
        ASSERT_TRUE(s.open(entry.slotId));
        SlotMainBase& controller = *s.controller();
        EXPECT_EQ(controller.type(), entry.type);
        EXPECT_EQ(controller.currentSlotType, SlotType::value(entry.type));
        // Fatal, because the next line dereferences the engine.
        ASSERT_TRUE(controller.casinoFunc && controller.casinoFunc->isSetUp());
        const SlotFunc::CasinoFunc& e = *controller.casinoFunc;
        const orv::sim::TitleInfo& t = titleInfo(entry.type);
        EXPECT_TRUE(flagOf(e, t.flag)) << t.flag;
        EXPECT_EQ(e.getGameSettings().gameName, t.gameName);
        EXPECT_EQ(e.getGameSettings().fileName, t.fileName);
        const std::string folder = e.getGameSettings().folder;
        // 14 is the length of "/GameSettings/". The trailing slash matters because the file name
        // is appended directly to the folder in the next check.
        EXPECT_EQ(folder.substr(folder.size() - 14), "/GameSettings/");
        EXPECT_EQ(e.getGameSettings().inputFileName, folder + std::string(t.fileName));
        EXPECT_EQ(e.freeOff, t.freeOff);
        EXPECT_EQ(e.allLines, t.allLines);
        EXPECT_EQ(e.reelsAreNotPerfect, t.reelsAreNotPerfect);
        EXPECT_EQ(controller.gameSettings.numberOfLines, t.lines);
        EXPECT_EQ(controller.gameSettings.freeGamesMultiplier, t.freeGamesMultiplier);
        EXPECT_EQ(controller.gameSettings.numberOfFreeSpins, t.freeSpins);
        EXPECT_EQ(controller.gameSettings.maxScattersOnScreen, 5);
        EXPECT_EQ(preloads, 1);
        // The slot screen must receive the controller's own engine, not a second one, or its state
        // would drift from what the reels show.
        EXPECT_EQ(handed, controller.casinoFunc.get());

        // The window of the scene matches the game's sheets.
        ReelsGenerationHelper& b = *s.builder();
        EXPECT_EQ(b.casinoFunc, controller.casinoFunc.get());
        EXPECT_EQ(b.currentSlotType, entry.type);
        EXPECT_EQ(b.reels, e.numberOfReels);
        EXPECT_EQ(b.rows, e.numberOfRows);
        ASSERT_EQ(b.listOfReels.size(), static_cast<std::size_t>(b.reels));
        for (std::size_t r = 0; r < s.reelCount(); ++r) {
            rt::GameObject* reel = s.reel(r);
            // Each reel holds its visible rows plus the extra symbols that scroll in from outside
            // the window.
            ASSERT_EQ(reel->childCount(), static_cast<std::size_t>(b.rows + b.numberOfFakeSymbolsToLoad));
            for (rt::GameObject* symbol : reel->children()) {
                const rt::SpriteRenderer* image = ShaderAnimationControl::imageRenderer(*symbol);
                ASSERT_NE(image, nullptr);
                // Each picture must carry a symbol name known to this engine, which would fail if
                // the reels were filled from another game's sheets.
                EXPECT_NE(std::find(e.getSymbolNames().begin(), e.getSymbolNames().end(), image->sprite().name),
                          e.getSymbolNames().end())
                    << image->sprite().name;
            }
        }
        // Only the chosen game and its holder are on.
        for (const SlotCatalogEntry& other : slotCatalog()) {
            // The games not chosen are switched off, so a plain lookup would not do here.
            rt::GameObject* o = s.engine.world().findIncludingInactive(other.objectName);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->activeSelf(), other.type == entry.type) << other.objectName;
        }
        for (ReelHolder h : {ReelHolder::Reels3x5, ReelHolder::Reels3x3, ReelHolder::Reels5x5Pyramid})
            EXPECT_EQ(s.engine.world().findIncludingInactive(reelHolderName(h))->activeSelf(), h == entry.holder);
    }
}

TEST(SlotControllers, SlotIdWithoutAGameSwitchesNothingOn) {
    SlotScreen s;
    EXPECT_FALSE(s.open(13));
    s.engine.runFrames(10);
    // The reel builder is added to the camera only when a game is set up, so its absence shows
    // that no setup took place.
    EXPECT_EQ(s.engine.world().find("MainCamera")->getComponent<ReelsGenerationHelper>(), nullptr);
    for (const SlotCatalogEntry& e : slotCatalog())
        EXPECT_FALSE(s.engine.world().findIncludingInactive(e.objectName)->activeSelf());
}

// One scene report twice does not set the game up; once both are in, every further report does.
TEST(SlotControllers, SceneReportsSetTheGameUpOnlyWithBothScenes) {
    SlotScreen s;
    ASSERT_TRUE(s.open(3));
    SlotMainBase& c = *s.controller();
    int preloads = 0;
    auto p = SlotUICallbacks::Slot_OnPreloadData.connect([&](SlotFunc::CasinoFunc&) { ++preloads; });
    // Opening the screen has already recorded both scenes; clearing the record returns the
    // controller to waiting for them.
    c.loadedScenes.clear();
    SlotUICallbacks::SetOnPreloadData("SlotUI");
    SlotUICallbacks::SetOnPreloadData("SlotUI");
    // The same scene reported twice counts once, so the controller is still waiting for the other.
    EXPECT_EQ(preloads, 0);
    SlotUICallbacks::SetOnPreloadData("CasinoLobbyLevel");
    EXPECT_EQ(preloads, 1);
    SlotUICallbacks::SetOnPreloadData("SlotUI");
    // The record is kept after a setup, so one more report is enough to run it again.
    EXPECT_EQ(preloads, 2);
    // Still one reel builder, one build of symbols, one handler per hub slot.
    s.engine.runFrames(2);
    EXPECT_EQ(s.engine.world().find("MainCamera")->getComponents<ReelsGenerationHelper>().size(), 1u);
    // A repeated setup must replace or keep the symbols; appending them would double the number of
    // children.
    EXPECT_EQ(s.reel(0)->childCount(), static_cast<std::size_t>(s.builder()->rows + s.builder()->numberOfFakeSymbolsToLoad));
    EXPECT_EQ(SlotUICallbacks::Slot_OnSpinBeforeApiRequest.listenerCount(), 2u);  // the reel builder, the reels' sound
}

// The free-spin pop-ups follow the slot data model once the last reel has ended.
TEST(SlotControllers, SlotDataChangeShowsTheFreeSpinPopUps) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    SlotMainBase& c = *s.controller();
    HandleSlotData& data = *s.builder()->slotData();
    // The slot screen invokes whatever callback it is handed.
    auto a = SlotUICallbacks::Slot_OnFreeSpinsTriggered.connect(
        [](const SlotUICallbacks::OnFreeSpinsTriggeredCallback& cb, const SymbolImages& images) { cb(images); });
    // Like the handler above, this passes control straight back, so the pop-up text is set before
    // the announcing call returns.
    auto b = SlotUICallbacks::Slot_OnExtraFreeSpinsTriggered.connect(
        [](const SlotUICallbacks::OnExtraFreeSpinsTriggeredCallback& cb) { cb(); });
    auto l = SlotUICallbacks::Slot_OnLastFreeSpin.connect(
        [](const SlotUICallbacks::OnLastFreeSpinCallback& cb, HandleSlotData& d) { cb(d); });

    struct Case {
        bool ended, free, extra, last;
        std::string text;
    };
    // The rows show the order of precedence. Nothing appears until the last reel has ended; then
    // new free spins win over extra ones, and extra ones over the closing summary. The second row
    // sets all three flags and still gives only "10 Free Spins".
    const Case cases[] = {
        {false, true, false, false, ""},
        {true, true, true, true, "10 Free Spins"},
        {true, false, true, true, "10 Extra free spins"},
        {true, false, false, true, "You have won : 1,234,567"},
    };
    for (const Case& k : cases) {
        // Cleared for each case, so a text left by the previous one cannot pass for a new pop-up.
        c.lastPopUpText.clear();
        data.resetSlotData();
        // The reference is taken only after the reset, so it refers to the model that the
        // controller will read.
        auto& m = *data.slotDataModel;
        m.lastReelAnimationEnded = k.ended;
        m.showFreeSpinsDialog = k.free;
        m.showExtraFreeSpinsDialog = k.extra;
        m.isLastFreeSpin = k.last;
        m.totalFreeSpinsMoneyWon = 1234567;
        SlotUICallbacks::SetOnSlotDataChange();
        EXPECT_EQ(c.lastPopUpText, k.text);
    }
    // The number left comes with the call itself, so this pop-up does not depend on the flags in
    // the model.
    SlotUICallbacks::SetOnLoadedDataContinueFreeSpins(4);
    EXPECT_EQ(c.lastPopUpText, "You have (4 ) free spins left. ");
}

}  // namespace

#include "rt/render/HeadlessRenderer.hpp"

namespace {

// What a player sees at 1280 x 720: exactly the window's cells, each a readable labelled tile on
// the screen (the fakes above the window are clipped away), per reel layout.
TEST(SlotScene, TheWindowShowsOnlyItsCellsOnScreen) {
    struct Case {
        std::int32_t slotId;
        std::size_t cells;
    };
    // The expected counts are the visible cells alone: 5 reels of 3 make 15, 3 reels of 3 make 9,
    // and the pyramid adds up to 19.
    for (const Case c : {Case{1, 15}, Case{4, 9}, Case{9, 3 + 4 + 5 + 4 + 3}}) {
        SCOPED_TRACE(c.slotId);
        SlotScreen s;
        rt::HeadlessRenderer renderer;
        // Attached before the game is opened, so the frames run afterwards are drawn into this
        // renderer.
        s.engine.setRenderer(&renderer);
        ASSERT_TRUE(s.open(c.slotId));
        s.engine.runFrames(2);
        const auto tiles = renderer.frame().findAll("symbolImage");
        EXPECT_EQ(tiles.size(), c.cells);
        for (const rt::DrawItem* t : tiles) {
            EXPECT_FALSE(t->sprite.label.empty());
            EXPECT_GE(t->visible.w, 100.0f);
            EXPECT_GE(t->visible.h, 100.0f);
            // The origin is at the centre of the screen, so 1280 x 720 spans -640 to 640 and -360
            // to 360; the far edge is the position plus the size.
            EXPECT_GE(t->visible.x, -640.0f);
            EXPECT_LE(t->visible.x + t->visible.w, 640.0f);
            EXPECT_GE(t->visible.y, -360.0f);
            EXPECT_LE(t->visible.y + t->visible.h, 360.0f);
        }
        // The renderer is declared after the screen and so destroyed before it; detaching keeps
        // the engine from holding a pointer to a dead object.
        s.engine.setRenderer(nullptr);
    }
}

}  // namespace
