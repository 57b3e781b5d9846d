// The lobby's messages dialog on a headless client: rows placed from the server's list, notice
// and gift rows, one collect per message, the badge count never below 0, gift coins handed to
// the level screen, and a failed collect leaving its row.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../flow/ClientHarness.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/MessageDialogItemCollectComponent.hpp"
#include "lobby/MessagesDialogComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/UI.hpp"

using nlohmann::json;
using testkit::ClientHarness;

namespace {

// A value_type_id of 1 makes a notice and 2 a gift. The ids are numbers, while the amount is sent
// as text, for example "1500000".
json message(int id, int valueType, std::string text, std::string value = "0") {
  return {{"id", id}, {"type_id", 1}, {"value_type_id", valueType}, {"user_id", "77"},
          {"message", std::move(text)}, {"message_value", std::move(value)}, {"date_added", "2026-12-24 10:00:00"}};
}

// The status is the number 200 here, while the collect reply below sends it as the string "200";
// the client has to accept each form at its own endpoint.
std::string messagesReply(const std::vector<json>& messages) {
  return json{{"status", 200}, {"data", {{"messages", messages}}}}.dump();
}

std::string collectReply(int valueType, std::int64_t value) {
  return json{{"status", "200"}, {"data", {{"collect", true}, {"value_type", valueType}, {"value", value}}}}.dump();
}

// Opens the lobby once in the constructor and leaves its slot list unanswered, as the messages
// dialog does not need the tiles.
class MessagesTest : public ::testing::Test {
 protected:
  MessagesTest() {
    registerFlowScenes(client.engine.scenes());
    registerLobbyScenes(client.engine.scenes());
    UserPrefs::Level.set(5);
    UserPrefs::UserId.set(77);
    // The rank is the suffix of gift amounts, which is why the rows expect texts such as "7.R".
    UserPrefs::Rank.set("R");
    ProgressSceneLoaderComponent::ensure(client.world());
    client.engine.scenes().loadSceneNow(lobby::kLobbyScene);
    client.frames(2);
    // Stands in for the level screen and records each credited amount, so a test can tell "no
    // coins" from "0 coins".
    coins = GlobalCallbacks::Slot_OnAddCoins.set([this](std::int64_t c) { added.push_back(c); });
  }

  MessagesDialogComponent* dialog() { return client.world().findObjectOfType<MessagesDialogComponent>(); }
  // Taps the lobby's inbox control (closing an open dialog first: the lobby's controls are off
  // behind it) and answers the list request.
  void open(const std::vector<json>& messages) {
    if (dialog()->isShown()) {
      ASSERT_TRUE(client.click("MessagesExitButton"));
    }
    // Counts from the requests already sent, because a test may open the dialog more than once.
    const std::size_t asked = client.http.sentTo("slots/getavailablemessages").size();
    ASSERT_TRUE(client.click("MessagesButton"));
    ASSERT_EQ(client.http.sentTo("slots/getavailablemessages").size(), asked + 1);
    client.http.reply("slots/getavailablemessages", 200, messagesReply(messages));
    ASSERT_TRUE(client.until([&] { return dialog()->isShown(); }, 10));
    client.frames(1);
  }
  // The dialog keeps handles, which the world resolves on each call. An index past the last row
  // throws through at().
  rt::GameObject* row(std::size_t k) { return client.world().get(dialog()->rows().at(k)); }
  std::string text(rt::GameObject* row, std::string_view child) {
    rt::GameObject* o = row->findChild(child);
    return o->getComponent<rt::Text>()->text();
  }
  MessageDialogItemCollectComponent* collectOf(std::size_t k) {
    return row(k)->findChild("CollectButton")->getComponent<MessageDialogItemCollectComponent>();
  }
  // A hidden badge is reported as "<hidden>" and its text is not read, so a number left in it
  // cannot pass as shown.
  std::string badge() {
    rt::GameObject* b = client.world().findIncludingInactive("MessageTextCircle");
    return b->activeSelf() ? b->findChild("MessageNumberText")->getComponent<rt::Text>()->text() : "<hidden>";
  }

