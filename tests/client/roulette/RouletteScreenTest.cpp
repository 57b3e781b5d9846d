// The roulette screen against a scripted socket peer: the connection, the round display, a whole
// round with a straight bet and a red bet (the frame sent, the panels, stake and win booked on
// the level screen), and what happens when the socket fails, stays silent or sends nonsense.
#include <cstdlib>
#include <optional>

#include "RouletteFixture.hpp"
#include "format/NumberFormat.hpp"
#include "play/EventSystem2DRaycast.hpp"
#include "roulette/RouletteHistoryWinNumberComponent.hpp"
#include "roulette/RouletteCallbacks.hpp"

using namespace roulettetest;

namespace {

TEST_F(RouletteScreen, ConnectsToTheTableAndFollowsThePhases) {
  open();
  EXPECT_EQ(peer.url(), CasinoRouletteMain::socketUrl());
  EXPECT_EQ(peer.url().rfind("ws://", 0), 0u);
  EXPECT_EQ(peer.url().substr(peer.url().size() - 12), "/ws/roulette");
  EXPECT_EQ(peer.connectCalls(), 1);
  EXPECT_EQ(peer.headers(), (RouletteServices::Headers{{"Token", "device-1"}, {"Authorization", "ORVkey abc"}}));
  EXPECT_TRUE(client.sceneLoaded("CasinoLobbyLevel"));
  EXPECT_TRUE(object("BackButton").activeInHierarchy());
  EXPECT_EQ(text("CurrentBetText"), "100");

  push(round(1, 15));
  EXPECT_EQ(main().phaseLabel(), "Place Bets");
  EXPECT_EQ(text("CurrentEventText"), "Place Bets");
  EXPECT_EQ(text("ActiveUsers"), "ONLINE USERS\n4");
  // The first frame shows the interval itself, then whole seconds count down on both displays.
  EXPECT_EQ(text("TimeRemaining"), "Place Bets : 15");
  EXPECT_EQ(text("TimeRemainingTwo"), "Place Bets : 15");
  for (const char* b : {"PlusButton", "MinusButton", "PlaceBetButton", "ClearBetButton"}) EXPECT_TRUE(interactable(b)) << b;
  EXPECT_FALSE(interactable("SendBetButton"));
  client.frames(90);  // 1.5 s
  EXPECT_EQ(text("TimeRemaining"), "Place Bets : 13");
  EXPECT_NEAR(object("TimeRemainingFill").getComponent<rt::Image>()->fillAmount(), 13.5f / 15.0f, 0.01f);

  // A bet reply changes only the players and shows its status for 2 s.
  push(json{{"CallbackType", 5}, {"RoundType", 2}, {"TimeInterval", 3}, {"ActiveUsers", 9},
            {"PlaceBetStatus", "Bets accepted"}}.dump());
  EXPECT_EQ(text("ActiveUsers"), "ONLINE USERS\n9");
  EXPECT_TRUE(object("InfoDialog").activeSelf());
  EXPECT_EQ(text("InfoDialogText"), "Bets accepted");
  EXPECT_EQ(main().phaseLabel(), "Place Bets");
  EXPECT_TRUE(interactable("PlaceBetButton"));
  client.frames(1);
  EXPECT_EQ(text("TimeRemaining"), "Place Bets : 13");
  client.frames(120);
  EXPECT_FALSE(object("InfoDialog").activeSelf());

  push(round(2, 10.5f));
  EXPECT_EQ(text("TimeRemaining"), "No More Bets : 10.5");
  for (const char* b : {"PlusButton", "MinusButton", "PlaceBetButton", "ClearBetButton", "SendBetButton"})
    EXPECT_FALSE(interactable(b)) << b;
  EXPECT_FALSE(spot("Spot_SingleNumber_17").getComponent<EventSystem2DRaycast>()->isLive());

  // Any other phase leaves the label empty and changes nothing else.
  push(round(7, 4));
  EXPECT_EQ(text("TimeRemaining"), " : 4");
  EXPECT_FALSE(interactable("PlaceBetButton"));
}

TEST(RouletteSocketAddress, FollowsTheServerSettingsOfTheRestCalls) {
  const char* names[] = {"ORVANTA_SERVER_HOST", "ORVANTA_SERVER_PORT"};
  std::vector<std::optional<std::string>> kept;
  for (const char* n : names) kept.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
  setenv("ORVANTA_SERVER_HOST", "10.1.2.3", 1);
  setenv("ORVANTA_SERVER_PORT", "9001", 1);
  const std::string moved = CasinoRouletteMain::socketUrl();
  for (std::size_t i = 0; i < 2; ++i)
    kept[i] ? (void)setenv(names[i], kept[i]->c_str(), 1) : (void)unsetenv(names[i]);
  EXPECT_EQ(moved, "ws://10.1.2.3:9001/ws/roulette");
}

TEST_F(RouletteScreen, ARoundWithAStraightAndARedBet) {
  open();
  push(round(1, 20, {{"WinHistory", {5, 0, 12}}}));
  const std::string before = balanceShown();
  EXPECT_EQ(before, NumberFormat::zeroGroupedRank(100000, ""));

  tap("Spot_SingleNumber_17");
  EXPECT_EQ(client.world().get(RouletteData::SelectedPalceHolder), &object("Spot_SingleNumber_17"));
  EXPECT_TRUE(spot("Spot_SingleNumber_17").highlighted());
  ASSERT_TRUE(client.click("PlaceBetButton"));
  tap("Spot_Red_-1");
  EXPECT_FALSE(spot("Spot_SingleNumber_17").highlighted());
  ASSERT_TRUE(client.click("PlaceBetButton"));
  ASSERT_TRUE(client.click("PlaceBetButton"));  // chips stack on the same key
  client.frames(1);
  EXPECT_EQ(text("Spot_SingleNumber_17/CoinValue"), "100");
  EXPECT_EQ(text("Spot_Red_-1/CoinValue"), "200");
  EXPECT_TRUE(object("Spot_Red_-1/ChipActive").activeSelf());
  EXPECT_FALSE(object("Spot_Black_-1/ChipActive").activeSelf());
  EXPECT_EQ(main().CurrentBet, 300);
  EXPECT_TRUE(interactable("SendBetButton"));

  ASSERT_TRUE(client.click("SendBetButton"));
  ASSERT_EQ(peer.sent().size(), 1u);
  EXPECT_TRUE(peer.sent()[0].binary);
  EXPECT_EQ(peer.sent()[0].data, R"({"UserId":77,"bets":{"Red_-1":200,"SingleNumber_17":100},"ReceiveType":1})");
  EXPECT_EQ(main().CurrentBet, 0);
  EXPECT_FALSE(interactable("PlaceBetButton"));
  EXPECT_FALSE(interactable("SendBetButton"));
  client.frames(1);  // the send completes
  EXPECT_TRUE(RouletteData::currentRouletteData.empty());
  EXPECT_EQ(RouletteData::oldRouletteData.size(), 2u);

  // No more bets: the panels fill and the stake leaves the balance.
  json users = {{"77", user(77, 300, 3800)}, {"5", user(5, 1000, 0)}};
  push(round(2, 12, {{"RouletteNumber", 17}, {"Seeds", {10, 20}}, {"WinHistory", {5, 0, 12, 17}},
                     {"CurrentBetsUsers", users},
                     {"CurrentBetsUsersTop10HighestBet", {{"5", user(5, 1000, 0)}, {"77", user(77, 300, 3800)}}},
                     {"CurrentBetsUsersTop10Winners", {{"77", user(77, 300, 3800)}}}}));
  client.frames(40);
  EXPECT_EQ(UserPrefs::Money.get(), "99700");
  EXPECT_EQ(balanceShown(), NumberFormat::zeroGroupedRank(99700, ""));
  EXPECT_EQ(rowTexts("CurrentBetWrapper", "NumberBackground/Number"), (std::vector<std::string>{"Red", "17"}));
  EXPECT_EQ(rowTexts("CurrentBetWrapper", "Bet"), (std::vector<std::string>{"200", "100"}));
  EXPECT_EQ(rowTexts("TopStatsBetParent", "UserId"), (std::vector<std::string>{"5", "77"}));
  EXPECT_EQ(rowTexts("TopStatsBetParent", "BetWin"), (std::vector<std::string>{"1,000", "300"}));
  EXPECT_EQ(rowTexts("TopStatsWinParent", "BetWin"), (std::vector<std::string>{"3,800"}));
  EXPECT_EQ(rowTexts("HistoryWrapper", "Number"), (std::vector<std::string>{"5", "0", "12", "17"}));
  EXPECT_FALSE(object("AllWinsTab").getComponent<rt::Toggle>()->interactable());

  // Winners: the win is added and announced, the number shown.
  push(round(3, 8, {{"RouletteNumber", 17}, {"WinHistory", {5, 0, 12, 17}}, {"CurrentBetsUsers", users}}));
  EXPECT_TRUE(object("InfoDialog").activeSelf());
  EXPECT_EQ(text("InfoDialogText"), "YOU HAVE WON\n3,800");
  EXPECT_EQ(text("CurrentWin"), "LAST WIN\n3,800");
  EXPECT_TRUE(object("CurrentSpinNumberInner").activeSelf());
  EXPECT_EQ(text("CurrentSpinNumberInner/Number"), "17");
  // Painted in the number's colour: 17 is black, the strip's 12 red and 0 green.
  client.frames(1);
  const rt::DrawItem* badge = client.renderer.frame().find("CurrentSpinNumberInner");
  ASSERT_NE(badge, nullptr);
  const auto& colours = object("CurrentSpinNumberInner").getComponent<RouletteHistoryWinNumberComponent>()->numbersBackground;
  EXPECT_EQ(badge->color, colours[1]);
  std::vector<rt::Color> strip;
  for (const rt::DrawItem& item : client.renderer.frame().items)
    if (item.name == "HistoryNumber(Clone)" || item.name == "HistoryNumber") strip.push_back(item.color);
  EXPECT_EQ(strip, (std::vector<rt::Color>{colours[2], colours[0], colours[2], colours[1]}));
  EXPECT_TRUE(object("AllWinsTab").getComponent<rt::Toggle>()->interactable());
  client.frames(40);
  EXPECT_EQ(UserPrefs::Money.get(), "103500");
  EXPECT_EQ(balanceShown(), NumberFormat::zeroGroupedRank(103500, ""));
  client.frames(180);
  EXPECT_FALSE(object("InfoDialog").activeSelf());

  // The next round starts with an empty table.
  push(round(1, 20));
  EXPECT_FALSE(object("CurrentSpinNumberInner").activeSelf());
  EXPECT_FALSE(object("Spot_Red_-1/ChipActive").activeSelf());
  EXPECT_TRUE(RouletteData::oldRouletteData.empty());
}

TEST_F(RouletteScreen, WinnersMessagesOfEveryKind) {
  open();
  push(round(1, 20, {{"WinHistory", {3}}}));
  push(round(2, 12, {{"WinHistory", {3, 8}}}));
  EXPECT_EQ(rowTexts("HistoryWrapper", "Number"), (std::vector<std::string>{"3", "8"}));
  // MessageType 1 keeps the strip.
  push(round(2, 12, {{"MessageType", 1}, {"WinHistory", {9, 9, 9}}}));
  EXPECT_EQ(rowTexts("HistoryWrapper", "Number"), (std::vector<std::string>{"3", "8"}));

  // A player who did not bet: no dialog, nothing credited, the number still shown.
  push(round(3, 8, {{"WinHistory", {3, 8}}, {"CurrentBetsUsers", {{"5", user(5, 100, 3600)}}}}));
  EXPECT_FALSE(object("InfoDialog").activeSelf());
  EXPECT_EQ(text("CurrentSpinNumberInner/Number"), "8");
  client.frames(40);
  EXPECT_EQ(UserPrefs::Money.get(), "100000");

  // A win of nothing is still announced, and nothing is credited.
  push(round(3, 8, {{"WinHistory", {3, 8}}, {"CurrentBetsUsers", {{"77", user(77, 100, 0)}}}}));
  EXPECT_EQ(text("InfoDialogText"), "YOU HAVE WON\n0");
  client.frames(40);
  EXPECT_EQ(UserPrefs::Money.get(), "100000");

  // No win history: no number to show, and the screen goes on.
  push(round(1, 20));
  push(round(3, 8, {{"WinHistory", json::array()}}));
  EXPECT_FALSE(object("CurrentSpinNumberInner").activeSelf());
  EXPECT_EQ(main().phaseLabel(), "Winners");
}

TEST_F(RouletteScreen, MessagesThatDoNotDecodeAreDropped) {
  open();
  push(round(1, 20));
  for (const std::string& bad : {std::string("not json"), round(2, 5) + "garbage", std::string(R"({"RoundType":"two"})"),
                                std::string("[1,2]")}) {
    SCOPED_TRACE(bad);
    push(bad);
    EXPECT_EQ(main().phaseLabel(), "Place Bets");
    EXPECT_TRUE(interactable("PlaceBetButton"));
    EXPECT_EQ(text("ActiveUsers"), "ONLINE USERS\n4");
  }
  // Absent keys keep their defaults: a bare object is a place-bets broadcast of nobody.
  push("{}");
  EXPECT_EQ(text("ActiveUsers"), "ONLINE USERS\n0");
  EXPECT_EQ(text("TimeRemaining"), "Place Bets : 0");
}

TEST_F(RouletteScreen, ALostConnectionLeavesTheLastStateAndSendsNothing) {
  open();
  push(round(1, 20));
  tap("Spot_SingleNumber_5");
  client.click("PlaceBetButton");
  peer.drop("connection reset");
  client.frames(1);
  EXPECT_EQ(peer.state(), platform::WebSocket::State::Closed);
  ASSERT_FALSE(client.errors.empty());
  EXPECT_NE(client.errors.back().find("connection reset"), std::string::npos);
  EXPECT_FALSE(object("InfoDialog").activeSelf());
  EXPECT_EQ(RouletteData::SelectedPalceHolder, rt::ObjectId{});
  EXPECT_EQ(main().phaseLabel(), "Place Bets");

  // A bet without a connection is not sent; the chips stay.
  ASSERT_TRUE(client.click("SendBetButton"));
  client.frames(2);
  EXPECT_TRUE(peer.sent().empty());
  EXPECT_EQ(RouletteData::currentRouletteData.at("SingleNumber_5"), 100);
  EXPECT_EQ(text("Spot_SingleNumber_5/CoinValue"), "100");
  // The countdown goes on, nothing reconnects.
  client.frames(60);
  EXPECT_EQ(text("TimeRemaining"), "Place Bets : 18");
  EXPECT_EQ(peer.connectCalls(), 1);
  EXPECT_EQ(peer.headers(), (RouletteServices::Headers{{"Token", "device-1"}, {"Authorization", "ORVkey abc"}}));
}

TEST_F(RouletteScreen, StaysResponsiveWhileTheSocketIsSlow) {
  open();
  push(round(1, 20));
  peer.holdSends(true);
  tap("Spot_Even_-1");
  client.click("PlaceBetButton");
  client.click("SendBetButton");
  // Nothing comes back for two seconds: frames go on, the countdown runs, the view switches.
  ASSERT_TRUE(client.click("GoToRouletteButton"));
  client.frames(100);
  EXPECT_EQ(text("TimeRemaining"), "Place Bets : 18");
  EXPECT_NEAR(object("CasinoRouletteWrapperUI").localPosition().y, -CasinoRouletteMain::kViewOffset, 1e-3f);
  EXPECT_EQ(RouletteData::currentRouletteData.size(), 1u);  // not sent yet as far as the screen knows
  peer.releaseSends();
  client.frames(1);
  EXPECT_TRUE(RouletteData::currentRouletteData.empty());
  EXPECT_EQ(RouletteData::oldRouletteData.at("Even_-1"), 100);
  ASSERT_TRUE(client.click("GoToTableButton"));
  client.frames(30);
  EXPECT_NEAR(object("CasinoRouletteWrapperSprites").position().y, CasinoRouletteMain::kViewOffset, 1e-3f);
}

TEST_F(RouletteScreen, LeavingTheScreenClosesTheSocket) {
  open();
  push(round(1, 20));
  const int closes = peer.closeCalls();
  ASSERT_TRUE(client.click("BackButton"));
  ASSERT_TRUE(client.until([&] { return client.sceneLoaded("LobbyStandIn") || client.find("LobbyStandIn"); }, 200));
  client.frames(2);
  EXPECT_GT(peer.closeCalls(), closes);
  EXPECT_EQ(peer.state(), platform::WebSocket::State::Closed);
  EXPECT_EQ(RouletteCallbacks::Roulette_OnPlaceBet.listenerCount(), 0u);
}

}  // namespace
