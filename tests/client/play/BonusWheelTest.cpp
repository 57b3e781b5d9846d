// The daily bonus wheel on the level screen: the countdown and the due state from the stored
// dates, taking a bonus, one turn of the wheel per bonus whatever the taps, the super bonus's
// three neighbouring cards, refused collects, and the level screen's collect control.
#include "PlayFixture.hpp"
#include "hubs/BonusCallbacks.hpp"
#include "lobby/BonusFortuneWheelComponent.hpp"
#include "lobby/BonusFortuneWheelValueComponent.hpp"

namespace playtest {
namespace {

// The countdown is the gap between these two dates, so a test picks its length through the first
// argument while the server date stays at 08:00:00 by default.
std::string bonusDataJson(const std::string& next, const std::string& server = "2027-01-15 08:00:00") {
  return R"({"status":"200","data":{"bonus_times_collected":1,"bonus_collect":"","bonus_collect_next":")" + next +
         R"(","server_date":")" + server + R"("}})";
}

// Ten cards, one for each wheel segment: position i has id 100 + i and value 10 * (i + 1), so
// position 3 is card 103 worth 40. Type 2 makes it a super bonus.
std::string takeJson(int type) {
  std::string cards;
  for (int i = 0; i < 10; ++i)
    cards += std::string(i ? "," : "") + R"({"id":)" + std::to_string(100 + i) + R"(,"type":1,"value":")" +
             std::to_string(10 * (i + 1)) + R"(","description":"COINS"})";
  return R"({"status":"200","data":{"bonus_data":{"bonus_type":)" + std::to_string(type) +
         R"(,"bonus_id":10,"bonus_cards":[)" + cards + "]}}}";
}

// Only the outer status changes; the nested spin reply keeps "200" and its new balance of 100040,
// so a refused answer still carries data that must not be stored. The prize is card 103 wherever
// the wheel stops, and the next bonus is exactly 24 hours after the server date.
std::string collectJson(const std::string& status = "200") {
  return R"({"status":")" + status + R"(","data":{"type":1,"bonusData":[{"id":103,"value":"40","description":"COINS"}],)"
         R"("spinResponse":{"status":"200","data":{"spin":{"userData":{"money":"100040","money_before":"100000",)"
         R"("level":1,"rank":"R","rank_global":"G","experience":"0","experience_before":"0","experience_total":"1000",)"
         R"("experience_total_before":"1000","bonus_collect":"2027-01-15 08:00:05",)"
         R"("bonus_collect_next":"2027-01-16 08:00:05","server_date":"2027-01-15 08:00:05","bonus_times_collected":2},)"
         R"("bonusData":[{"id":103,"value":"40","description":"COINS"}]}}}}})";
}

// Holds the wheel found in the loaded screens. A test calls start first, since the other helpers
// look for objects those screens create.
class BonusWheelTest : public PlayFixture {
 protected:
  void start(const std::string& bonusData) {
    // The answer has to be ready before the screens load, because loading them already asks for
    // the bonus data.
    http.reply("slots/loadbonusdata", 200, bonusData);
    loadScreens();
    wheel = engine.world().findObjectOfType<BonusFortuneWheelComponent>();
    ASSERT_NE(wheel, nullptr);
    frames(2);
  }
  rt::GameObject& circle() { return object("FortuneWheelCircle"); }
  std::size_t sent(const char* path) { return http.sentTo(path).size(); }
  // Needs a bonus that is due, as the button is live only then. The answer takes some frames to
  // arrive, so the helper runs the engine until the wheel's dialog is active.
  void takeBonus(int type) {
    http.reply("slots/takefortunewheelbonus", 200, takeJson(type));
    click("BonusButton");
    ASSERT_TRUE(engine.runUntil([&] { return object("FortuneWheel").activeSelf(); }));
  }

  BonusFortuneWheelComponent* wheel = nullptr;
};

