// The shop, the tickets dialog and the on-screen video on a headless client: offer texts and
// bars, the ad re-check and its button, a reward only for a video watched to the end, the
// ticket rows, the use flow and its guard, and an empty ticket list opening the shop.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../flow/ClientHarness.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "play/PlayServices.hpp"
#include "platform/RewardedVideo.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/UI.hpp"
#include "shop/ShopContent.hpp"
#include "shop/ShopDialogComponent.hpp"
#include "shop/ShopDialogItemComponent.hpp"
#include "shop/TicketsDialogComponent.hpp"
#include "shop/TicketsDialogItemCollectComponent.hpp"
#include "shop/VideoScreen.hpp"
#include "slothub/SlotUICallbacks.hpp"

using nlohmann::json;
using testkit::ClientHarness;

namespace {

// Builds one entry of the server's offer list with neutral defaults, which a test then overwrites
// field by field. A maxPer of -1 means no limit per period, and unlock_ticket_required of -1 means
// no ticket condition, so the row hides that section. Amounts and the day count travel as strings,
// while ids and counters travel as numbers.
json offer(int id, int maxPer, int collected, bool available = true) {
  return {{"id", id}, {"ad_type", 1}, {"ticket_type_id", 2}, {"type", 2}, {"ad_unit_id", "local"},
          {"is_available", available}, {"max_tickets_per", maxPer}, {"value_show", "1500"}, {"ticket_value", "10"},
          {"collected_required_tickets", 0}, {"total_collected_per", collected}, {"number_of_days_to_count", "1"},
          {"unlock_ticket_required", -1}, {"unlock_limit", 0}, {"unlock_limit_collected", 0}};
}

std::string offers(const std::vector<json>& items) { return json{{"status", 200}, {"data", {{"items", items}}}}.dump(); }

// The bet becomes free_game_bet, which the row prints with thousands separators: 2500 is shown as
// "2,500".
json ticket(int id, std::int64_t bet, int type = 2) {
  return {{"ticket_id", id}, {"ticket_type_id", type}, {"level_of_purchase", 3}, {"main_type", 1},
          {"main_value", 10}, {"total_experience", 0}, {"free_game_bet", bet}};
}

std::string tickets(const std::vector<json>& list) { return json{{"status", 200}, {"data", {{"tickets", list}}}}.dump(); }

// Fixture that puts the shop and ticket hosts into a bare scene and routes the global hooks to
// counters and a controllable video. Nothing answers a request by itself: each test queues the
// server's reply after the call that sends it, then runs frames so the dialog can take it in.
class ShopTest : public ::testing::Test {
 protected:
  ShopTest() {
    // The id must be known before any request is sent; the view request is later checked to carry
    // 77.
    UserPrefs::UserId.set(77);
    client.engine.scenes().registerScene("ShopHost", [](rt::Scene& s) {
      s.createObject("ShopDialogMain");
      // The ticket holder starts switched off, which is why the tests look it up with
      // findIncludingInactive.
      s.createObject("TicketsDialogHolder").setActive(false);
    });
    client.engine.scenes().loadSceneNow("ShopHost");
    client.frames(1);
    // PlayServices keeps a plain pointer to this member, so it may not be used after the fixture
    // is gone.
    PlayServices::rewardedVideo = &video;
    shop::installShopHooks();
    // Only counts the request and opens nothing, so a test can tell that the shop was asked for
    // without a second dialog appearing.
    shopOpened = GlobalCallbacks::UI_OnShowShopDialog.set([this] { ++shopRequests; });
    // Passes the completion action on to the video, so the shop learns the outcome only when the
    // video reports it.
    adShown = GlobalCallbacks::UI_OnShowLoadedAd.set([this](const GlobalCallbacks::CompletionAction& done) {
      video.play(done);
    });
  }
  // The body runs before the members are destroyed, so the shared services are reset while the
  // video and the client still exist.
  ~ShopTest() override { PlayServices::reset(); }

