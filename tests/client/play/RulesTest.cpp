// Rules of the spin cycle, the controls and the level screen not covered by a whole-spin test.
#include "PlayFixture.hpp"
#include "play/LevelToggleComponent.hpp"
#include "play/SpinButton.hpp"
#include "play/WinAnimationPanel.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/ParticleSystem.hpp"

namespace playtest {
namespace {

// The order fixes the digits of liveButtons(): the spin button is the first digit, so "1000000"
// means that it alone can be pressed.
const char* const kSlotButtons[] = {"SpinButton",   "BetPlusButton", "BetMinusButton", "BuyFreeSpinsButton",
                                    "BetMaxButton", "AutoButton",    "PaytableButton"};

class RulesTest : public PlayFixture {
 protected:
  // The base has to run first, since it registers the scenes that loadScreens() loads. If loading
  // fails an ASSERT, the test body is skipped.
  void SetUp() override {
    PlayFixture::SetUp();
    loadScreens();
  }
  std::string liveButtons() {
    std::string s;
    for (const char* b : kSlotButtons) s += object(b).getComponent<rt::Button>()->interactable() ? '1' : '0';
    return s;
  }
};

TEST_F(RulesTest, AppliedReplyEnablesAllButtonsOrOnlyTheSpinButtonInFreeSpins) {
  struct Case {
    int freeSpinsLeft;
    const char* live;
  };
  // Both 0 and -1 count as no free spins left and enable everything; with 3 left the bet and the
  // other controls stay locked.
  for (const Case& c : {Case{0, "1111111"}, Case{-1, "1111111"}, Case{3, "1000000"}}) {
    SpinResponse reply;
    reply.data.spin.freeSpins.number_of_free_spins_left = c.freeSpinsLeft;
    // The same event serves both steps: a null reply means that the spin has started, a reply
    // means that it has been applied.
    SlotUICallbacks::SetOnSpinClick(State::Idle, State::Spinning, nullptr);  // a spin starts
    EXPECT_EQ(liveButtons(), "0000000");
    SlotUICallbacks::SetOnSpinClick(State::Idle, State::Spinning, &reply);
    EXPECT_EQ(liveButtons(), c.live) << c.freeSpinsLeft;
  }
}

TEST_F(RulesTest, SpinEndFlagsDecideWhatTheSlotScreenDoes) {
  struct Case {
    bool showLines, enableComponents, showAll;
    int freeSpinsLeft;
    bool idle, text, lines, box;
  };
  // In these cases showLines starts the lines alone, enableComponents brings the idle state and
  // the win text, and showAll brings all three. The free-spin box appears in the last case, which
  // has spins left and its components enabled.
  const Case cases[] = {
      {false, false, false, 0, false, false, false, false}, {true, false, false, 0, false, false, true, false},
      {false, true, false, 0, true, true, false, false},    {false, false, true, 0, true, true, true, false},
      {false, true, false, 4, true, true, false, true},
  };
  auto lines = SlotUICallbacks::Slot_OnLineShow.connect([] {});
  for (const Case& c : cases) {
    // Puts back a spinning state, a placeholder text and a hidden box, so each expectation shows
    // what this spin end changed and not what the previous case left.
    UISlotEvents::getSpinButtonScript()->slotState = State::Spinning;
    object("CurrentWin").getComponent<rt::Text>()->setText("-");
    object("FreeSpinsWrapper").setActive(false);
    int calls = 0;
    SpinResponse reply;
    reply.data.spin.userData.current_win = 2500;
    reply.data.spin.userData.rank = "A";
    SlotUICallbacks::SetOnSpinEnd(2500, c.freeSpinsLeft, std::make_shared<HandleSlotDataModel>(), {{0, 0, 0}}, nullptr,
                                  false, 700, c.showLines, c.enableComponents, c.showAll, [&] { ++calls; }, &reply);
    // The callback runs once whatever the flags say; a spin that shows nothing still has to report
    // that it is done.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spinState() == State::Idle, c.idle);
    // The win is shown with the reply's rank "A", while the free-spin total below uses "R", the
    // rank stored by the fixture.
    EXPECT_EQ(textOf("CurrentWin") == "2,500.A", c.text);
    EXPECT_EQ(main->seqLinesAnimation.isActive(), c.lines);
    EXPECT_EQ(object("FreeSpinsWrapper").activeSelf(), c.box);
    if (c.box) {
      EXPECT_EQ(textOf("FreeSpinsNumber"), "4");
      EXPECT_EQ(textOf("FreeSpinsTotalWin"), "700.R");
      EXPECT_EQ(textOf("FreeSpins"), "4");
      EXPECT_TRUE(object("SpinButton").getComponent<rt::Button>()->interactable());
    }
    // Stops the line sequence, which would otherwise still be active when the next case checks it.
    main->stopAnimations();
  }
}

TEST_F(RulesTest, SpinStartClearsThePerSpinValuesAndTicketChoiceShowsItsBet) {
  // Fills the per-spin values with leftovers, so that clearing them is visible.
  UserPrefs::IsFreeSpin.set(1);
  UserPrefs::Win.set(900);
  UserPrefs::NumberOfFreeSpinsLeft.set(4);
  UserPrefs::FreeSpinsData.set("x");
  UserPrefs::ExtraData.set("y");
  UISlotEvents::onSpin(false);
  EXPECT_EQ(reels.spinRequests, 1);
  EXPECT_EQ(UserPrefs::IsFreeSpin.get(), 0);
  EXPECT_EQ(UserPrefs::Win.get(), 0);
  EXPECT_EQ(UserPrefs::NumberOfFreeSpinsLeft.get(), 0);
  EXPECT_EQ(UserPrefs::FreeSpinsData.get(), "");
  EXPECT_EQ(UserPrefs::ExtraData.get(), "");
  EXPECT_EQ(UserPrefs::EnoughMoney.get(), 1);

  // The tickets dialog's choice: the ticket bet is shown; without a ticket nothing changes.
  UserPrefs::SelectedTicket.set(2);
  // The ticket's bet is stored as text, and is shown with grouped thousands and the stored rank.
  UserPrefs::SelectedTicketBet.set("25000");
  int invoked = 0;
  SlotUICallbacks::SetOnCurrentBetChange([&] { ++invoked; });
  EXPECT_EQ(textOf("CurrentBet"), "25,000.R");
  EXPECT_EQ(invoked, 0);  // the reel controller invokes it, not this screen
  // -1 means that no ticket is chosen. The ticket bet of 25000 is still stored, so the unchanged
  // "10.R" shows that the selection decides and not the stored bet.
  UserPrefs::SelectedTicket.set(-1);
  main->showBet(10);
  SlotUICallbacks::SetOnCurrentBetChange({});
  EXPECT_EQ(textOf("CurrentBet"), "10.R");
}

TEST_F(RulesTest, BonusReplyEndsLikeASpinReplyWithACoinBurst) {
  UserPrefs::Money.set("4000");
  SpinResponse reply;
  auto& user = reply.data.spin.userData;
  user.money = "5000";
  user.money_before = "4000";
  // This amount comes on top of the reply's money: 5000 + 100 = 5100 is what gets stored.
  user.money_to_add = {{"level", 100}};
  user.level = 4;
  user.rank = "B";
  user.rank_global = "Silver";
  user.experience = "10";
  user.experience_before = "5";
  user.experience_total = "100";
  user.experience_total_before = "100";
  reply.data.spin.bonusData.resize(1);
  GlobalCallbacks::SetOnSpinResponseBonus(reply);
  EXPECT_EQ(UserPrefs::Money.get(), "5100");
  EXPECT_EQ(UserPrefs::Level.get(), 4);
  EXPECT_EQ(UserPrefs::RankGlobal.get(), "Silver");
  EXPECT_EQ(UserPrefs::CurrentExp.get(), "10");
  EXPECT_TRUE(object("CoinCollect").getComponent<rt::ParticleSystem>()->isPlaying());
  EXPECT_EQ(reels.clicks.back(), std::make_pair(State::Idle, State::Spinning));
  // (the stand-in reels end a spin 0.3 s after the reply; that end books the same values again)
  seconds(0.9);
  EXPECT_EQ(textOf("MoneyText"), "5,100.B");
  // The second booking starts again from the reply's 5000, so the 100 is not added twice; a sum on
  // top of the stored money would give 5200.
  EXPECT_EQ(UserPrefs::Money.get(), "5100");
}

TEST_F(RulesTest, BonusCardChoiceEnablesCollect) {
  auto* collect = object("BonusCollectButton").getComponent<rt::Button>();
  struct Case {
    const char* type;
    std::vector<std::int32_t> cards;
    bool ready;
  };
  // Type "1" is ready with one card and also with three, but not with none. Type "2" needs exactly
  // three: two are too few and four too many.
  for (const Case& c : {Case{"1", {}, false}, Case{"1", {4}, true}, Case{"1", {1, 2, 3}, true}, Case{"2", {1, 2}, false},
                        Case{"2", {1, 2, 3}, true}, Case{"2", {1, 2, 3, 4}, false}}) {
    level->OnCardSelect(c.type, c.cards);
    EXPECT_EQ(collect->interactable(), c.ready) << c.type << " " << c.cards.size();
  }
}

TEST_F(RulesTest, LevelPanelTogglesBetweenItsPositionsAndRemembersIt) {
  auto* toggle = object("CanvasCasinoLobbyLevel").getComponent<LevelToggleComponent>();
  rt::GameObject& wrapper = object("LevelWrapper");
  // Exact comparison works because a panel at rest is placed on the whole-number position itself,
  // and a finished slide ends there too.
  EXPECT_EQ(wrapper.localPosition().x, float(toggle->LevelWrapperToggleOnPositionX));  // not collapsed
  const auto arrow = [this] { return textOf("LevelToggleButtonCaption"); };
  EXPECT_EQ(arrow(), "<");  // the way the panel slides
  click("LevelToggleButton");
  // The choice is stored and the arrow turned at the click, before the slide has moved anything.
  EXPECT_EQ(UserPrefs::LevelToggled.get(), 1);
  EXPECT_EQ(arrow(), ">");
  seconds(0.4);
  // The slide takes longer than 0.4 s and is over by 0.85 s, which is why later waits use 0.85.
  EXPECT_NE(wrapper.localPosition().x, float(toggle->LevelWrapperToggleOffPositionX));  // still sliding
  seconds(0.45);
  EXPECT_EQ(wrapper.localPosition().x, float(toggle->LevelWrapperToggleOffPositionX));
  // The button and the perks slide along with the wrapper, each to an off position of its own.
  EXPECT_EQ(object("LevelToggleButton").localPosition().x, float(toggle->buttonToggleOffPositionX));
  EXPECT_EQ(object("CurrentPerks").localPosition().x, float(toggle->currentPerskToggleOffPositionX));
  click("LevelToggleButton");
  seconds(0.85);
  EXPECT_EQ(UserPrefs::LevelToggled.get(), 0);
  EXPECT_EQ(arrow(), "<");
  EXPECT_EQ(wrapper.localPosition().x, float(toggle->LevelWrapperToggleOnPositionX));
}

// Beside the roulette table the panel starts collapsed whatever was stored, and the back button
// shows; beside a scene that is neither a slot nor the table it stays hidden.
TEST(LevelScreenScene, RouletteStartsCollapsedAndBackShowsOnlyBesideGames) {
  // One roulette table, one slot and one scene that is neither.
  for (const char* host : {"CasinoRoulette", "JadeCodex", "CasinoLobby"}) {
    rt::Engine engine;
    UserPrefs::useInMemory();
    UserPrefs::LevelToggled.set(0);
    registerPlayScenes(engine.scenes());
    // The host scene is empty, as the level screen goes by its name. It has to be loaded before
    // the level scene, whose components look for it when they start.
    engine.scenes().registerScene(host, [](rt::Scene&) {});
    engine.scenes().loadSceneNow(host);
    engine.scenes().loadSceneNow("CasinoLobbyLevel", rt::LoadSceneMode::Additive);
    engine.step();
    auto* toggle = engine.world().findObjectOfType<LevelToggleComponent>();
    const float x = engine.world().findIncludingInactive("LevelWrapper")->localPosition().x;
    const bool roulette = std::string(host) == "CasinoRoulette";
    EXPECT_EQ(x, float(roulette ? toggle->LevelWrapperToggleOffPositionX : toggle->LevelWrapperToggleOnPositionX))
        << host;
    EXPECT_EQ(engine.world().findIncludingInactive("BackButton")->activeSelf(), std::string(host) != "CasinoLobby")
        << host;
    // Run for each host, because the engine whose components use the hub is destroyed at the end
    // of the pass.
    SlotUICallbacks::reset();
  }
}

TEST(WinPanels, TheClassAnimationStopsAtTheReachedClassAndClicksCloseThem) {
  rt::Engine engine;
  UserPrefs::useInMemory();
  rt::GameObject& o = engine.world().createObject("Panel");
  auto& animator = o.addComponent<rt::Animator>();
  animator.addState("idle", 1.0f, true);
  auto& panel = o.addComponent<WinDialogAnimationPanel>();
  panel.animator = o;
  engine.step();
  struct Case {
    int type, typeTimes;
    bool stops;
  };
  // Type 2 stops at 49 times but goes on at 51; type 3 still stops at 99 and goes on at 101; type
  // 1 goes on even at 1. The cases stay one step off 50 and 100, so they do not settle what
  // happens at exactly those values.
  for (const Case& c : {Case{2, 1, true}, Case{2, 49, true}, Case{2, 51, false}, Case{3, 51, true}, Case{3, 99, true},
                        Case{3, 101, false}, Case{1, 1, false}}) {
    // Stopping works by disabling the animator, so it is enabled again before each case.
    animator.setEnabled(true);
    panel.typeTimes = c.typeTimes;
    panel.stopCurrentAnimationOrContinue(c.type);
    EXPECT_EQ(!animator.enabled(), c.stops) << c.type << " " << c.typeTimes;
  }

  std::vector<std::int64_t> clicked;
  // Both kinds of panel report to this one handler, which gets the win that was being shown.
  auto k = SlotUICallbacks::Slot_OnShowWinAnimationClicked.set([&](std::int64_t w) { clicked.push_back(w); });
  rt::GameObject& current = engine.world().createObject("Current");
  panel.currentObject = current;
  panel.spinWin = 700;
  int done = 0;
  panel.animateMoney([&] { ++done; });
  // No frame runs after animateMoney(), so it is the click that ends the count and calls `done`.
  // The win is handed on before it is cleared, hence 700 in the list although spinWin is 0
  // afterwards.
  panel.onPointerClick({});
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(current.activeSelf());
  EXPECT_EQ(panel.spinWin, 0);

  rt::GameObject& simple = engine.world().createObject("Simple");
  rt::GameObject& visual = engine.world().createObject("Visual");
  auto& plain = simple.addComponent<WinAnimationPanel>();
  plain.visualText = visual;
  engine.step();
  EXPECT_FALSE(simple.activeSelf());  // hides itself when it starts
  // The win has to be set before animateMoney(), which makes the hidden panel active again.
  plain.spinWin = 300;
  plain.animateMoney();
  EXPECT_TRUE(simple.activeSelf());
  plain.onPointerClick({});
  EXPECT_FALSE(simple.activeSelf());
  // Closing also shrinks the separate text object to zero, so that the next showing can grow it
  // from nothing.
  EXPECT_EQ(visual.localScale().x, 0.0f);
  EXPECT_EQ(clicked, (std::vector<std::int64_t>{700, 300}));
  SlotUICallbacks::reset();
}

TEST(TwoPictureSpinButton, FlipsItsPictureUnlessDisabled) {
  rt::Engine engine;
  rt::GameObject& o = engine.world().createObject("Spin");
  auto& image = o.addComponent<rt::Image>();
  auto& b = o.addComponent<SpinButton>();
  b.spinButtonStart = rt::Sprite::circle("Start", rt::Color::white());
  b.spinButtonStop = rt::Sprite::circle("Stop", rt::Color::black());
  image.setSprite(b.spinButtonStart);
  // Set beforehand so that the first click can be seen to clear it.
  b.isSpinning = true;
  b.onClickSpinButton();
  EXPECT_EQ(image.sprite(), b.spinButtonStop);
  EXPECT_FALSE(b.isSpinning);
  EXPECT_FALSE(b.spinAnimationEnd);
  b.onClickSpinButton();
  EXPECT_EQ(image.sprite(), b.spinButtonStart);
  // A disabled button ignores the click and keeps its picture.
  b.disableButton = true;
  b.onClickSpinButton();
  EXPECT_EQ(image.sprite(), b.spinButtonStart);
  // The stop picture is put in by hand so that spinEnded() has something to change back. It does
  // so although the button is still disabled.
  image.setSprite(b.spinButtonStop);
  b.spinEnded();
  EXPECT_EQ(image.sprite(), b.spinButtonStart);
  EXPECT_TRUE(b.spinAnimationEnd);
}

}  // namespace
}  // namespace playtest
