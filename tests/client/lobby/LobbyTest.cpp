// The lobby on a headless client: pages of four tiles from the server's list, the tile rules
// (lock by level and "comming_soon", "ALL", ticket badge, picture), entering a slot with its
// resume state, badges and dialog gating.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../flow/ClientHarness.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "rt/Input.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotPictures.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/UI.hpp"

using nlohmann::json;
using testkit::ClientHarness;

namespace {

// Builds one game record of the slot list, with numbers sent as strings, so id 7 goes out as "7".
// The defaults describe an open game for the level 5 player of the fixture: level "1", no
// coming-soon mark and an empty free_spins, which gives no ticket badge. Tests that need other
// values overwrite single keys of the returned object.
json game(int id, std::string level = "1", std::string lines = "10") {
  return {{"id", std::to_string(id)}, {"name", "Game" + std::to_string(id)}, {"level", std::move(level)},
          {"is_new", "0"}, {"comming_soon", "0"}, {"comming_soon_negate", "0"}, {"comming_soon_b", "0"},
          {"experience", "0"}, {"game_lines", std::move(lines)}, {"free_spins", ""}, {"types", "CLASSIC"}};
}

// Wraps the games in the reply shape the lobby reads: a string status "200" and the records under
// data.slots, in the order given.
std::string slotList(const std::vector<json>& games) {
  return json{{"status", "200"}, {"data", {{"slots", games}}}}.dump();
}

// Takes the ids from the picture table, so a test can compare a tile's slotId with the same table
// entry. The index is not checked, so n must not exceed the table's length.
std::vector<json> firstGames(int n) {
  std::vector<json> games;
  for (int i = 0; i < n; ++i) games.push_back(game(lobby::kSlotPictures[std::size_t(i)].slotId));
  return games;
}

// Each test gets a new client, but UserPrefs and CasinoLobbyMain::lastPage are static and outlive
// it. The constructor therefore sets the ones the lobby depends on before a test opens it.
class LobbyTest : public ::testing::Test {
 protected:
  LobbyTest() {
    registerFlowScenes(client.engine.scenes());
    registerLobbyScenes(client.engine.scenes());
    // An almost empty scene takes the place of the real game. The tests that enter game 7 wait for
    // this name to be loaded; an unregistered scene would leave the player in the lobby, as the
    // roulette test shows.
    client.engine.scenes().registerScene("JadeCodex", [](rt::Scene& s) { s.createObject("SlotStandIn"); });
    // Level 5 is the boundary the tile rules are tested against: a game of level 5 is open and one
    // of level 6 is locked.
    UserPrefs::Level.set(5);
    UserPrefs::UserId.set(77);
    // Without this reset a test would open on the page an earlier test had left.
    CasinoLobbyMain::lastPage = 0;
  }

