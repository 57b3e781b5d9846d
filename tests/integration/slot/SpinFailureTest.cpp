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

  // For `seconds` of game time after a failed report: the reels still in their waiting spin, the
  // spin neither ended nor booked.
  void expectWaitingSpin(const Announced& a, const std::string& money, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) frame();
    EXPECT_EQ(loader->errorDialogsShown(), 1);
    EXPECT_NE(spinState(), State::Idle);
    EXPECT_FALSE(SlotEventData::spinMainFuncComplete);
    EXPECT_EQ(a.reelStops, 0);
    EXPECT_EQ(a.spinEnds, 0);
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
};

TEST_F(SpinFailure, ServerGoneWhileTheReportIsPendingShowsOneDialogAndBooksNothing) {
  ServerProcess server("gone", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(signIn(server));
  ASSERT_TRUE(openSlot(1, 10));
  seedGame(3);
  playOneSpin();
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

// The failure clears Api::spinClicked, but no reply of this spin was handed over: the reels neither
// run out nor announce a spin end (which would carry the previous spin's reply: its win text, its
// booking, its level check again), and a stop press neither ends the spin nor starts a new one.
TEST_F(SpinFailure, AfterAFailedReportTheReelsKeepTheirWaitingSpinAndNothingIsBookedAgain) {
  ServerProcess server("waiting", slotit::freePort());
  ASSERT_TRUE(server.start()) << server.logText();
  ASSERT_TRUE(signIn(server));
  ASSERT_TRUE(openSlot(1, 10));
  seedGame(3);
  playOneSpin();
  const Ledger before = slotit::readLedger(server.database(), accountId);
  const std::string money = UserPrefs::Money.get();
  ASSERT_EQ(toI64(money), before.balance);

  Announced a;
  watch(a);
  failTheNextReport(server);
  expectWaitingSpin(a, money, 3);
  // A stop press (as the spin controls pass it on) ends nothing.
  UISlotEvents::onSpin(false);
  expectWaitingSpin(a, money, 3);
  EXPECT_EQ(http.spins.size(), 2u);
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

  // Booked once by the server; a fresh sign-in brings the client to the server's balance.
  ASSERT_TRUE(server.start()) << server.logText();
  const Ledger after = slotit::readLedger(server.database(), accountId);
  EXPECT_EQ(after.spins, before.spins + 1);
  EXPECT_EQ(after.balance, before.balance - 10 + http.spins.back().request.win);
  EXPECT_EQ(serverBalanceBySignIn(), after.balance);
  EXPECT_EQ(toI64(UserPrefs::Money.get()), after.balance);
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
