/*
 * Drives the level-up dialogs through the global callbacks and checks their texts, their opening
 * and closing, and the data-change signal that lets the spin cycle go on. Most tests use a fixture
 * that puts the variant dialog into the loaded level screen and records the canvas, component and
 * data-change signals; the last one uses the dialog the scene already carries. Screens must be
 * loaded before a signal is raised, and LevelUpSettings must be set before SetOnLevelUp, which
 * opens the dialog or passes straight on according to it.
 */
#include <tuple>

#include "PlayFixture.hpp"
#include "play/BlackBackgroundComponent.hpp"
#include "play/LevelUpDialogComponent.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Image.hpp"

namespace playtest {
namespace {

// Builds the reply directly, without JSON. Levels are pairs of level and coins, buffs pairs of id
// and trigger flag, and slots plain ids that all get the same name.
SpinResponse levelUpReply(bool levelUp, std::vector<std::pair<int, std::int64_t>> levels,
                          std::vector<std::pair<int, bool>> buffs, std::vector<int> slots) {
  SpinResponse r;
  auto& l = r.data.spin.levelData;
  l.levelUp = levelUp;
  for (auto [level, money] : levels) l.allLevels.push_back({level, money, "", ""});
  for (auto [id, trigger] : buffs) {
    SpinResponseLevelBuffUnlock b;
    b.id = id;
    b.trigger_unlock = trigger;
    l.level_buff_unlock.push_back(b);
  }
  for (int id : slots) l.slotsUnlocked.push_back({id, "slot"});
  r.data.spin.userData.rank = "R";
  return r;
}

// The level screen with the variant dialog in place of the one its scene carries.
class LevelUpVariantTest : public PlayFixture {
 protected:
  // Both dialogs answer the same level-up signals, so the scene's own is destroyed, and a frame
  // run, before the variant is built; with both alive, data changes could be counted twice. The
  // second frame lets the variant register and hide itself. The level screen is then pointed at
  // the variant, as its former dialog is gone.
  void SetUp() override {
    PlayFixture::SetUp();
    loadScreens();
    rt::GameObject& layer = object("LevelDialog");
    rt::GameObject& mainDialog = object("LevelUpDialog");
    mainDialog.destroy();
    frames(1);
    rt::GameObject& variant = buildLevelUpDialogVariant(layer);
    frames(1);
    dialog = variant.getComponent<LevelUpDialogComponent>();
    level->levelUpDialog = variant;
    // Connected after loading, so signals raised while the screens start are not recorded.
    canvas = GlobalCallbacks::Global_InteractableCanvas.connect(
        [this](CanvasType::Type t, CanvasType::State s) { canvasCalls.emplace_back(t, s); });
    components = GlobalCallbacks::Global_InteractableComponent.connect(
        [this](const std::vector<ComponentType::Type>& t, ComponentType::State s) { componentCalls.emplace_back(t, s); });
    changes = SlotUICallbacks::Slot_OnSlotDataChange.connect([this] { ++dataChanges; });
  }
  // The path is relative to the dialog and must lead to an object with a Text, as neither lookup
  // is checked.
  std::string text(const char* child) {
    return dialog->gameObject().findChild(child)->getComponent<rt::Text>()->text();
  }
  bool mainCanvasLive() { return object("SlotUIMainPanel").getComponent<rt::CanvasGroup>()->interactable(); }

  LevelUpDialogComponent* dialog = nullptr;
  rt::Connection canvas, components, changes;
  std::vector<std::pair<CanvasType::Type, CanvasType::State>> canvasCalls;
  std::vector<std::pair<std::vector<ComponentType::Type>, ComponentType::State>> componentCalls;
  int dataChanges = 0;
};

TEST_F(LevelUpVariantTest, TextsCountsAndUnlockPictures) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->gameObject().activeSelf());  // hidden once it has registered
  // Two levels give the higher one as the headline and the sum 1000 + 2000 as the money. Buff 3 is
  // not triggered, so one buff is counted. The rank "R" in the reply is not added to the amount
  // here.
  GlobalCallbacks::SetOnLevelUpData(levelUpReply(true, {{5, 1000}, {6, 2000}}, {{2, true}, {3, false}}, {4}));
  EXPECT_EQ(text("Level/MainLevelValue"), "LEVEL 6");
  EXPECT_EQ(text("Level/LevelValue"), "5 -> 6");
  EXPECT_EQ(text("Money/MoneyValue"), "3,000");
  EXPECT_EQ(text("BuffValue"), "1");
  EXPECT_EQ(text("SlotValue"), "1");
  frames(1);
  rt::GameObject* unlocks = dialog->gameObject().findChild("UnlockWrapper");
  ASSERT_NE(unlocks->findChild("Unlock0"), nullptr);
  // Pictures are numbered through, buffs before slots: buff 2 takes Unlock0 and slot 4 takes
  // Unlock1. The untriggered buff 3 gets none, so there is no Unlock2.
  EXPECT_EQ(unlocks->findChild("Unlock0")->getComponent<rt::Image>()->sprite(), dialog->getBuffSprite(2));
  EXPECT_EQ(unlocks->findChild("Unlock1")->getComponent<rt::Image>()->sprite(), dialog->getSlotUnlock(4));
  EXPECT_EQ(unlocks->findChild("Unlock2"), nullptr);