  // Opens the lobby as the loader does after sign-in, and answers its slot list.
  void openLobby(const std::vector<json>& games) {
    ProgressSceneLoaderComponent::ensure(client.world());
    // Sent requests pile up over the visits of one test, so the check below is relative: this
    // visit must add exactly one request.
    const std::size_t asked = client.http.sentTo("slots/available").size();
    // A failing ASSERT here returns from this helper alone; the calling test carries on with its
    // next statement.
    ASSERT_NE(client.engine.scenes().loadSceneNow(lobby::kLobbyScene), nullptr);
    client.frames(1);  // a lobby it replaces goes at the end of this frame
    ASSERT_EQ(client.http.sentTo("slots/available").size(), asked + 1);
    client.http.reply("slots/available", 200, slotList(games));
    ASSERT_TRUE(client.until([&] { return lobbyMain()->slotsPlaced(); }, 10));
    client.frames(1);
  }
  // Searches the world on each call, because openLobby replaces the lobby and a kept pointer would
  // still refer to the previous one.
  CasinoLobbyMain* lobbyMain() { return client.world().findObjectOfType<CasinoLobbyMain>(); }
  // Counts the active tiles of each live page, in child order, so nine games give {4, 4, 1}.
  // Hidden tiles are left out, which lets a page hold unused ones.
  std::vector<int> tilesPerPage() {
    std::vector<int> counts;
    rt::GameObject* holder = client.find("LobbyHolder");
    for (rt::GameObject* page : holder->children()) {
      // Pages that are switched off or already marked as destroyed can still be listed as children
      // and must not be counted.
      if (!page->activeSelf() || page->isDestroyed()) continue;
      int n = 0;
      for (rt::GameObject* tile : page->children()) n += tile->activeSelf() ? 1 : 0;
      counts.push_back(n);
    }
    return counts;
  }
  std::string text(std::string_view path) {
    rt::GameObject* o = client.world().findIncludingInactive(path);
    auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
    return t != nullptr ? t->text() : "<none>";
  }
  // Returns null both for an unknown path and for an object that is not a slot tile; a test unsure
  // of the path has to check before using it.
  SlotsPanelSingleComponent* tile(std::string_view path) {
    rt::GameObject* o = client.world().find(path);
    return o != nullptr ? o->getComponent<SlotsPanelSingleComponent>() : nullptr;
  }
  ProgressSceneLoaderComponent* loader() { return ProgressSceneLoaderComponent::find(client.world()); }

  ClientHarness client;
};

// The page count is the number of games divided by four, rounded up: 9 games give 3 pages, 8 give
// 2 with no empty third one, and 1 still gives a page of its own.
TEST_F(LobbyTest, GamesAreLaidOutOnPagesOfFour) {
  struct Case {
    int games;
    std::vector<int> pages;
    const char* label;
  };
  for (const Case& c : {Case{9, {4, 4, 1}, "1/3"}, Case{8, {4, 4}, "1/2"}, Case{1, {1}, "1/1"}}) {
    SCOPED_TRACE(c.games);
    // Each turn opens a new lobby in the same client. The pager is not moved in this loop, so the
    // label starts at page 1 each time.
    openLobby(firstGames(c.games));
    EXPECT_EQ(tilesPerPage(), c.pages);
    EXPECT_EQ(text("CanvasLobby/PageNumber"), c.label);
    EXPECT_EQ(lobbyMain()->totalPagesGlobal, int(c.pages.size()));
    EXPECT_NE(client.find("CanvasLobby/ScrollSnap/LobbyHolder/Page-1/Slot 1"), nullptr);
  }
  // Games keep the reply's order; the page label follows the pager.
  openLobby(firstGames(9));
  // The ninth game has index 8: 8 / 4 = 2 and 8 % 4 = 0, and since paths count from 1 it sits at
  // Page-3/Slot 1.
  EXPECT_EQ(tile("CanvasLobby/ScrollSnap/LobbyHolder/Page-3/Slot 1")->slotId, lobby::kSlotPictures[8].slotId);
  // The pager counts from 0, so page 1 is shown as "2/3". No frame runs before the label is read,
  // so the label has to change within the call.
  client.find("ScrollSnap")->getComponent<rt::PagedView>()->goToPage(1);
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "2/3");
}

