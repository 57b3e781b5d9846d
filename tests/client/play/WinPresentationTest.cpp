/*
 * Checks how a win is presented after a spin: the big-win dialog, which classes the amount, counts
 * it up and reports its closing, and the winning lines shown one after another. The dialog is
 * opened through a callback that carries the amount and a function to run on closing; closing also
 * passes the amount on to the clicked-win handler. The line displays are driven by the spin-end
 * callback with the winning lines, and a new spin click stops them. The bet preferences must be
 * set before the dialog opens, because the class is worked out from them.
 */
#include "PlayFixture.hpp"
#include "format/NumberFormat.hpp"
#include "platform/SocialNetwork.hpp"
#include "play/WinAnimationDialog.hpp"
#include "rt/ui/Animator.hpp"
#include "slot/LineEffects.hpp"
#include "slothub/PayLinesDisplay.hpp"

namespace playtest {
namespace {

class WinPresentationTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    social.init([](bool) {}, [](bool) {});
    social.pump();
    // A bare pointer to a fixture member, valid only as long as the fixture lives. It is set
    // before loadScreens so that the screens start with the service in place.
    PlayServices::social = &social;
    loadScreens();
    dialog = object("WinAnimationDialog").getComponent<WinAnimationDialog>();
    clicked = SlotUICallbacks::Slot_OnShowWinAnimationClicked.set([this](std::int64_t win) { clickedWins.push_back(win); });
  }
  // Opens the dialog the way the reel controller's big-win check does.
  void bigWin(std::int64_t win) {
    SlotUICallbacks::SetOnShowWinAnimation([this] { ++closedCallbacks; }, win);
  }
  platform::LocalSocialNetwork social;
  WinAnimationDialog* dialog = nullptr;
  rt::Connection clicked;
  std::vector<std::int64_t> clickedWins;
  int closedCallbacks = 0;
};

TEST_F(WinPresentationTest, ClassesFromTheBetAndWhatTheyShowAndShare) {
  ASSERT_FALSE(object("WinAnimationDialog").activeSelf());  // hidden once it has registered
  UserPrefs::Bet.set(100);
  struct Case {
    std::int64_t win;
    int typeTimes, winType;
    const char* title;
  };
  // With a bet of 100 the wins are 100, 99, 50, 49 and 10 times the bet. Both limits are
  // inclusive: 100 times is already the top class and 50 times the middle one, while 99 and 49
  // stay a class lower.
  for (const Case& c : {Case{10000, 101, 3, "SUPER WIN"}, Case{9900, 51, 2, "MEGA WIN"}, Case{5000, 51, 2, "MEGA WIN"},
                        Case{4900, 1, 1, "BIG WIN"}, Case{1000, 1, 1, "BIG WIN"}}) {
    bigWin(c.win);
    EXPECT_EQ(dialog->typeTimes, c.typeTimes) << c.win;
    EXPECT_EQ(object("WinAnimationDialog").getComponent<rt::Animator>()->getInteger("WinType"), c.winType);
    EXPECT_TRUE(object("DialogBackground").activeSelf());
    dialog->FacebookShare();
    social.pump();
    ASSERT_FALSE(social.shares().empty());
    // The list grows over the rounds, so the last entry belongs to this one.
    const auto& share = social.shares().back();
    EXPECT_EQ(share.title, std::string(c.title) + " on Orvanta Casino Slots");
    EXPECT_EQ(share.description, "I just won " + NumberFormat::zeroGrouped(c.win));
    // The ending is 20 characters long; comparing only that leaves the address in front of it
    // free.
    EXPECT_EQ(share.pictureUrl.substr(share.pictureUrl.size() - 20), "/imgs/background.jpg");
    // Closes the dialog so that the next round opens it afresh.
    dialog->onAnimationExit();
  }
  // A ticket spin is measured against the ticket bet.
  UserPrefs::SelectedTicket.set(3);
  // Against the ordinary bet of 100 this win would be 100 times and reach the top class. Against
  // 1000 it is only 10 times, which gives the lowest.
  UserPrefs::SelectedTicketBet.set("1000");
  bigWin(10000);
  EXPECT_EQ(dialog->typeTimes, 1);
}

TEST_F(WinPresentationTest, CountUpEndsExactlyOnTheAmountAndClosingRunsTheCallbackOnce) {
  UserPrefs::Bet.set(10);
  // A 32-bit float would turn this amount into 123,456,792, so a final text taken from one would
  // fail.
  const std::int64_t win = 123456789;  // beyond float precision on the way, exact at the end
  bigWin(win);
  frames(3);
  const std::string early = textOf("WinMoney");
  EXPECT_NE(early, NumberFormat::zeroGroupedRank(win, "R"));
  // Still counting after 4.4 seconds and finished 0.2 seconds later, so the two checks enclose the
  // end of the count.
  seconds(4.4);
  EXPECT_NE(textOf("WinMoney"), NumberFormat::zeroGroupedRank(win, "R"));
  seconds(0.2);
  EXPECT_EQ(textOf("WinMoney"), "123,456,789.R");
  EXPECT_TRUE(object("WinAnimationDialog").activeSelf());  // stays open until closed

  object("WinAnimationDialog").getComponent<WinAnimationDialog>()->onPointerClick({});
  EXPECT_EQ(closedCallbacks, 1);
  EXPECT_EQ(clickedWins, std::vector<std::int64_t>{win});
  EXPECT_EQ(dialog->spinWin, 0);
  EXPECT_FALSE(object("WinAnimationDialog").activeSelf());
  EXPECT_FALSE(object("DialogBackground").activeSelf());
  dialog->onAnimationExit();  // a second close does nothing
  // The global exit event is another way to close, and it too must find nothing left to report.
  GlobalCallbacks::SetOnWinDialogExit();
  EXPECT_EQ(closedCallbacks, 1);
  EXPECT_EQ(clickedWins.size(), 1u);
}

