/*
 * Drives the slot screen's bet controls and checks the text made for a win. The bet tests load the
 * screens, write a bet or balance into UserPrefs, act through a named button or a static callback,
 * and then compare the places that have to agree: the stored bet, the controller's index into its
 * bet list and the label. The win text needs no screen, as it is worked out from an amount, the
 * server's reply and an optional engine result. The restore test writes a saved round into the
 * Loaded values first and hands an engine to the preload callback, which puts the round back.
 */
#include <optional>
#include <string>

#include "PlayFixture.hpp"
#include "SlotFunc/CasinoFunc.hpp"
#include "slothub/HandleSlotData.hpp"

namespace playtest {
namespace {

class BetTest : public PlayFixture {};

TEST_F(BetTest, PlusAndMinusWalkTheListAndWrapAtBothEnds) {
  loadScreens();
  int engineBetUpdates = 0;
  // Both handlers raise the same counter, so one total covers plus and minus.
  auto plus = SlotUICallbacks::Slot_OnCurrentBetPlusClick.set([&](const SlotUICallbacks::Action&) { ++engineBetUpdates; });
  auto minus = SlotUICallbacks::Slot_OnCurrentBetMinusClick.set([&](const SlotUICallbacks::Action&) { ++engineBetUpdates; });

  struct Case {
    std::int64_t stored;
    const char* button;
    std::int64_t expected;
    const char* label;
  };
  // The list runs from 10 to 10,000,000. Plus on the last entry gives the first and minus on the
  // first gives the last; a bet outside the list, such as 777, goes to the first on plus and to
  // the last on minus.
  const Case cases[] = {
      {10, "BetPlusButton", 20, "20.R"},
      {500, "BetMinusButton", 250, "250.R"},
      {10000000, "BetPlusButton", 10, "10.R"},
      {10, "BetMinusButton", 10000000, "10,000,000.R"},
      {777, "BetPlusButton", 10, "10.R"},             // not in the list
      {777, "BetMinusButton", 10000000, "10,000,000.R"},
  };
  int expectedUpdates = 0;
  for (const Case& c : cases) {
    UserPrefs::Bet.set(c.stored);
    click(c.button);
    ++expectedUpdates;
    EXPECT_EQ(UserPrefs::Bet.get(), c.expected) << c.stored << " " << c.button;
    EXPECT_EQ(main->betAllowed[std::size_t(main->currentBetIndex)], c.expected);
    EXPECT_EQ(textOf("CurrentBet"), c.label);
  }
  // One engine update per click, wraps and unlisted bets included.
  EXPECT_EQ(engineBetUpdates, expectedUpdates);
}

TEST_F(BetTest, MaxBetTakesTheNearestBetEvenAboveTheBalance) {
  loadScreens();
  struct Case {
    const char* money;
    std::int64_t expected;
  };
  // 800 lies 300 from 500 and 200 from 1000, so 1000 is taken although the balance can't pay it.
  // 750 is equally far from both and takes the lower. 5 and 99999999 lie outside the list and take
  // its ends.
  for (const Case& c : {Case{"800", 1000}, Case{"750", 500}, Case{"5", 10}, Case{"99999999", 10000000},
                        Case{"260000", 250000}}) {
    UserPrefs::Money.set(c.money);
    click("BetMaxButton");
    EXPECT_EQ(UserPrefs::Bet.get(), c.expected) << c.money;
    EXPECT_EQ(main->betAllowed[std::size_t(main->currentBetIndex)], c.expected);
  }
}

TEST_F(BetTest, LastFreeSpinUsesTheTicketUpAndStepsTheBet) {
  loadScreens();
  // The top of the list, so the step after the last free spin wraps to 10 just as plus does.
  UserPrefs::Bet.set(10000000);
  UserPrefs::SelectedTicket.set(4);
  UserPrefs::SelectedTicketBet.set("5000");
  HandleSlotData* seen = nullptr;
  rt::GameObject& holder = engine.world().createObject("Holder");
  auto& data = holder.addComponent<HandleSlotData>();
  // The callback has to run within this call and receive the same object, which is why addresses
  // are compared.
  SlotUICallbacks::SetOnLastFreeSpin([&](HandleSlotData& d) { seen = &d; }, data);
  EXPECT_EQ(seen, &data);
  EXPECT_EQ(UserPrefs::SelectedTicket.get(), -1);
  EXPECT_EQ(UserPrefs::SelectedTicketBet.get(), "0");
  EXPECT_EQ(UserPrefs::LoadedFromTicket.get(), -1);
  EXPECT_EQ(UserPrefs::Bet.get(), 10);
}

TEST(WinTextTest, Formats) {
  using SlotFunc::models::SpinData;
  // The two ranks get different letters, so the suffix in the text shows which one was used.
  auto reply = [](std::int64_t currentWin, int multiplier, bool rankUp = false) {
    SpinResponse r;
    r.data.spin.userData.current_win = currentWin;
    r.data.spin.userData.rank = "A";
    r.data.spin.userData.previous_rank = "P";
    r.data.spin.userData.rank_up = rankUp;
    r.data.spin.buffsData.next_win_multiplier = multiplier;
    return r;
  };
  // The total is passed in, not computed, so a case can hold a total that differs from clean win
  // times multiplier.
  auto engineSpin = [](std::int64_t clean, std::int64_t multiplier, std::int64_t total) {
    SpinData d;
    d.cleanWin = clean;
    d.multiplier = multiplier;
    d.totalWin = total;
    return std::optional<SpinData>(d);
  };
  const std::optional<SpinData> none;
  struct Case {
    const char* name;
    std::int64_t winBeforeCalc;
    SpinResponse reply;
    std::optional<SpinData> spin;
    std::string expected;
  };
  // With both multipliers the text chains two products: the engine's 100 x 2 = 200, then the
  // reply's 200 x 3 = 600. The second starts from the win before the buff, the first number of the
  // case.
  const Case cases[] = {
      {"engine multiplier", 200, reply(200, 0), engineSpin(100, 2, 200), "A 100 x 2 = \n A 200"},
      {"nothing won", 0, reply(0, 0), none, "0"},
      {"plain win", 2500, reply(2500, 0), none, "2,500.A"},
      {"rank up shows the previous rank", 2500, reply(2500, 0, true), none, "2,500.P"},
      {"buff multiplier", 1000, reply(3000, 3), none, "A 1,000 x 3 = \n A 3,000"},
      {"both multipliers", 200, reply(600, 3), engineSpin(100, 2, 200), "A 100 x 2 = \n A 200A 200 x 3 = \n A 600"},
      {"clean win equal to total is no multiplication", 100, reply(100, 0), engineSpin(100, 1, 100), "100.A"},
      // Expanding-symbol free games: the total also holds line wins; no false product is shown.
      {"total beyond the product shows the amount", 130, reply(130, 0), engineSpin(10, 10, 130), "130.A"},
      {"server amount apart from the engine's shows the server's", 188, reply(150, 0), engineSpin(94, 2, 188),
       "150.A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SlotsUIMain::showWinText(c.winBeforeCalc, &c.reply, c.spin), c.expected) << c.name;
  // Without a reply the text is "0", even with a win of 50.
  EXPECT_EQ(SlotsUIMain::showWinText(50, nullptr, none), "0");
}

TEST_F(BetTest, RestoreOfAnInterruptedTicketRoundKeepsItsBetAndContinues) {
  UserPrefs::LoadedIsDataLoaded.set(1);
  UserPrefs::LoadedBet.set(3000);  // not a list bet: a ticket's
  UserPrefs::LoadedFromTicket.set(1);
  UserPrefs::LoadedNumberOfFreeSpins.set(7);
  UserPrefs::LoadedTotalFreeSpinsMoenyWon.set("12500");
  loadScreens();
  int continued = -1;
  auto c = SlotUICallbacks::Slot_OnLoadedDataContinueFreeSpins.connect([&](std::int32_t n) { continued = n; });
  SlotFunc::CasinoFunc engineOfGame(7);
  std::string engineLog;  // the engine reports the bet it takes
  // The sink keeps just the latest line and has to be in place before the preload, which is when
  // the bet is logged.
  engineOfGame.setLogSink([&](const std::string& line) { engineLog = line; });
  SlotUICallbacks::SetOnPreloadData(engineOfGame);
  EXPECT_EQ(UserPrefs::Bet.get(), 3000);
  // 3000 is not in the list, so the index rests at 0 while the stored bet and the label keep 3000.
  EXPECT_EQ(main->currentBetIndex, 0);
  // The space after 3000 keeps a longer number such as 30000 from matching.
  EXPECT_NE(engineLog.find("bet : 3000 "), std::string::npos) << engineLog;
  EXPECT_EQ(textOf("CurrentBet"), "3,000.R");
  EXPECT_EQ(textOf("FreeSpinsNumber"), "7");
  EXPECT_EQ(textOf("FreeSpinsTotalWin"), "12,500.R");
  EXPECT_TRUE(object("FreeSpinsWrapper").activeSelf());
  EXPECT_FALSE(object("SpinButton").getComponent<rt::Button>()->interactable());
  EXPECT_EQ(continued, 7);

  // A round not from a ticket snaps to the list position of its bet.
  UserPrefs::LoadedFromTicket.set(0);
  UserPrefs::LoadedBet.set(5000);
  SlotUICallbacks::SetOnPreloadData(engineOfGame);
  EXPECT_EQ(UserPrefs::Bet.get(), 5000);
  EXPECT_EQ(main->currentBetIndex, 7);
}

}  // namespace
}  // namespace playtest