// Back from a game the lobby shows the page the player left; the arrow keys page it (not while a
// dialog holds the lobby's input).
TEST_F(LobbyTest, ComingBackShowsThePageLeftAndTheArrowKeysPageTheLobby) {
  openLobby(firstGames(9));
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "1/3");
  client.world().input().feedKeyDown(rt::Key::Right);
  client.frames(1);
  // The key is released and a frame run before Right goes down again, so that the second press
  // counts as a new one.
  client.world().input().feedKeyUp(rt::Key::Right);
  client.frames(1);
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "2/3");
  client.world().input().feedKeyDown(rt::Key::Right);
  client.frames(2);
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "3/3");

  openLobby(firstGames(9));  // a new visit builds the tiles again
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "3/3");
  // Page index 2 is the "3/3" of the label; checking both shows that the pager itself was moved
  // and not just its text.
  EXPECT_EQ(client.find("ScrollSnap")->getComponent<rt::PagedView>()->currentPage(), 2);

  // An active shop dialog takes the input away from the lobby, so the Left press that follows must
  // leave the page alone.
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Active);
  client.world().input().feedKeyDown(rt::Key::Left);
  client.frames(2);
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "3/3");
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Disabled);
  // Left is still down from the blocked press. Releasing it and running a frame makes the next
  // press a new one, and the result "2/3" instead of "1/3" shows that the blocked press was not
  // saved up.
  client.world().input().feedKeyUp(rt::Key::Left);
  client.frames(1);
  client.world().input().feedKeyDown(rt::Key::Left);
  client.frames(2);
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "2/3");

  // The page left has index 1, but four games fill just one page, so the index is brought down to
  // 0.
  openLobby(firstGames(4));  // fewer pages than the page left: the last one
  EXPECT_EQ(text("CanvasLobby/PageNumber"), "1/1");
}

// Puts all the rules into one list, so the order of the table is also the order of the tiles. A
// level above the player's locks a tile, an equal one does not; comming_soon "1" locks even a
// level 1 game, and comming_soon_b "1" lifts that again.
TEST_F(LobbyTest, TileRules) {
  struct Case {
    const char* what;
    int id;
    const char* level;
    const char* commingSoon;
    const char* commingSoonB;
    const char* lines;
    const char* freeSpins;
    bool unlocked;
    const char* lockText;  // when locked
    const char* linesText;
    const char* badge;
    const char* picture;
    const char* pictureLabel;  // the game's name as painted on its picture
  };
  // The lock text comes from the game's own level, which is why the coming-soon row expects "Level
  // 1" although the player is at level 5. Lines given as "omnipath" are shown as "ALL", and a
  // free_spins of "3" changes the badge sprite.
  const Case cases[] = {
      {"level equal to the player's", 1, "5", "0", "0", "10", "", true, "", "10", "NoTicketOffer", "Transmuter", "Jade Codex"},
      {"level above the player's", 3, "6", "0", "0", "20", "", false, "Level 6", "20", "NoTicketOffer", "FlintSpray", "Flint Spray"},
      {"coming soon", 8, "1", "1", "0", "omnipath", "", false, "Level 1", "ALL", "NoTicketOffer", "OmnipathFruits", "Omnipath Fruits"},
      {"coming soon overridden", 9, "2", "1", "1", "omnipath", "", true, "", "ALL", "NoTicketOffer", "SunGaze", "Sun Gaze"},
      {"ticket offer", 12, "1", "0", "0", "20", "3", true, "", "20", "TicketOffer", "Cinderline20", "Cinderline 20"},
      {"no picture of its own", 2, "1", "0", "0", "10", "", true, "", "10", "NoTicketOffer", "CommingSoon", "COMING SOON"},
  };
  std::vector<json> games;
  for (const Case& c : cases) {
    // Starts from the open default game and overwrites the three keys that game() does not take as
    // arguments.
    json g = game(c.id, c.level, c.lines);
    g["comming_soon"] = c.commingSoon;
    g["comming_soon_b"] = c.commingSoonB;
    g["free_spins"] = c.freeSpins;
    games.push_back(g);
  }
  openLobby(games);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Turns the row index into a path with four slots to a page: row 3 is Page-1/Slot 4 and row 4
    // is Page-2/Slot 1.
    const std::string path = "CanvasLobby/ScrollSnap/LobbyHolder/Page-" + std::to_string(i / 4 + 1) + "/Slot " +
                             std::to_string(i % 4 + 1);
    SlotsPanelSingleComponent* t = tile(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->isUnlockedGlobal, c.unlocked);
    EXPECT_EQ(t->slotId, c.id);
    // The overlay is the exact opposite of the unlocked flag; its texts are compared just for
    // locked tiles.
    EXPECT_EQ(client.isActive(path + "/UnlockWrapper"), !c.unlocked);
    if (!c.unlocked) {
      EXPECT_EQ(text(path + "/UnlockWrapper/UnlockValue"), c.lockText);
    }
    EXPECT_EQ(text(path + "/ValueLines"), c.linesText);
    EXPECT_EQ(text(path + "/ValueType"), "CLASSIC");
    EXPECT_EQ(client.find(path + "/TicketBadge")->getComponent<rt::Image>()->sprite().name, c.badge);
    const rt::Sprite& picture = client.find(path + "/SlotImage")->getComponent<rt::Image>()->sprite();
    EXPECT_EQ(picture.name, c.picture);
    // A locked tile names its game on the lock overlay, in light letters over the dimmed picture,
    // whose own name is taken off.
    if (c.unlocked) {
      EXPECT_EQ(picture.label, c.pictureLabel);
    } else {
      EXPECT_EQ(picture.label, "");
      EXPECT_EQ(text(path + "/UnlockWrapper/UnlockName"), c.pictureLabel);
    }
  }
}

