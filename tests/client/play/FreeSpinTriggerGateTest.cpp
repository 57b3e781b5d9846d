// The real slot screen (the "JadeCodex" scene with its "SlotUI" and "CasinoLobbyLevel") on the
// scripted clock and HTTP client: a spin that triggers a free-spin series must not let a press
// through between the reels stopping and the start button of the series' pop-up, whichever dialog
// comes first and whichever control is pressed.
#include <algorithm>
#include <string>

#include "PlayFixture.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "play/WinAnimationDialog.hpp"
#include "rt/Input.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SlotMain.hpp"
#include "slot/scenes/SlotScenes.hpp"

namespace playtest {
namespace {

struct TriggerCase {
  const char* name;
  std::int64_t currentWin;  // at least 10 x the bet of 10 opens the big-win dialog before the pop-up
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class FreeSpinTriggerGateTest : public PlayFixture, public ::testing::WithParamInterface<TriggerCase> {
 protected:
  FreeSpinPopupBase* openPopUp() {
    for (rt::GameObject* o : engine.world().allObjects(false))
      if (auto* p = o->getComponent<FreeSpinPopupBase>(); p != nullptr && p->isOpen()) return p;
    return nullptr;
  }
  bool dialogOpen() {
    auto* d = engine.world().findObjectOfType<WinAnimationDialog>();
    return d != nullptr && d->isOpen();
  }
  // Every way a player or auto-play presses spin: a click, the space key, the auto-play event.
  void pressSpinEveryWay() {
    click("SpinButton");
    SlotUICallbacks::SetOnSpinButtonEvent();
    engine.input().feedKeyDown(rt::Key::Space);
    frames(1);
    engine.input().feedKeyUp(rt::Key::Space);
  }
  // The JadeCodex slot screen loaded at a bet of 10, its controller in `main`; false when it never
  // came up.
  bool openJadeCodexAtBet10() {
    registerSlotScenes(engine.scenes());
    UserPrefs::SlotId.set(catalogEntry(SlotType::Name::JadeCodex).slotId);
    UserPrefs::Bet.set(10);
    engine.scenes().loadScene(std::string(kSlotSceneName));
    if (!engine.runUntil([&] { return gameEngine() != nullptr && SlotsUIMain::find() != nullptr; }, 120)) return false;
    frames(5);
    main = SlotsUIMain::find();
    return true;
  }
  SlotFunc::CasinoFunc* gameEngine() {
    rt::GameObject* o = engine.world().find(catalogEntry(SlotType::Name::JadeCodex).objectName);
    auto* c = o != nullptr ? o->getComponent<SlotMainBase>() : nullptr;
    return c != nullptr ? c->casinoFunc.get() : nullptr;
  }
};

// The same screen at the pop-up that ends a series.
class FreeSpinSeriesEndGateTest : public FreeSpinTriggerGateTest {
 protected:
  bool popUpStartable() {
    FreeSpinPopupBase* p = openPopUp();
    return p != nullptr && p->button() != nullptr && p->button()->isInteractable();
  }
};

TEST_P(FreeSpinTriggerGateTest, NoPressPlaysAFreeSpinBeforeTheSeriesIsStarted) {
  ASSERT_TRUE(openJadeCodexAtBet10());

  int reelRunsEnded = 0;
  auto ended = SlotUICallbacks::Slot_OnSpinAnimationEnd.connect([&] { ++reelRunsEnded; });
  http.reply("slots/spin", 200, spinReplyJson("100000", "100000", GetParam().currentWin, "", "", 10));
  SlotUICallbacks::SetOnBuyFreeSpinsClick();
  UISlotEvents::onSpin(true);
  ASSERT_TRUE(engine.runUntil([&] { return reelRunsEnded == 1; }, 60 * 10));
  const std::int32_t freeGames = gameEngine()->getNumberOfFreeGames();
  ASSERT_GT(freeGames, 0);

  // From the stop of the reels to the start button: presses every few frames, the big-win dialog
  // (when there is one) closed as a player would after a while.
  bool sawDialog = false, sawPopUp = false;
  for (int frame = 0; frame < 60 * 20; frame += 6) {
    FreeSpinPopupBase* popUp = openPopUp();
    sawDialog = sawDialog || dialogOpen();
    sawPopUp = sawPopUp || popUp != nullptr;
    if (popUp != nullptr && popUp->button() != nullptr && popUp->button()->isInteractable()) break;
    if (dialogOpen() && frame > 60 * 2) GlobalCallbacks::SetOnWinDialogExit();
    pressSpinEveryWay();
    frames(5);
    ASSERT_EQ(http.sentTo("slots/spin").size(), 1u) << "frame " << frame << " after the reels stopped";
    ASSERT_EQ(spinState(), State::Idle) << "frame " << frame;
    ASSERT_EQ(gameEngine()->getNumberOfFreeGames(), freeGames) << "frame " << frame;
  }
  EXPECT_EQ(sawDialog, GetParam().currentWin >= 100);
  ASSERT_TRUE(sawPopUp);
  FreeSpinPopupBase* popUp = openPopUp();
  ASSERT_NE(popUp, nullptr);
  ASSERT_TRUE(popUp->button()->isInteractable());
  EXPECT_EQ(reelRunsEnded, 1);

  // The series starts with the pop-up's start button; the next press plays its first free game.
  popUp->button()->click();
  frames(10);
  EXPECT_TRUE(object("SpinButton").getComponent<rt::Button>()->isInteractable());
  const std::int64_t freePlayed = gameEngine()->getStatistics().totalNumberOfFreeGames;
  click("SpinButton");
  frames(5);
  EXPECT_EQ(http.sentTo("slots/spin").size(), 2u);
  EXPECT_EQ(spinState(), State::Spinning);
  // One free game played (it may retrigger the series, so the count left is not checked).
  EXPECT_EQ(gameEngine()->getStatistics().totalNumberOfFreeGames, freePlayed + 1);
}

TEST_F(FreeSpinSeriesEndGateTest, TheSeriesEndPopUpHoldsEveryControlUntilItsStart) {
  ASSERT_TRUE(openJadeCodexAtBet10());

  // A bought series, started and played to its last free game.
  http.reply("slots/spin", 200, spinReplyJson("100000", "100000", 50, "", "", 10));
  SlotUICallbacks::SetOnBuyFreeSpinsClick();
  UISlotEvents::onSpin(true);
  ASSERT_TRUE(engine.runUntil([&] { return popUpStartable(); }, 60 * 20));
  openPopUp()->button()->click();
  for (int spin = 0; spin < 100 && gameEngine()->getNumberOfFreeGames() > 0; ++spin) {
    // A free game may retrigger the series: its extra-spins pop-up is started as a player would.
    auto* button = object("SpinButton").getComponent<rt::Button>();
    ASSERT_TRUE(engine.runUntil(
        [&] {
          if (popUpStartable()) openPopUp()->button()->click();
          return button->isInteractable() && spinState() == State::Idle;
        },
        60 * 20));
    http.reply("slots/spin", 200,
               spinReplyJson("100000", "100000", 0, "", "", std::max(0, gameEngine()->getNumberOfFreeGames() - 1)));
    click("SpinButton");
    frames(2);
  }
  ASSERT_TRUE(engine.runUntil([&] { return openPopUp() != nullptr; }, 60 * 20));
  EXPECT_EQ(gameEngine()->getNumberOfFreeGames(), 0);
  for (const char* control : {"SpinButton", "BuyFreeSpinsButton", "AutoButton"}) {
    EXPECT_FALSE(object(control).getComponent<rt::Button>()->isInteractable()) << control << " under the pop-up";
  }
  ASSERT_TRUE(engine.runUntil([&] { return popUpStartable(); }, 60 * 20));
  openPopUp()->button()->click();
  frames(10);
  for (const char* control : {"SpinButton", "BuyFreeSpinsButton", "AutoButton"}) {
    EXPECT_TRUE(object(control).getComponent<rt::Button>()->isInteractable()) << control << " after the start";
  }
}

INSTANTIATE_TEST_SUITE_P(Triggers, FreeSpinTriggerGateTest,
                         ::testing::Values(TriggerCase{"PopUpAtTheSpinEnd", 50},
                                           TriggerCase{"BigWinDialogFirst", 500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playtest
