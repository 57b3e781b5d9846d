#include "PlayFixture.hpp"
#include "play/AutoSpinComponent.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/SpinFreeButtonsComponent.hpp"
#include "rt/ui/Image.hpp"
#include "rt/Input.hpp"

namespace playtest {
namespace {

class SpinControlsTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    loadScreens();
    guardClears = SlotUICallbacks::Slot_OnEnableSpinButton.connect([this] { ++enables; });
  }
  int enables = 0;
  rt::Connection guardClears;
};

TEST_F(SpinControlsTest, ThreeStatesAndTheDoublePressGuard) {
  // Two quick presses start one spin: the second meets the guard.
  click("SpinButton");
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(spinState(), State::Spinning);
  const rt::Sprite stopPicture = UISlotEvents::getSpinButtonScript()->buttonStop;
  EXPECT_EQ(object("SpinButton").getComponent<rt::Image>()->sprite(), stopPicture);

  // The reply clears the guard and makes the spin button live: a press now asks for a stop.
  http.reply("slots/spin", 200, spinReplyJson("99990", "100000", 0));
  seconds(0.45);
  ASSERT_GE(enables, 1);
  EXPECT_TRUE(object("SpinButton").getComponent<rt::Button>()->interactable());
  click("SpinButton");
  EXPECT_EQ(spinState(), State::Stop);
  EXPECT_EQ(reels.clicks.back(), std::make_pair(State::Spinning, State::Stop));
  click("SpinButton");  // the guard is set again
  EXPECT_EQ(spinState(), State::Stop);

  // The end of the spin returns the button to Idle and the next press starts a new spin.
  seconds(0.4);
  EXPECT_EQ(reels.spinEnds, 1);
  EXPECT_EQ(spinState(), State::Idle);
  EXPECT_TRUE(object("BetPlusButton").getComponent<rt::Button>()->interactable());
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 2);
}

TEST_F(SpinControlsTest, PressesThatMustNotPass) {
  // A special animation is still running: nothing happens.
  SlotEventData::isAnimationComplete = false;
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 0);
  EXPECT_EQ(spinState(), State::Idle);
  SlotEventData::isAnimationComplete = true;

  // Not enough balance for the bet: refused, and the screen stays usable.
  UserPrefs::Money.set("5");
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 0);
  EXPECT_EQ(UserPrefs::EnoughMoney.get(), 0);
  EXPECT_TRUE(object("BetPlusButton").getComponent<rt::Button>()->interactable());
  UserPrefs::Money.set("100000");

  // While the reels receive the outcome only Spinning -> Stop passes; Stop -> Spinning is
  // swallowed after the button already changed.
  click("SpinButton");
  ASSERT_EQ(spinState(), State::Spinning);
  auto* spinButton = object("SpinButton").getComponent<rt::Button>();
  spinButton->setInteractable(true);  // as the applied reply leaves it
  SlotUICallbacks::SetOnEnableSpinButton();
  SlotEventData::spinMainFuncComplete = false;
  click("SpinButton");
  EXPECT_EQ(spinState(), State::Stop);
  const auto clicksBefore = reels.clicks.size();
  SlotUICallbacks::SetOnEnableSpinButton();
  click("SpinButton");
  EXPECT_EQ(spinState(), State::Spinning);
  EXPECT_EQ(reels.clicks.size(), clicksBefore);
}

TEST_F(SpinControlsTest, SpaceKeyPressesOnceAndTheTicketControlLosesItsFlag) {
  int ticketDialogs = 0;
  PlayServices::showTicketsDialog = [&](rt::GameObject*) { ++ticketDialogs; };
  click("BuyFreeSpinsButton");
  EXPECT_EQ(ticketDialogs, 1);
  EXPECT_EQ(UserPrefs::SelectedTicket.get(), -1);
  EXPECT_EQ(reels.spinRequests, 0);

  engine.input().feedKeyDown(rt::Key::Space);
  frames(1);
  engine.input().feedKeyUp(rt::Key::Space);
  frames(1);
  EXPECT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(spinState(), State::Spinning);  // one press, not a start and a stop

  // From now on the ticket control spins like the others.
  seconds(1.0);  // no reply scripted: the spin keeps waiting
  auto* tickets = object("BuyFreeSpinsButton").getComponents<SpinFreeButtonsComponent>().front();
  EXPECT_FALSE(tickets->isFreeSpins);
  EXPECT_EQ(ticketDialogs, 1);
}