constexpr const char* kFirstTile = "CanvasLobby/ScrollSnap/LobbyHolder/Page-1/Slot 1";
constexpr const char* kSecondTile = "CanvasLobby/ScrollSnap/LobbyHolder/Page-1/Slot 2";

// Covers both outcomes of a tap for a level 5 player: game 4 needs level 9 and gives a hint, game
// 7 needs level 1 and is entered.
TEST_F(LobbyTest, EnteringASlotStoresTheResumeStateAndTheTicketThenOpensTheSlotScene) {
  openLobby({game(7, "1"), game(4, "9")});
  tile(kSecondTile)->OnPointerClick();  // locked: nothing is asked, the lobby says when it opens
  client.frames(2);
  EXPECT_TRUE(client.http.sentTo("slots/loadslotdata").empty());
  EXPECT_FALSE(loader()->layerShown());
  EXPECT_TRUE(lobbyMain()->lockedHintShown());
  // The list calls this game "Game4", so the name in the hint does not come from the server's
  // reply.
  EXPECT_EQ(text("LockedHintText"), "Zenith Flame opens at level 9");
  // Turns the hint's seconds into frames at 60 a second, with two more to get past the moment it
  // expires.
  client.frames(int(CasinoLobbyMain::kLockedHintSeconds * 60) + 2);
  EXPECT_FALSE(lobbyMain()->lockedHintShown());

  tile(kFirstTile)->OnPointerClick();
  // No frame has run since the tap, so the loading layer, the stored slot id and the request all
  // have to come from the click itself.
  EXPECT_TRUE(loader()->layerShown());
  EXPECT_EQ(UserPrefs::SlotId.get(), 7);
  ASSERT_EQ(client.http.sentTo("slots/loadslotdata").size(), 1u);
  EXPECT_EQ(json::parse(client.http.sentTo("slots/loadslotdata")[0].body)["slot_id"], 7);
  // extras_data is JSON packed in a string, and it must reach the prefs as that same string,
  // unparsed.
  client.http.reply("slots/loadslotdata", 200,
                    R"({"status":"200","data":{"slot":{"extras_data":"[[1,2,3]]","is_last_free_spin":0,)"
                    R"("number_of_free_spins_left":4,"free_spins_data":"{\"m\":2}","bet":500,"is_free_spin":1,)"
                    R"("total_free_spins_money_won":1500,"from_ticket":7}}})");
  ASSERT_TRUE(client.until([&] { return client.sceneLoaded("JadeCodex"); }, 10));
  EXPECT_FALSE(client.sceneLoaded(lobby::kLobbyScene));
  // from_ticket and bet are stored twice: as the ticket now in use, with its bet as text, and as
  // the loaded resume values, with the bet as a number.
  EXPECT_EQ(UserPrefs::SelectedTicket.get(), 7);
  EXPECT_EQ(UserPrefs::SelectedTicketBet.get(), "500");
  EXPECT_EQ(UserPrefs::LoadedIsDataLoaded.get(), 1);
  EXPECT_EQ(UserPrefs::LoadedExtrasData.get(), "[[1,2,3]]");
  EXPECT_EQ(UserPrefs::LoadedNumberOfFreeSpins.get(), 4);
  EXPECT_EQ(UserPrefs::LoadedBet.get(), 500);
  EXPECT_EQ(UserPrefs::LoadedTotalFreeSpinsMoenyWon.get(), "1500");
  EXPECT_EQ(UserPrefs::LoadedFromTicket.get(), 7);
}