  // Opens the shop and answers its list request; the request has to be out before the reply is
  // given. It uses EXPECT because a fatal assertion cannot be used in a function that returns a
  // value. It can be called again after onExitClick, with a fresh list.
  ShopDialogComponent& openShop(const std::vector<json>& items) {
    PlayServices::showShopDialog(client.find("ShopDialogMain"));
    client.http.reply("slots/getshopitems", 200, offers(items));
    ShopDialogComponent* shop = client.find("ShopDialogMain")->getComponent<ShopDialogComponent>();
    EXPECT_TRUE(client.until([&] { return shop->isShown(); }, 10));
    client.frames(1);
    return *shop;
  }
  // Resolves the row by id on every call, since a new list from the server replaces the rows; an
  // index past the end throws from at().
  ShopDialogItemComponent& offerRow(ShopDialogComponent& shop, std::size_t k) {
    return *client.world().get(shop.rows().at(k))->getComponent<ShopDialogItemComponent>();
  }
  // These three helpers do not check for null: the id must belong to a living object that carries
  // the component asked for.
  std::string text(rt::ObjectId id) { return client.world().get(id)->getComponent<rt::Text>()->text(); }
  float fill(rt::ObjectId id) { return client.world().get(id)->getComponent<rt::Image>()->fillAmount(); }
  rt::Button& button(rt::ObjectId id) { return *client.world().get(id)->getComponent<rt::Button>(); }