  // One level, and buffs count only with a level-up.
  GlobalCallbacks::SetOnLevelUpData(levelUpReply(false, {{7, 500}}, {{1, true}}, {}));
  // A single level is written without the arrow, and the second reply replaces the first: the
  // money is 500, not 3,500.
  EXPECT_EQ(text("Level/LevelValue"), "7");
  EXPECT_EQ(text("Level/MainLevelValue"), "LEVEL 7");
  EXPECT_EQ(text("Money/MoneyValue"), "500");
  EXPECT_EQ(text("BuffValue"), "0");
  EXPECT_EQ(text("SlotValue"), "0");

  // Unlock pictures by id.
  struct Case {
    int id;
    std::size_t buff, slot;
  };
  // Buff ids 1 to 3 map to id - 1 and the other ids tried fall back to index 3. For slots, 1 maps
  // to 0 and 3, 4 and 10 map to id - 2; ids 0, 2 and 11 have no picture of their own and get the
  // last one, index 9.
  for (const Case& c : {Case{1, 0, 0}, Case{2, 1, 9}, Case{3, 2, 1}, Case{4, 3, 2}, Case{10, 3, 8}, Case{11, 3, 9},
                        Case{0, 3, 9}}) {
    EXPECT_EQ(dialog->getBuffSprite(c.id), dialog->buffUnlock[c.buff]) << c.id;
    EXPECT_EQ(dialog->getSlotUnlock(c.id), dialog->slotUnlock[c.slot]) << c.id;
  }
}

TEST_F(LevelUpVariantTest, OpeningHoldsTheSlotControlsAndClosingGivesThemBack) {
  UserPrefs::LevelUpSettings.set(1);
  SlotUICallbacks::SetOnLevelUp(SpinResponse{});
  // Gives the opening animation time to reach full scale, which is compared exactly below.
  seconds(0.5);
  EXPECT_TRUE(dialog->isShown());
  EXPECT_EQ(dialog->gameObject().localScale().x, 1.0f);
  EXPECT_FALSE(mainCanvasLive());
  ASSERT_FALSE(componentCalls.empty());
  EXPECT_EQ(componentCalls.back(), std::make_pair(std::vector{ComponentType::Type::Dialog_Level_Exit},
                                                  ComponentType::State::Active));
  // The cycle is held while the dialog is open; the signal follows when it closes.
  EXPECT_EQ(dataChanges, 0);

  click("LevelUpExitButton");
  EXPECT_FALSE(dialog->gameObject().activeSelf());
  EXPECT_TRUE(mainCanvasLive());
  EXPECT_EQ(canvasCalls.back(), std::make_pair(CanvasType::Type::Dialog_LevelUp, CanvasType::State::Disabled));
  EXPECT_EQ(componentCalls.back(), std::make_pair(std::vector{ComponentType::Type::All}, ComponentType::State::Active));
  EXPECT_EQ(dataChanges, 1);

  // With the dialog switched off it never opens, and the cycle goes on.
  UserPrefs::LevelUpSettings.set(0);
  // Emptied so that the check below sees just the calls of this second level-up. dataChanges is
  // not reset, so it goes from 1 to 2.
  canvasCalls.clear();
  SlotUICallbacks::SetOnLevelUp(SpinResponse{});
  EXPECT_FALSE(dialog->gameObject().activeSelf());
  EXPECT_TRUE(canvasCalls.empty());
  EXPECT_EQ(dataChanges, 2);
}

// Auto-play raises the exit at every counted spin end: it closes an open dialog of either kind and
// is no second "go on" when none is open.
TEST_F(LevelUpVariantTest, AutoPlaysExitClosesOnlyAnOpenDialog) {
  // No dialog is open yet, so this exit must not raise a data change.
  GlobalCallbacks::SetOnLevelUpDataExit();
  EXPECT_EQ(dataChanges, 0);
  UserPrefs::LevelUpSettings.set(1);
  SlotUICallbacks::SetOnLevelUp(SpinResponse{});
  GlobalCallbacks::SetOnLevelUpDataExit();  // the same frame: it was opened, so it closes
  EXPECT_FALSE(dialog->isShown());
  EXPECT_EQ(dataChanges, 1);
}

// Runs on the plain fixture, so the scene's own dialog is still in place.
TEST_F(PlayFixture, MainDialogAutoPlayExitAndBackgroundCloseOnlyWhenOpen) {
  loadScreens();
  int dataChanges = 0;
  auto c = SlotUICallbacks::Slot_OnSlotDataChange.connect([&] { ++dataChanges; });
  auto* dialog = object("LevelUpDialog").getComponent<LevelUpDialogMainComponent>();
  GlobalCallbacks::SetOnLevelUpDataExit();
  EXPECT_EQ(dataChanges, 0);

  // The dark background of "SlotUI" closes the level-up dialog of "CasinoLobbyLevel".
  UserPrefs::LevelUpSettings.set(1);
  SlotUICallbacks::SetOnLevelUp(SpinResponse{});
  seconds(0.5);
  ASSERT_TRUE(dialog->isShown());
  auto* background = object("DialogBackground").getComponent<BlackBackgroundComponent>();
  background->onPointerClick({});
  EXPECT_FALSE(dialog->isShown());
  EXPECT_EQ(dataChanges, 1);
  // The dialog is closed by now, so a second click on the background must leave the count at 1;
  // another signal would move the cycle on twice for one level-up.
  background->onPointerClick({});
  EXPECT_EQ(dataChanges, 1);
}

}  // namespace
}  // namespace playtest