// The HTTP code is 200 but the status inside the body is "404", and it is the body that decides.
// The slot fields are filled in on purpose, to show that they are ignored.
TEST_F(LobbyTest, AResumeReplyThatIsNot200StillOpensTheSlotWithoutResumeState) {
  // Values left over from an earlier slot. They differ from the expected ones, so the test fails
  // if entering a slot does not reset them.
  UserPrefs::SelectedTicket.set(9);
  UserPrefs::SelectedTicketBet.set("900");
  UserPrefs::LoadedIsDataLoaded.set(1);
  openLobby({game(7, "1")});
  tile(kFirstTile)->OnPointerClick();
  client.http.reply("slots/loadslotdata", 200, R"({"status":"404","data":{"slot":{"extras_data":"x","bet":5,"from_ticket":3}}})");
  ASSERT_TRUE(client.until([&] { return client.sceneLoaded("JadeCodex"); }, 10));
  EXPECT_EQ(UserPrefs::SelectedTicket.get(), 0);
  EXPECT_EQ(UserPrefs::SelectedTicketBet.get(), "0");
  // With the flag at 0 the loaded values go back to their empty marks: -1 for numbers, "-1" for
  // the money text and "" for the extras.
  EXPECT_EQ(UserPrefs::LoadedIsDataLoaded.get(), 0);
  EXPECT_EQ(UserPrefs::LoadedExtrasData.get(), "");
  EXPECT_EQ(UserPrefs::LoadedBet.get(), -1);
  EXPECT_EQ(UserPrefs::LoadedNumberOfFreeSpins.get(), -1);
  EXPECT_EQ(UserPrefs::LoadedTotalFreeSpinsMoenyWon.get(), "-1");
  EXPECT_EQ(UserPrefs::LoadedFromTicket.get(), -1);
}

TEST_F(LobbyTest, ASlotSceneThatIsNotInTheBuildLeavesThePlayerInTheLobby) {
  // Game 23, sent without lines, becomes the roulette tile, whose object is named "Roulette 0" and
  // not "Slot 2".
  openLobby({game(7, "1"), game(23, "1", "")});
  // The roulette table is not part of this build: its tile fails the same clean way.
  SlotsPanelSingleComponent* roulette = tile("CanvasLobby/ScrollSnap/LobbyHolder/Page-1/Roulette 0");
  ASSERT_NE(roulette, nullptr);
  EXPECT_TRUE(roulette->isRoulette);
  roulette->OnPointerClick();
  EXPECT_TRUE(loader()->layerShown());
  // The layer goes up with the tap and must come down again once the scene load has failed, or the
  // player would be stuck behind it.
  ASSERT_TRUE(client.until([&] { return !loader()->layerShown(); }, 120));
  EXPECT_TRUE(client.sceneLoaded(lobby::kLobbyScene));
  ASSERT_FALSE(client.errors.empty());
  // Looks at the last error, which has to name the scene that could not be loaded.
  EXPECT_NE(client.errors.back().find("CasinoRoulette"), std::string::npos);
}