  ClientHarness client;
  std::vector<std::int64_t> added;
  // Declared after the vector its handler writes to, so it is destroyed before that vector.
  rt::Connection coins;
};

// Rows start at -60 and go down by 130 each: -60, -190, -320. Amounts get thousands separators,
// and a notice shows no amount at all.
TEST_F(MessagesTest, RowsAreNoticesOrGiftsAtFixedHeights) {
  open({message(11, 1, "Maintenance tonight"), message(12, 2, "A gift", "1500000"), message(13, 2, "More", "7")});
  ASSERT_EQ(dialog()->rows().size(), 3u);
  const float heights[] = {-60.0f, -190.0f, -320.0f};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(row(k)->localPosition().y, heights[k]);
    EXPECT_TRUE(row(k)->activeInHierarchy());
  }
  EXPECT_EQ(text(row(0), "Description"), "Maintenance tonight");
  EXPECT_EQ(text(row(0), "Value"), "");
  EXPECT_EQ(text(row(1), "Value"), "1,500,000.R");
  EXPECT_EQ(text(row(2), "Value"), "7.R");
  EXPECT_EQ(collectOf(1)->message_id, 12);
  ASSERT_FALSE(client.canvasEvents.empty());
  EXPECT_EQ(client.canvasEvents.back().type, CanvasType::Type::Dialog_Messages);
  EXPECT_EQ(client.canvasEvents.back().state, CanvasType::State::Active);

  // The lobby's controls are off behind the dialog; closing announces it closed and brings them
  // back, and reopening replaces the rows.
  EXPECT_FALSE(client.click("MessagesButton"));
  ASSERT_TRUE(client.click("MessagesExitButton"));
  EXPECT_FALSE(dialog()->isShown());
  EXPECT_EQ(client.canvasEvents.back().state, CanvasType::State::Disabled);
  open({message(12, 2, "A gift", "1500000")});
  client.frames(1);
  // One row, not four: the three of the first visit are gone.
  EXPECT_EQ(dialog()->rows().size(), 1u);
}

// A notice lowers the badge from 2 to 1 and credits nothing; a gift lowers it from 1 to 0 and
// credits 900. With the badge already at 0 the gift is still paid, and the count stays at 0.
TEST_F(MessagesTest, CollectingLowersTheBadgeAndCreditsOnlyGifts) {
  struct Case {
    const char* what;
    int valueType;
    std::int32_t badgeBefore;
    std::int32_t badgeAfter;
    std::vector<std::int64_t> credited;
  };
  for (const Case& c : {Case{"notice", 1, 2, 1, {}}, Case{"gift", 2, 1, 0, {900}}, Case{"badge at 0", 2, 0, 0, {900}}}) {
    SCOPED_TRACE(c.what);
    added.clear();
    UserPrefs::MessagesCount.set(c.badgeBefore);
    open({message(21, c.valueType, "m", "900")});
    MessageDialogItemCollectComponent* collect = collectOf(0);
    const std::size_t sent = client.http.sentTo("slots/collectmessage").size();
    rt::Button* button = row(0)->findChild("CollectButton")->getComponent<rt::Button>();
    ASSERT_TRUE(button->click());
    // The button accepts both taps. The first one clears the row's message id before the reply is
    // there, and without an id the second has nothing to send.
    ASSERT_TRUE(button->click());  // a second tap sends nothing
    EXPECT_EQ(client.http.sentTo("slots/collectmessage").size(), sent + 1);
    EXPECT_EQ(collect->message_id, MessageDialogItemCollectComponent::kNoMessage);
    client.http.reply("slots/collectmessage", 200, collectReply(c.valueType, 900));
    // A collected row is switched off but stays in the list, so row(0) can still be resolved.
    ASSERT_TRUE(client.until([&] { return !row(0)->activeSelf(); }, 10));
    EXPECT_EQ(UserPrefs::MessagesCount.get(), c.badgeAfter);
    EXPECT_EQ(badge(), c.badgeAfter > 0 ? std::to_string(c.badgeAfter) : "<hidden>");
    EXPECT_EQ(added, c.credited);
  }
}

TEST_F(MessagesTest, AFailedCollectLeavesTheRowWithItsIdCleared) {
  UserPrefs::MessagesCount.set(1);
  open({message(31, 2, "gift", "50")});
  // Calls the handler directly instead of tapping, as the subject here is what happens after the
  // request.
  collectOf(0)->onCollectClick();
  client.http.reply("slots/collectmessage", 404, R"({"status":"404"})");
  // Leaves ample time for a late effect, so the checks below show that the failure hides no row,
  // credits nothing and keeps the count.
  client.frames(30);
  EXPECT_TRUE(row(0)->activeSelf());
  EXPECT_EQ(collectOf(0)->message_id, MessageDialogItemCollectComponent::kNoMessage);
  EXPECT_EQ(UserPrefs::MessagesCount.get(), 1);
  EXPECT_TRUE(added.empty());
}

}  // namespace