TEST(WinCountUpLowFrameRate, EndsOnTheAmount) {
  rt::Engine engine(rt::EngineConfig{7});
  UserPrefs::useInMemory();
  UserPrefs::Rank.set("");
  rt::GameObject& o = engine.world().createObject("Dialog");
  rt::GameObject& label = engine.world().createObject("Money", &o);
  label.addComponent<rt::Text>();
  auto& d = o.addComponent<WinAnimationDialog>();
  d.moneyObject = label;
  // No win event opens this dialog, so the amount and the label are set by hand before
  // animateMoney is called. With few frames the count moves in large jumps, and the last one must
  // still land on the exact amount.
  d.spinWin = 987654;
  d.animateMoney({});
  engine.runFor(4.6);
  EXPECT_EQ(label.getComponent<rt::Text>()->text(), "987,654.");
}

// A display that records the marks it is handed.
class RecordingLines : public rt::Component, public PayLinesDisplay {
 public:
  Grid grid{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  std::vector<Grid> shown;
  int resets = 0;
  bool showLines = false, clearLines = false;
  const Grid& linesGrid() const override { return grid; }
  // Records a grid only while lines are shown; setShowLines records the grid already held when it
  // switches on. Together they catch the marks whichever of the two calls comes first.
  void setLinesGrid(Grid g) override {
    grid = std::move(g);
    if (showLines) shown.push_back(grid);
  }
  void setShowLines(bool on) override {
    showLines = on;
    if (on) shown.push_back(grid);
  }
  void setClearLines(bool on) override { clearLines = on; }
  void resetLines() override {
    ++resets;
    grid = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  }
};

TEST_F(WinPresentationTest, WinningLinesShowOneAfterAnotherForHalfASecondEach) {
  auto& lines = engine.world().createObject("linesWrapperEffects").addComponent<RecordingLines>();
  std::vector<PayLinesDisplay::Grid> highlights;
  auto h = SlotUICallbacks::Slot_OnWinShaderAnimation.connect(
      [&](const SlotUICallbacks::WinPositions& g) { highlights.push_back(g); });
  int sounds = 0;
  auto s = SlotUICallbacks::Slot_OnLineShow.connect([&] { ++sounds; });

  // Each line holds one row per reel, with -1 for a reel without a mark. The second line therefore
  // marks only row 0 of reel 1.
  const SlotUICallbacks::WinnerLines winners = {{0, 1, 2}, {-1, 0, -1}};
  SlotUICallbacks::SetOnSpinEnd(50, 0, std::make_shared<HandleSlotDataModel>(), winners, nullptr, false, 0, true,
                                false, false, {}, nullptr);
  frames(1);
  ASSERT_EQ(highlights.size(), 1u);
  // Cells are indexed by reel, then row: rows 0, 1 and 2 on the three reels give the diagonal. 1
  // marks the line being shown.
  EXPECT_EQ(highlights[0], (PayLinesDisplay::Grid{{1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}));
  EXPECT_TRUE(lines.showLines);
  seconds(0.5);
  ASSERT_EQ(highlights.size(), 2u);
  // The second line marks only its own reel; the first line's cells are marked done.
  EXPECT_EQ(highlights[1], (PayLinesDisplay::Grid{{2, -1, -1}, {1, 2, -1}, {-1, -1, 2}}));
  seconds(0.6);
  EXPECT_EQ(sounds, 2);
  EXPECT_FALSE(lines.showLines);
  EXPECT_TRUE(lines.clearLines);

  // The next spin start cancels a running sequence.
  SlotUICallbacks::SetOnSpinEnd(50, 0, std::make_shared<HandleSlotDataModel>(), winners, nullptr, false, 0, true,
                                false, false, {}, nullptr);
  frames(1);
  SlotUICallbacks::SetOnSpinClick(State::Idle, State::Spinning, nullptr);
  seconds(1.0);
  // Two highlights from the full run plus the first of the new one. Without the cancel, the second
  // line would have appeared after half a second and made it four.
  EXPECT_EQ(highlights.size(), 3u);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

TEST_F(WinPresentationTest, TheSlotScenesLineWrapperIsDrivenToo) {
  auto& wrapper = engine.world().createObject("linesWrapperEffects").addComponent<LineWrapperComponent>();
  // The size has to be set before the next frame, when the cells are set up.
  wrapper.reels = 3;
  wrapper.rows = 3;
  frames(1);  // setupLines
  SlotUICallbacks::SetOnSpinEnd(50, 0, std::make_shared<HandleSlotDataModel>(), {{2, 2, -1}}, nullptr, false, 0, true,
                                false, false, {}, nullptr);
  frames(1);
  EXPECT_TRUE(wrapper.showLines);
  // Row 2 on reels 0 and 1 is marked, and the -1 leaves reel 2 untouched. With a single line the
  // display is over after half a second, within the wait below.
  EXPECT_EQ(wrapper.linesAnimation, (LineWrapperComponent::Cells{{-1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}}));
  seconds(0.6);
  EXPECT_FALSE(wrapper.showLines);
  EXPECT_TRUE(wrapper.clearLines);
}

}  // namespace
}  // namespace playtest