// The two rows are opposites: no messages and no Facebook id, then three messages and a linked id.
// The badge needs a count above 0, and the link button shows while FBID is empty.
TEST_F(LobbyTest, BadgesBackgroundAndTheFacebookButton) {
  struct Case {
    int messages;
    const char* fbid;
    bool badge;
    bool facebook;
  };
  for (const Case& c : {Case{0, "", false, true}, Case{3, "100", true, false}}) {
    UserPrefs::MessagesCount.set(c.messages);
    UserPrefs::FBID.set(c.fbid);
    openLobby(firstGames(1));
    EXPECT_EQ(client.isActive("CanvasLobby/MessageTextCircle"), c.badge);
    if (c.badge) {
      EXPECT_EQ(text("CanvasLobby/MessageTextCircle/MessageNumberText"), std::to_string(c.messages));
    }
    EXPECT_EQ(client.isActive("CanvasLobby/FacebookLinkButton"), c.facebook);
  }
  UserPrefs::MessagesCount.set(0);
  // Here the lobby stays open: the badge has to follow the changed count through the callback,
  // without a new visit.
  GlobalCallbacks::SetOnUpdateMessages();
  EXPECT_FALSE(client.isActive("CanvasLobby/MessageTextCircle"));
  GlobalCallbacks::SetOnShowBackground();
  EXPECT_TRUE(client.isActive("CanvasLobby/DialogBackgroundPanel"));
  GlobalCallbacks::SetOnHideBackground();
  EXPECT_FALSE(client.isActive("CanvasLobby/DialogBackgroundPanel"));
  int shop = 0;
  // The handler writes to the local counter by reference, so it must not be called after this test
  // ends; link holds its connection.
  auto link = GlobalCallbacks::UI_OnShowShopDialog.set([&] { ++shop; });
  EXPECT_TRUE(client.click("ShopButton"));
  EXPECT_EQ(shop, 1);
}

// The rows run in order on one lobby with no reset between them, so each expectation is the effect
// of the latest callback. Messages and Bonus keep the messages dialog usable while the lobby is
// off, Shop and LevelUp switch both off, and a Disabled state gives the input back to the lobby.
TEST_F(LobbyTest, DialogGatingOfTheLobbyAndTheMessagesDialog) {
  using T = CanvasType::Type;
  using S = CanvasType::State;
  struct Case {
    T type;
    S state;
    bool lobby;
    bool messages;
  };
  const Case cases[] = {
      {T::Dialog_Messages, S::Active, false, true}, {T::Dialog_Messages, S::Disabled, true, false},
      {T::Dialog_Bonus, S::Active, false, true},    {T::Dialog_Shop, S::Active, false, false},
      {T::Dialog_Settings, S::Disabled, true, false}, {T::Dialog_LevelUp, S::Active, false, false},
  };
  openLobby(firstGames(1));
  // The messages dialog is not opened in this test, so the lookup has to include inactive objects.
  auto group = [&](std::string_view name) { return client.world().findIncludingInactive(name)->getComponent<rt::CanvasGroup>(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type) * 10 + int(c.state));
    GlobalCallbacks::SetInteractableCanvasCallback(c.type, c.state);
    EXPECT_EQ(group("CanvasLobby")->interactable(), c.lobby);
    EXPECT_EQ(group("CanvasLobby")->blocksRaycasts(), c.lobby);
    EXPECT_EQ(group("CanvasLobby/MessagesDialog")->interactable(), c.messages);
  }
  // Other dialogs change nothing.
  GlobalCallbacks::SetInteractableCanvasCallback(T::Dialog_Paytable, S::Disabled);
  // The last row left the lobby off. Disabled would switch it on for a dialog the lobby heeds, so
  // a group that is still off shows that Paytable is ignored.
  EXPECT_FALSE(group("CanvasLobby")->interactable());
}

}  // namespace