// The space key is a press of the spin control: not while a dialog stands over it, and during free
// spins too (when the tickets control, first on the screen, is switched off).
TEST_F(SpinControlsTest, SpaceKeyStartsNothingUnderADialogAndPlaysFreeSpins) {
  auto space = [this] {
    engine.input().feedKeyDown(rt::Key::Space);
    frames(1);
    engine.input().feedKeyUp(rt::Key::Space);
    frames(1);
  };
  SlotsUIMain* main = SlotsUIMain::find();
  ASSERT_NE(main, nullptr);
  bool closed = false;
  main->showAnimationDialog([&] { closed = true; }, 500);
  frames(1);
  space();
  EXPECT_EQ(reels.spinRequests, 0) << "a spin started under the big-win dialog";
  GlobalCallbacks::SetOnWinDialogExit();
  frames(1);
  EXPECT_TRUE(closed);

  // Free spins: only the spin control is live.
  main->disableElements();
  main->enableFreeSpinElements();
  space();
  EXPECT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(spinState(), State::Spinning);
}

// A press refused for the balance says why: the hint, and the disabled picture while idle.
TEST_F(SpinControlsTest, APressWithoutTheBalanceShowsWhyAndTheHintGoesWhenTheBetIsCovered) {
  std::vector<std::int64_t> refused;
  rt::Connection c = SlotUICallbacks::Slot_OnNotEnoughMoney.connect([&](std::int64_t bet) { refused.push_back(bet); });
  UserPrefs::Money.set("5");
  seconds(0.3);
  auto* spin = UISlotEvents::getSpinButtonScript();
  EXPECT_TRUE(spin->showsDisabled());
  EXPECT_EQ(object("SpinButton").getComponent<rt::Image>()->sprite().name, "SpinPlayDisabled");
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 0);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], UserPrefs::Bet.get());
  ASSERT_TRUE(engine.world().findIncludingInactive("NotEnoughMoneyHint")->activeSelf());
  EXPECT_NE(textOf("NotEnoughMoneyHintText").find("Not enough coins for a bet of"), std::string::npos);
  int shops = 0;
  rt::Connection shop = GlobalCallbacks::UI_OnShowShopDialog.set([&] { ++shops; });
  click("NotEnoughMoneyShopButton");
  EXPECT_EQ(shops, 1);

  UserPrefs::Money.set("100000");
  seconds(0.3);
  EXPECT_FALSE(engine.world().findIncludingInactive("NotEnoughMoneyHint")->activeSelf());
  EXPECT_FALSE(spin->showsDisabled());
  EXPECT_EQ(object("SpinButton").getComponent<rt::Image>()->sprite().name, "SpinPlay");
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 1);
}

TEST_F(SpinControlsTest, AutoPlayStartsNPlusOneSpinsEachAfterTheAutoPause) {
  auto* autoSpin = object("AutoSpin").getComponent<AutoSpinComponent>();
  for (int i = 0; i < 12; ++i) http.reply("slots/spin", 200, spinReplyJson("100000", "100000", 0));

  std::vector<double> starts;
  auto spins = SlotUICallbacks::Slot_OnSpinBeforeApiRequest.connect(
      [&](const auto&, bool) { starts.push_back(engine.world().unscaledTime()); });
  std::vector<double> ends;
  auto endTimes = SlotUICallbacks::Slot_OnSpinEnd.connect([&](auto&&...) { ends.push_back(engine.world().unscaledTime()); });

  click("AutoButton");
  EXPECT_TRUE(object("AutoSpinWrapper").activeSelf());
  click("AutoSpin10");
  EXPECT_EQ(textOf("AutoSpinsNumberLeft"), "10");
  EXPECT_FALSE(autoSpin->isSpinsStopped);
  // The choices close as auto-play starts: open, they would stand over the last reel.
  EXPECT_FALSE(engine.world().findIncludingInactive("AutoSpinWrapper")->activeSelf());
  EXPECT_FALSE(object("AutoButton").activeSelf());

  // A manual press while idle between auto spins is ignored.
  ASSERT_TRUE(engine.runUntil([&] { return reels.spinEnds == 1; }));
  click("SpinButton");
  EXPECT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(textOf("AutoSpinsNumberLeft"), "9");

  ASSERT_TRUE(engine.runUntil([&] { return autoSpin->isSpinsStopped; }, 60 * 60));
  seconds(2.0);
  EXPECT_EQ(reels.spinRequests, 11);
  ASSERT_EQ(starts.size(), 11u);
  for (std::size_t i = 1; i < starts.size(); ++i)
    EXPECT_NEAR(starts[i] - ends[i - 1], AutoSpinComponent::kNextSpinDelay, 1e-6) << i;
  EXPECT_EQ(autoSpin->spinsLeft, -1);
  EXPECT_TRUE(object("AutoButton").activeSelf());
  EXPECT_FALSE(object("StopAutoSpinButton").activeSelf());
}