  ClientHarness client;
  platform::LocalRewardedVideo video;
  int shopRequests = 0;
  // Declared last and therefore destroyed first, before the counter and the video that the
  // handlers reach through the captured fixture.
  rt::Connection shopOpened, adShown;
};

TEST_F(ShopTest, OfferTextsAndBars) {
  // An offer with a ticket condition: 1 of 4 tickets collected gives the text "1/4 tickets" and a
  // bar of 1 / 4 = 0.25.
  json days7 = offer(4, 3, 1);
  days7["unlock_ticket_required"] = 6;
  days7["unlock_limit"] = 4;
  days7["unlock_limit_collected"] = 1;
  days7["number_of_days_to_count"] = "7";
  // Type 1 is worded as a percentage taken from ticket_value, whereas type 2 prints value_show as
  // an amount, "1500" becoming "1,500". Being unavailable, it also covers the "False" text.
  json percent = offer(5, 5, 0, false);
  percent["type"] = 1;
  ShopDialogComponent& shop =
      openShop({offer(1, -1, 0), offer(2, 5, 2), offer(3, 5, 5), offer(6, 5, 7), days7, percent});
  ASSERT_EQ(shop.rows().size(), 6u);
  struct Case {
    std::size_t row;
    const char* collected;
    float bar;
    bool unlimitedMarker;
  };
  // The text shows the raw counts while the bar is capped: 2 of 5 fills 0.4, but 7 of 5 still
  // reads "7/5" with a full bar. Without a limit there is no ratio, so the row shows "~", a full
  // bar and the marker.
  for (const Case& c : {Case{0, "~", 1.0f, true}, Case{1, "2/5", 0.4f, false}, Case{2, "5/5", 1.0f, false},
                        Case{3, "7/5", 1.0f, false}}) {
    SCOPED_TRACE(c.row);
    ShopDialogItemComponent& r = offerRow(shop, c.row);
    EXPECT_EQ(text(r.TimesWatchedForTodayValue), c.collected);
    EXPECT_FLOAT_EQ(fill(r.TimesWatchedForTodayProgress), c.bar);
    EXPECT_EQ(client.world().get(r.TimesWatchedForTodayUnlimited)->activeSelf(), c.unlimitedMarker);
    EXPECT_FALSE(client.world().get(r.RequiredTicketsType)->activeSelf());
    EXPECT_EQ(text(r.bet), "1,500");
    EXPECT_EQ(text(r.value), "True");
  }
  ShopDialogItemComponent& locked = offerRow(shop, 4);
  EXPECT_EQ(text(locked.RequiredTicketsValue), "1/4 tickets");
  EXPECT_EQ(text(locked.RequiredTicketsDaysValue), "7 days");
  EXPECT_FLOAT_EQ(fill(locked.RequiredTicketsProgress), 0.25f);
  EXPECT_TRUE(client.world().get(locked.RequiredTicketsType)->activeSelf());
  EXPECT_EQ(text(offerRow(shop, 5).bet), "10% of the current level when you play the ticket");
  EXPECT_EQ(text(offerRow(shop, 5).value), "False");

  // Covers the singular "1 day" and the cap on the ticket bar: 3 collected of 2 required would be
  // 1.5 and is held at 1.0.
  json oneDay = offer(7, 3, 0);
  oneDay["unlock_ticket_required"] = 2;
  oneDay["unlock_limit"] = 2;
  oneDay["unlock_limit_collected"] = 3;
  shop.onExitClick();
  ShopDialogComponent& again = openShop({oneDay});
  // The same dialog object is opened a second time, so a count of one proves that the six earlier
  // rows did not stay in the list.
  EXPECT_EQ(again.rows().size(), 1u);
  EXPECT_EQ(text(offerRow(again, 0).RequiredTicketsDaysValue), "1 day");
  EXPECT_FLOAT_EQ(fill(offerRow(again, 0).RequiredTicketsProgress), 1.0f);
}

TEST_F(ShopTest, TheWatchButtonFollowsAdsEveryTwoSeconds) {
  // Set before the shop opens, because the rows take their first button state from the video's
  // readiness at that time.
  video.setReady(false);
  ShopDialogComponent& shop = openShop({offer(1, -1, 0), offer(2, 5, 5, false)});
  ShopDialogItemComponent& open = offerRow(shop, 0);
  ShopDialogItemComponent& full = offerRow(shop, 1);
  EXPECT_EQ(text(open.collectText), ShopDialogItemComponent::kNoAds);
  EXPECT_FALSE(button(open.collect).isInteractable());

  video.setReady(true);
  // Two seconds at 60 frames each, plus five frames of slack so the periodic check has surely run.
  client.frames(60 * 2 + 5);
  EXPECT_EQ(text(open.collectText), ShopDialogItemComponent::kWatchAd);
  EXPECT_TRUE(button(open.collect).isInteractable());
  // An offer that is not available keeps its button as it was.
  EXPECT_EQ(text(full.collectText), ShopDialogItemComponent::kWatchAd);
  EXPECT_FALSE(button(full.collect).isInteractable());
}

TEST_F(ShopTest, OnlyAVideoWatchedToTheEndIsRewarded) {
  ShopDialogComponent& shop = openShop({offer(9, -1, 0)});
  // The outcome is chosen before the view starts; pump then lets the video deliver it to the
  // completion action.
  video.setWatched(false);
  offerRow(shop, 0).ShowRewardAd();
  video.pump();
  client.frames(3);
  EXPECT_TRUE(client.http.sentTo("slots/insertshopitems").empty());
  // A view that was cut short costs nothing: the button stays usable, and the second half of the
  // test relies on that.
  EXPECT_TRUE(button(offerRow(shop, 0).collect).isInteractable());

  video.setWatched(true);
  offerRow(shop, 0).ShowRewardAd();
  video.pump();
  client.frames(3);
  const auto sent = client.http.sentTo("slots/insertshopitems");
  ASSERT_EQ(sent.size(), 1u);
  // The reward request names the offer by its own id, 9, and not by its row index, 0.
  EXPECT_EQ(json::parse(sent[0].body)["shop_id"], 9);
  // The button stays locked while the reward request is unanswered, so the same offer cannot be
  // pressed again in between.
  EXPECT_FALSE(button(offerRow(shop, 0).collect).isInteractable());

  // The answer carries the whole new list, not just the changed offer. The rows are rebuilt from
  // it, going from one to two, and the first now reads "1/5" because offer 9 comes back with a
  // limit.
  client.http.reply("slots/insertshopitems", 200,
                    json{{"status", 200}, {"data", {{"status_type", "ok"}, {"allShopItems", {offer(9, 5, 1), offer(10, 5, 0)}}}}}.dump());
  client.frames(3);
  ASSERT_EQ(shop.rows().size(), 2u);
  EXPECT_EQ(text(offerRow(shop, 0).TimesWatchedForTodayValue), "1/5");
}

// The app's provider: the watch button starts a view on the server, the video plays the length
// the server answered, and a skipped video never asks for the reward.
TEST_F(ShopTest, TheOnScreenVideoStartsItsViewAndASkippedOneIsNotRewarded) {
  // Here the length comes from the server instead of a constant, so play first sends a request and
  // counts down only after the answer.
  VideoScreen screen(client.world(), VideoScreen::startViewOnServer());
  PlayServices::rewardedVideo = &screen;
  adShown = GlobalCallbacks::UI_OnShowLoadedAd.set(
      [&screen](const GlobalCallbacks::CompletionAction& done) { screen.play(done); });
  ShopDialogComponent& shop = openShop({offer(9, -1, 0)});
  // Two seconds are 120 frames, the figure that the frame counts below are measured against.
  const std::string view = json{{"status", 200}, {"data", {{"view_id", "v1"}, {"seconds", 2}}}}.dump();

  offerRow(shop, 0).ShowRewardAd();
  ASSERT_EQ(client.http.sentTo("ads/startview").size(), 1u);
  // Compares the whole body, so an extra or missing field fails as well; 77 is the user id set by
  // the fixture.
  EXPECT_EQ(json::parse(client.http.sentTo("ads/startview")[0].body), (json{{"user_id", 77}, {"shop_id", 0}}));
  client.http.reply("ads/startview", 200, view);
  // Half a second into a two-second video, so the skip interrupts a countdown that is already
  // running.
  client.frames(30);
  ASSERT_TRUE(client.click("RewardedVideoSkip"));
  // 180 frames exceed the full 120, so a countdown that had survived the skip would have asked for
  // the reward by now.
  client.frames(3 * 60);
  EXPECT_FALSE(client.isActive("RewardedVideoScreen"));
  EXPECT_TRUE(client.http.sentTo("slots/insertshopitems").empty());

  offerRow(shop, 0).ShowRewardAd();
  // The harness keeps earlier requests, so this count covers both views.
  ASSERT_EQ(client.http.sentTo("ads/startview").size(), 2u);
  client.frames(3 * 60);  // the countdown waits for the server's answer
  EXPECT_TRUE(client.isActive("RewardedVideoScreen"));
  client.http.reply("ads/startview", 200, view);
  client.frames(60);
  EXPECT_TRUE(client.http.sentTo("slots/insertshopitems").empty());  // a second of two
  // Together with the 60 frames before, 130 have passed since the answer, just beyond the 120
  // needed.
  client.frames(70);
  EXPECT_FALSE(client.isActive("RewardedVideoScreen"));
  // One request over both views, which also shows that the skipped one added none later.
  ASSERT_EQ(client.http.sentTo("slots/insertshopitems").size(), 1u);
  EXPECT_EQ(json::parse(client.http.sentTo("slots/insertshopitems")[0].body)["shop_id"], 9);
}

TEST_F(ShopTest, AnEmptyTicketListOpensTheShopInstead) {
  rt::GameObject* holder = client.world().findIncludingInactive("TicketsDialogHolder");
  PlayServices::showTicketsDialog(holder);
  client.http.reply("slots/getavailabletickets", 200, tickets({}));
  client.frames(3);
  // The dialog asks through the global hook rather than opening the shop itself.
  EXPECT_EQ(shopRequests, 1);
  EXPECT_FALSE(holder->activeSelf());
  // The last canvas event must be the closing one for this dialog, so the canvas is not left
  // believing that the tickets are still open.
  EXPECT_EQ(client.canvasEvents.back().type, CanvasType::Type::Dialog_Tickets);
  EXPECT_EQ(client.canvasEvents.back().state, CanvasType::State::Disabled);
}

TEST_F(ShopTest, UsingATicketSelectsItStartsTheSpinAndHidesTheRow) {
  // Keeps the completion callbacks without running them, so the test decides when the slot screen
  // has applied the bet.
  std::vector<SlotUICallbacks::Action> betChanges;
  rt::Connection bets = SlotUICallbacks::Slot_OnCurrentBetChange.connect(
      [&](const SlotUICallbacks::Action& done) { betChanges.push_back(done); });
  rt::GameObject* holder = client.world().findIncludingInactive("TicketsDialogHolder");
  PlayServices::showTicketsDialog(holder);
  client.http.reply("slots/getavailabletickets", 200, tickets({ticket(41, 2500), ticket(42, 100000, 6)}));
  client.frames(3);
  auto* dialog = holder->getComponent<TicketsDialogComponent>();
  ASSERT_TRUE(dialog->isShown());
  ASSERT_EQ(dialog->rows().size(), 2u);
  // This pointer is used again after the ticket is spent, which works because the row is then only
  // switched off.
  rt::GameObject* first = client.world().get(dialog->rows()[0]);
  EXPECT_EQ(first->findChild("Description")->getComponent<rt::Text>()->text(), "Free spins ticket");
  EXPECT_EQ(first->findChild("Value")->getComponent<rt::Text>()->text(), "2,500");
  EXPECT_EQ(client.world().get(dialog->rows()[1])->findChild("Value")->getComponent<rt::Text>()->text(), "100,000");

  auto* use = first->findChild("UseButton")->getComponent<TicketsDialogItemCollectComponent>();
  ASSERT_TRUE(first->findChild("UseButton")->getComponent<rt::Button>()->click());
  // Both clicks return true because the button itself still accepts them; the guard is the row's
  // ticket_id, which the first click sets to kNoTicket. The second therefore sends no request and
  // announces no bet change.
  ASSERT_TRUE(first->findChild("UseButton")->getComponent<rt::Button>()->click());  // nothing more
  EXPECT_EQ(UserPrefs::SelectedTicket.get(), 41);
  // The bet is stored as plain digits, without the separator shown in the row.
  EXPECT_EQ(UserPrefs::SelectedTicketBet.get(), "2500");
  EXPECT_EQ(use->ticket_id, TicketsDialogItemCollectComponent::kNoTicket);
  EXPECT_EQ(client.http.sentTo("slots/useticket").size(), 1u);
  EXPECT_EQ(json::parse(client.http.sentTo("slots/useticket")[0].body)["ticket_id"], 41);
  ASSERT_EQ(betChanges.size(), 1u);

  betChanges[0]();  // the slot screen applied the ticket's bet
  // The dialog closes as soon as the bet is applied, while the use request is still unanswered;
  // the row is checked only after that answer.
  EXPECT_FALSE(dialog->isShown());
  client.http.reply("slots/useticket", 200, "{}");
  client.frames(3);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(client.canvasEvents.back().state, CanvasType::State::Disabled);
}

TEST(VideoScreenTest, WatchedOnlyWhenTheCountdownRanOut) {
  ClientHarness client;
  // A fixed length of one second, so no server request is needed before the countdown.
  VideoScreen screen(client.world(), 1.0f);
  std::vector<bool> reports;
  ASSERT_TRUE(screen.isReady());
  screen.play([&](bool watched) { reports.push_back(watched); });
  EXPECT_FALSE(screen.isReady());
  screen.play([&](bool watched) { reports.push_back(watched); });  // one at a time
  client.frames(2);
  // The single false belongs to the second call, which is refused while the first video is still
  // running and has not reported.
  EXPECT_EQ(reports, std::vector<bool>{false});
  EXPECT_TRUE(client.isActive("RewardedVideoScreen"));
  // With the two frames before, 67 have passed, more than the 60 of the one-second video.
  client.frames(65);
  EXPECT_EQ(reports, (std::vector<bool>{false, true}));
  client.frames(1);
  EXPECT_TRUE(screen.isReady());

  screen.play([&](bool watched) { reports.push_back(watched); });
  client.frames(5);
  ASSERT_TRUE(client.click("RewardedVideoSkip"));
  // Runs well past the full length, so a countdown left alive by the skip would show up as a
  // fourth report.
  client.frames(70);
  EXPECT_EQ(reports, (std::vector<bool>{false, true, false}));
}

TEST(VideoScreenTest, AVideoTheServerRecordedNoViewForDoesNotPlay) {
  ClientHarness client;
  int alerts = 0;
  rt::Connection alert = Api::AlertDialogHook.set([&] { ++alerts; });
  VideoScreen screen(client.world(), VideoScreen::startViewOnServer());
  std::vector<bool> reports;
  screen.play([&](bool watched) { reports.push_back(watched); });
  client.frames(2);
  client.http.reply("ads/startview", 403, R"({"status":"403"})");
  client.frames(2);
  // A refused view still reports, with false, so the caller is never left waiting for its
  // completion.
  EXPECT_EQ(reports, std::vector<bool>{false});
  EXPECT_FALSE(client.isActive("RewardedVideoScreen"));
  EXPECT_EQ(alerts, 1);

  // Skipped while the server answers: the late answer finds no video.
  screen.play([&](bool watched) { reports.push_back(watched); });
  client.frames(2);
  ASSERT_TRUE(client.click("RewardedVideoSkip"));
  client.http.reply("ads/startview", 200, R"({"status":200,"data":{"view_id":"v2","seconds":1}})");
  // Twice the one-second length in the late answer, so a countdown started by it would have ended
  // and added a third report.
  client.frames(2 * 60);
  EXPECT_EQ(reports, (std::vector<bool>{false, false}));
}

}  // namespace
