// Failures of the spin report against the reference server: the server gone while the report is
// pending, an answer held up past a failure, an answer lost after the server booked the spin.
#include "ReplyGate.hpp"
#include "SlotSession.hpp"

namespace {

using slotit::Ledger;
using slotit::ReplyGate;
using slotit::ServerProcess;
using slotit::toI64;
using slotit::SlotSession;
using State = SlotState::State;

class SpinFailure : public SlotSession {
 protected:
  // What the slot screen announces, counted from connect() on.
  struct Announced {
    int reelStops = 0;
    int spinEnds = 0;
    int repliesApplied = 0;  // Slot_OnSpinClick(Idle, Spinning, reply)
    rt::ConnectionBag bag;
  };
  void watch(Announced& a) {
    a.bag += SlotUICallbacks::Slot_OnReelStop.connect([&a] { ++a.reelStops; });
    a.bag += SlotUICallbacks::Slot_OnSpinEnd.connect(
        [&a](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&, const SlotUICallbacks::WinnerLines&,
             const SlotUICallbacks::WinnersAllLines*, bool, std::int64_t, bool, bool, bool, const SlotUICallbacks::Action&,
             const SpinResponse*) { ++a.spinEnds; });
    a.bag += SlotUICallbacks::Slot_OnSpinClick.connect([&a](State p, State c, const SpinResponse* r) {
      if (p == State::Idle && c == State::Spinning && r != nullptr) ++a.repliesApplied;
    });
  }

  static bool anyBusyFlag() {
    return Api::settingsClicked || Api::enterSlotLoadDataClicked || Api::enterLevelLoadDataClicked ||
           Api::availableMessagesClicked || Api::collectMessageClicked || Api::availableTicketsClicked ||
           Api::shopItemsClicked || Api::insertShopRewardClicked || Api::useTicketClicked || Api::collectBonusClicked ||
           Api::takeBonusClicked || Api::spinClicked || Api::loadBonusDataClicked;
  }

  // Right after a failed report: the one dialog, no busy flag, no reply applied, nothing booked.
  void expectFailureReported(const Announced& a, const std::string& money) {
    EXPECT_EQ(loader->errorDialogsShown(), 1);
    EXPECT_TRUE(loader->errorShown());
    EXPECT_FALSE(anyBusyFlag());
    EXPECT_EQ(a.repliesApplied, 0);
    EXPECT_EQ(UserPrefs::Money.get(), money);
  }

  // The server frozen (it takes the report and never answers), then killed.
  void failTheNextReport(ServerProcess& server) {
    server.freeze();
    ASSERT_TRUE(click("SpinButton")) << describe();
    const std::size_t reports = http.spins.size();
    ASSERT_TRUE(runUntil([&] { return http.spins.size() == reports + 1; }));
    runFrames(60);
    EXPECT_TRUE(Api::spinClicked);
    EXPECT_EQ(loader->errorDialogsShown(), 0);
    server.stop(SIGKILL);
    ASSERT_TRUE(runUntil([&] { return loader->errorDialogsShown() > 0; }, 10)) << describe();
    EXPECT_TRUE(http.spins.back().failed);
  }

  // A finished spin first, so that the screen holds a reply of its own that could be re-applied.
  void playOneSpin() {
    ASSERT_TRUE(pressSpins(1)) << describe();
    runFrames(120);
    ASSERT_EQ(http.spins.size(), 1u);
  }