TEST_F(BonusWheelTest, TheCountdownAndTheDueStateFollowTheStoredDates) {
  struct Case {
    std::string next;
    std::string shown;
    bool due;
  } cases[] = {
      {"0001-01-01 00:00:00", "bonus", true},
      {"0000-00-00 00:00:00", "bonus", true},
      {"2027-01-15 08:00:01", "00:00:01", false},
      {"2027-01-16 09:00:00", "01:00:00", false},  // 25 hours: the day is not shown
      {"2027-01-15 07:00:00", "bonus", true},      // already past
      {"2027-01-15 08:00:00", "bonus", true},      // due now
  };
  UserPrefs::ServerDate.set("2027-01-15 08:00:00");
  start(bonusDataJson("0001-01-01 00:00:00"));
  // Both dates are written again on each pass, so every gap is measured from 08:00:00 and a case
  // doesn't depend on the one before it.
  for (const Case& c : cases) {
    UserPrefs::ServerDate.set("2027-01-15 08:00:00");
    UserPrefs::BonusCollectNext.set(c.next);
    wheel->checkForBonus();
    EXPECT_EQ(textOf("BonusButtonCaption"), c.shown) << c.next;
    EXPECT_EQ(wheel->due(), c.due) << c.next;
    EXPECT_EQ(object("BonusButton").getComponent<rt::Button>()->interactable(), c.due) << c.next;
  }
  // 3 hours, 25 minutes and 7.5 seconds read 03:25:08: the half second is rounded up.
  EXPECT_EQ(BonusFortuneWheelComponent::countdownText(3 * 3600 + 25 * 60 + 7.5f), "03:25:08");
  EXPECT_EQ(BonusFortuneWheelComponent::countdownText(0), "00:00:00");
}

TEST_F(BonusWheelTest, ACountdownThatEndsAsksForTheBonusDataAgain) {
  start(bonusDataJson("2027-01-15 08:00:01"));
  EXPECT_EQ(textOf("BonusButtonCaption"), "00:00:01");
  EXPECT_FALSE(wheel->due());
  EXPECT_EQ(sent("slots/loadbonusdata"), 1u);
  // The second answer must be set before the clock runs out. Its server date equals the collect
  // date, so the gap is zero and the bonus is due.
  http.reply("slots/loadbonusdata", 200, bonusDataJson("2027-01-15 08:00:01", "2027-01-15 08:00:01"));
  // Just over the one second that is left, enough for the countdown to end and the new answer to
  // be handled.
  seconds(1.1);
  EXPECT_EQ(sent("slots/loadbonusdata"), 2u);
  EXPECT_EQ(textOf("BonusButtonCaption"), "bonus");
  EXPECT_TRUE(wheel->due());
}

TEST_F(BonusWheelTest, ADoubleTapTurnsTheWheelOnceAndRevealsThePrize) {
  start(bonusDataJson("0001-01-01 00:00:00"));
  takeBonus(1);
  EXPECT_FALSE(object("WheelSuperBonus").activeSelf());
  // Child 3 shows card 103, whose value is 10 * (3 + 1) = 40.
  auto* segment = object("WheelValues").child(3)->getComponent<BonusFortuneWheelValueComponent>();
  EXPECT_EQ(segment->text(), "COINS\n40.R");
  EXPECT_EQ(UserPrefs::BonusId.get(), 10);
  // An ordinary bonus stores one card, the one at the chosen position, before the wheel has turned
  // at all.
  EXPECT_EQ(UserPrefs::SelectedBonusCards.get(), "[" + std::to_string(100 + wheel->chosenPosition) + "]");

  http.reply("slots/collectbonus", 200, collectJson());
  wheel->onSpinFortuneWheel();
  wheel->onSpinFortuneWheel();  // the second tap while the first is on its way sends nothing
  EXPECT_EQ(circle().localAngle(), 0.0f);  // the wheel waits for the answer
  frames(2);
  EXPECT_TRUE(wheel->wheelTurning());
  wheel->onSpinFortuneWheel();  // nor a tap while it turns
  // The answer is a static inside the lambda, so the reference passed on stays valid after the
  // lambda returns.
  wheel->onCollectBonusResponse(*[] {
    static CollectBonusResponse again;
    fromJson(collectJson(), again);
    return &again;
  }());  // a late second answer does not start the wheel again
  seconds(5.1);
  // Four full turns plus 36 degrees for each segment: position 3 would stop at 1440 + 108 = 1548.
  EXPECT_FLOAT_EQ(circle().localAngle(), float(4 * 360 + wheel->chosenPosition * 36));
  // A tap after the wheel has stopped sends nothing either, so the count below stays at one
  // request.
  wheel->onSpinFortuneWheel();
  EXPECT_EQ(sent("slots/collectbonus"), 1u);
  EXPECT_EQ(http.sentTo("slots/collectbonus")[0].body.find("\"bonus_id\":10") != std::string::npos, true);

  seconds(1.0);  // the prize, then the stored state and the level screen
  // The prize text comes from the collect answer, not from the segment the wheel stopped on.
  EXPECT_EQ(textOf("Prize1"), "COINS:\n 40");
  EXPECT_EQ(UserPrefs::SelectedBonusCards.get(), "");
  EXPECT_EQ(UserPrefs::BonusCollectNext.get(), "2027-01-16 08:00:05");
  EXPECT_EQ(UserPrefs::BonusTimesCollected.get(), 2);
  EXPECT_EQ(UserPrefs::Money.get(), "100040");

  wheel->onCloseClick();
  EXPECT_FALSE(object("FortuneWheel").activeSelf());
  // The stored dates are now the answer's, a day apart, so the bonus isn't due again.
  EXPECT_FALSE(wheel->due());
  seconds(1.1);  // a whole day reads 00:00:00 (days are not shown), then the clock runs
  EXPECT_EQ(textOf("BonusButtonCaption"), "23:59:59");
}