// A spin end that opens a free-spin pop-up keeps the spin control until the pop-up's start
// button: auto-play's next press starts nothing, and the press is made again after the start.
TEST_F(SpinControlsTest, AutoPlayWaitsForTheFreeSpinPopUpsStartThenGoesOn) {
  auto* autoSpin = object("AutoSpin").getComponent<AutoSpinComponent>();
  for (int i = 0; i < 4; ++i) http.reply("slots/spin", 200, spinReplyJson("100000", "100000", 0, "", "", 10));
  reels.shapeModel = [this](HandleSlotDataModel& m) { m.showFreeSpinsDialog = reels.spinEnds == 1; };
  autoSpin->StartSpins(2);
  ASSERT_TRUE(engine.runUntil([&] { return reels.spinEnds == 1; }));
  EXPECT_TRUE(main->awaitingFreeSpinsStart());
  EXPECT_FALSE(object("SpinButton").getComponent<rt::Button>()->isInteractable());
  seconds(3.0);
  EXPECT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(http.sentTo("slots/spin").size(), 1u);
  EXPECT_FALSE(autoSpin->isSpinsStopped);

  SlotUICallbacks::SetOnStartFreeSpinsClick();
  EXPECT_TRUE(object("SpinButton").getComponent<rt::Button>()->isInteractable());
  seconds(AutoSpinComponent::kNextSpinDelay - 0.1);
  EXPECT_EQ(reels.spinRequests, 1);
  seconds(0.2);
  EXPECT_EQ(reels.spinRequests, 2);
  ASSERT_TRUE(engine.runUntil([&] { return autoSpin->isSpinsStopped; }, 60 * 10));
  seconds(2.0);
  EXPECT_EQ(reels.spinRequests, 3);
  EXPECT_EQ(http.sentTo("slots/spin").size(), 3u);
}

TEST_F(SpinControlsTest, AnEndWithAPendingSpecialAnimationIsNotCounted) {
  auto* autoSpin = object("AutoSpin").getComponent<AutoSpinComponent>();
  autoSpin->StartSpins(2);
  auto model = std::make_shared<HandleSlotDataModel>();
  model->animateCurrentFreeSpin = true;
  SlotUICallbacks::SetOnSpinEnd(0, 0, model, {}, nullptr, false, 0, true, true, false, {}, nullptr);
  EXPECT_EQ(autoSpin->spinsLeft, 2);
  model->animateCurrentFreeSpin = false;
  SlotUICallbacks::SetOnSpinEnd(0, 0, model, {}, nullptr, false, 0, false, true, false, {}, nullptr);
  EXPECT_EQ(autoSpin->spinsLeft, 1);

  // Auto-play closes an open big-win or level-up dialog at a counted end.
  int winExits = 0, levelExits = 0;
  auto w = GlobalCallbacks::Slot_OnWinDialogExit.set([&] { ++winExits; });
  auto l = GlobalCallbacks::Slot_OnLevelUpDataExit.connect([&] { ++levelExits; });
  SlotUICallbacks::SetOnSpinEnd(0, 0, model, {}, nullptr, false, 0, false, true, false, {}, nullptr);
  EXPECT_EQ(winExits, 1);
  EXPECT_EQ(levelExits, 1);
}

}  // namespace
}  // namespace playtest