  // The server started, the player signed in, slot 1 open at bet 10 on a seeded game, one spin played.
  void startAndPlayOneSpin(ServerProcess& server) {
    ASSERT_TRUE(server.start()) << server.logText();
    ASSERT_TRUE(signIn(server));
    ASSERT_TRUE(openSlot(1, 10));
    seedGame(3);
    playOneSpin();
  }
};

TEST_F(SpinFailure, ServerGoneWhileTheReportIsPendingShowsOneDialogAndBooksNothing) {
  ServerProcess server("gone", slotit::freePort());
  ASSERT_NO_FATAL_FAILURE(startAndPlayOneSpin(server));
  const Ledger before = slotit::readLedger(server.database(), accountId);
  const std::string money = UserPrefs::Money.get();
  ASSERT_EQ(toI64(money), before.balance);

  Announced a;
  watch(a);
  failTheNextReport(server);
  expectFailureReported(a, money);
  EXPECT_EQ(errors.size(), 1u);

  // The server is back: it never booked the lost report, and the client's balance is its own.
  ASSERT_TRUE(server.start()) << server.logText();
  EXPECT_EQ(serverBalanceBySignIn(), before.balance);
  const Ledger after = slotit::readLedger(server.database(), accountId);
  EXPECT_EQ(after.spins, before.spins);
  EXPECT_EQ(after.balance, before.balance);
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
}

// The failure clears Api::spinClicked and no reply of this spin will come: the reels run out on
// the outcome they hold and the spin ends without a reply. Nothing is booked on the screen (the
// previous spin's reply is not applied again: no win text, no count-up from its balance), the spin
// control and the buttons come back, and once the server is back the error dialog's TRY AGAIN
// reads the balance the server holds, in the slot screen.
TEST_F(SpinFailure, AFailedReportEndsTheSpinWithTheControlsBackAndTheRetryReadsTheServersBalance) {
  ServerProcess server("waiting", slotit::freePort());
  ASSERT_NO_FATAL_FAILURE(startAndPlayOneSpin(server));
  const Ledger before = slotit::readLedger(server.database(), accountId);
  const std::string money = UserPrefs::Money.get();
  const std::string shown = textOf("MoneyText");
  ASSERT_EQ(toI64(money), before.balance);

  Announced a;
  watch(a);
  failTheNextReport(server);
  ASSERT_TRUE(runUntil([&] { return a.spinEnds > 0 && spinState() == State::Idle; }, 10)) << describe();
  EXPECT_GT(a.reelStops, 0);
  EXPECT_EQ(a.repliesApplied, 0);
  runFrames(60);  // a count-up would run now
  EXPECT_EQ(UserPrefs::Money.get(), money);
  EXPECT_EQ(textOf("MoneyText"), shown);
  EXPECT_EQ(textOf("CurrentWin"), "0");
  rt::GameObject* spin = engine.world().find("SpinButton");
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(spin->getComponent<rt::Button>()->isInteractable());
  EXPECT_TRUE(loader->errorShown());
  EXPECT_EQ(loader->errorDialogsShown(), 1);
  EXPECT_EQ(http.spins.size(), 2u);

  // The engine went on in a series the server never booked.
  gameEngine()->setNumberOfFreeGamesLeft(2);
  // Still down: the retry fails again and the dialog comes back.
  ASSERT_TRUE(click("ErrorRetryButton"));
  ASSERT_TRUE(runUntil([&] { return loader->errorDialogsShown() == 2; }, 10)) << describe();
  // Back: the retry reads the server's balance and the dialog goes; the slot screen stays.
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(click("ErrorRetryButton"));
  ASSERT_TRUE(runUntil([&] { return !loader->errorShown() && !Api::enterLevelLoadDataClicked; }, 10)) << describe();
  runFrames(5);
  const Ledger after = slotit::readLedger(server.database(), accountId);
  EXPECT_EQ(after.spins, before.spins);
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
  EXPECT_NE(engine.world().scenes().sceneByName("JadeCodex"), nullptr);
  // The retry read the slot's state again too.
  ASSERT_TRUE(runUntil([&] { return !SlotsUIMain::find()->slotStateStale() && !Api::enterSlotLoadDataClicked; }, 10));
  EXPECT_EQ(gameEngine()->getNumberOfFreeGames(), 0);
  // And the screen plays on.
  ASSERT_TRUE(pressSpins(1)) << describe();
}

TEST_F(SpinFailure, AnAnswerThatArrivesAfterAFailureIsDropped) {
  ServerProcess server("late", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ReplyGate gate(server.port(), "slots/spin");
  ASSERT_TRUE(signIn(gate.port()));
  ASSERT_TRUE(openSlot(1, 10));
  seedGame(3);
  playOneSpin();
  const Ledger before = slotit::readLedger(server.database(), accountId);
  const std::string money = UserPrefs::Money.get();

  Announced a;
  watch(a);
  gate.setMode(ReplyGate::Mode::Hold);
  ASSERT_TRUE(click("SpinButton"));
  ASSERT_TRUE(runUntil([&] { return gate.held() == 1; })) << describe();
  // The server booked the spin; before its answer gets through, the server stops and another
  // request fails.
  server.stop(SIGTERM);
  bool tickets = false;
  Api::getAvailableTickets([&](const TicketsAvailableResponse&) { tickets = true; });
  ASSERT_TRUE(runUntil([&] { return loader->errorDialogsShown() > 0; }, 10)) << describe();
  EXPECT_FALSE(tickets);
  EXPECT_FALSE(Api::spinClicked);

  gate.release();
  ASSERT_TRUE(runUntil([&] { return http.spins.back().answered; }, 5)) << describe();
  runFrames(60);  // past the reply's hold-back
  expectFailureReported(a, money);
  // The dropped answer ends nothing by itself: the spin runs out without it, controls back.
  ASSERT_TRUE(runUntil([&] { return a.spinEnds > 0 && spinState() == State::Idle; }, 10)) << describe();
  EXPECT_EQ(a.repliesApplied, 0);

  // Booked once by the server; the error dialog's retry brings the slot screen to the server's
  // balance, and so does a fresh sign-in.
  ASSERT_TRUE(server.start()) << server.logText();
  const Ledger after = slotit::readLedger(server.database(), accountId);
  EXPECT_EQ(after.spins, before.spins + 1);
  EXPECT_EQ(after.balance, before.balance - 10 + http.spins.back().request.win);
  ASSERT_TRUE(click("ErrorRetryButton"));
  ASSERT_TRUE(runUntil([&] { return !loader->errorShown() && !Api::enterLevelLoadDataClicked; }, 10)) << describe();
  runFrames(5);
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
  EXPECT_EQ(serverBalanceBySignIn(), after.balance);
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
}

// The engine believes in a series the server does not hold (as after a series bought over a
// running one): the server refuses the report, and once that spin has ended the client reads the
// slot's state again, as entering the slot does, so the engine agrees with the server and the next
// spin is booked.
TEST_F(SpinFailure, ARefusedReportReadsTheSlotStateAgainAndTheNextSpinIsBooked) {
  ServerProcess server("refused", slotit::freePort());
  ASSERT_NO_FATAL_FAILURE(startAndPlayOneSpin(server));
  const Ledger before = slotit::readLedger(server.database(), accountId);

  gameEngine()->setNumberOfFreeGamesLeft(4);
  gameEngine()->setTotalFreeSpinsMoneyWon(123);
  ASSERT_TRUE(pressSpins(1)) << describe();
  ASSERT_EQ(http.spins.size(), 2u);
  EXPECT_TRUE(http.spins.back().request.is_free_spin);
  EXPECT_NE(http.spins.back().reply.status, "200");
  SlotsUIMain* ui = SlotsUIMain::find();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(runUntil([&] { return !ui->slotStateStale() && !Api::enterSlotLoadDataClicked; }, 10)) << describe();
  runFrames(5);
  EXPECT_EQ(gameEngine()->getNumberOfFreeGames(), 0);
  EXPECT_EQ(gameEngine()->getTotalFreeSpinsWonMoeny(), 0);
  EXPECT_EQ(loader->errorDialogsShown(), 0);
  EXPECT_EQ(slotit::readLedger(server.database(), accountId).spins, before.spins);

  ASSERT_TRUE(pressSpins(1)) << describe();
  ASSERT_EQ(http.spins.size(), 3u);
  EXPECT_FALSE(http.spins.back().request.is_free_spin);
  EXPECT_EQ(http.spins.back().reply.status, "200") << describe();
  EXPECT_EQ(slotit::readLedger(server.database(), accountId).spins, before.spins + 1);
}

// A connection that drops after the request went out (receive error, empty answer) must not send
// the spin again: the server may already have booked it.
TEST_F(SpinFailure, AReportWhoseAnswerIsLostAfterTheBookingIsBookedOnce) {
  ServerProcess server("lost", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ReplyGate gate(server.port(), "slots/spin");
  ASSERT_TRUE(signIn(gate.port()));
  ASSERT_TRUE(openSlot(1, 10));
  seedGame(3);
  playOneSpin();
  const Ledger before = slotit::readLedger(server.database(), accountId);

  gate.setMode(ReplyGate::Mode::Drop);
  ASSERT_TRUE(click("SpinButton"));
  ASSERT_TRUE(runUntil([&] { return http.spins.size() == 2 && !Api::spinClicked; }, 10)) << describe();
  runFrames(600);
  const Ledger after = slotit::readLedger(server.database(), accountId);
  EXPECT_EQ(gate.answered() - 1, after.spins - before.spins) << "answers the server sent for one report";
  EXPECT_EQ(after.spins, before.spins + 1);
  EXPECT_EQ(serverBalanceBySignIn(), after.balance);
  // Whatever the client was told, after a fresh sign-in it holds the server's balance.
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
}

}  // namespace