TEST_F(BonusWheelTest, ASuperBonusSendsTheStoppedCardAndItsTwoNeighbours) {
  start(bonusDataJson("0001-01-01 00:00:00"));
  TakeBonusResponse take;
  ASSERT_TRUE(fromJson(takeJson(2), take));
  // Seeds that stop the wheel on segment 0 and on segment 9.
  for (int wanted : {0, 9, 4}) {
    // Looks for a seed whose first draw is the wanted segment. The standard leaves the
    // distribution's results to the library, so a fixed seed could differ between platforms. This
    // works only while the wheel's first draw uses the same generator and the same range of 0 to
    // 9, which the ASSERT on chosenPosition checks.
    std::uint32_t seed = 0;
    for (;; ++seed) {
      std::mt19937 probe(seed);
      if (std::uniform_int_distribution<std::int32_t>(0, 9)(probe) == wanted) break;
    }
    wheel->random.seed(seed);
    wheel->onTakeBonusResponse(take);
    ASSERT_EQ(wheel->chosenPosition, wanted);
    EXPECT_TRUE(object("WheelSuperBonus").activeSelf());
    // The order is left neighbour, stopped card, right neighbour, and it wraps around the ten
    // cards: segment 0 has 109 on its left, segment 9 has 100 on its right.
    const std::string expected = wanted == 0 ? "[109,100,101]" : wanted == 9 ? "[108,109,100]" : "[103,104,105]";
    EXPECT_EQ(UserPrefs::SelectedBonusCards.get(), expected);
  }
}

TEST_F(BonusWheelTest, RefusedCollectsLeaveTheWheelAsItWas) {
  start(bonusDataJson("0001-01-01 00:00:00"));
  takeBonus(1);
  // The chosen cards must outlast a refusal, so that a later try sends the same choice.
  const std::string cards = UserPrefs::SelectedBonusCards.get();
  http.reply("slots/collectbonus", 409, R"({"status":"409","message":"this bonus has been collected already"})");
  wheel->onSpinFortuneWheel();
  seconds(1.0);
  EXPECT_FALSE(wheel->wheelTurning());
  EXPECT_FALSE(wheel->didSpin);
  EXPECT_EQ(circle().localAngle(), 0.0f);
  EXPECT_EQ(UserPrefs::SelectedBonusCards.get(), cards);
  // An answer whose own status is not "200" is no prize either.
  http.reply("slots/collectbonus", 200, collectJson("422"));
  // The refusal leaves the wheel free to ask again, so this tap sends the second request counted
  // below.
  wheel->onSpinFortuneWheel();
  seconds(1.0);
  EXPECT_FALSE(wheel->wheelTurning());
  // The refused answer holds 100040, so an unchanged 100000 shows that none of it was stored.
  EXPECT_EQ(UserPrefs::Money.get(), "100000");
  EXPECT_EQ(sent("slots/collectbonus"), 2u);
}

TEST_F(BonusWheelTest, TheLevelScreensCollectControlFollowsTheChosenCards) {
  start(bonusDataJson("0001-01-01 00:00:00"));
  auto* collect = object("BonusCollectButton").getComponent<rt::Button>();
  struct Case {
    const char* type;
    std::vector<std::int32_t> cards;
    bool ready;
  } cases[] = {{"1", {5}, true}, {"1", {}, false}, {"2", {1, 2}, false}, {"2", {1, 2, 3}, true}, {"1", {1, 2}, true}};
  // Type "1" is ready with one card or two but not with none; type "2" is not ready with two and
  // needs the third. The state is read right after the call, with no frame in between.
  for (const Case& c : cases) {
    BonusCallbacks::SetOnCardSelect(c.type, c.cards);
    EXPECT_EQ(collect->interactable(), c.ready) << c.type << " " << c.cards.size();
  }
}

}  // namespace
}  // namespace playtest
