// The start-up flow on a headless client: login screen and version gate, sign-in, the scene
// loader's wait and announcement, the single error dialog, the splash and the social network.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ClientHarness.hpp"
#include "flow/CasinoSplash.hpp"
#include "flow/FacebookHelper.hpp"
#include "flow/LoginHelper.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Text.hpp"

using nlohmann::json;
using testkit::ClientHarness;

namespace {

// Each test gets its own fixture and so its own ClientHarness, whose constructor and destructor
// reset the global Api, UserPrefs and FlowServices. That keeps one test's sign-in or stored player
// from reaching the next.
class FlowTest : public ::testing::Test {
 protected:
  // Provider settings have to arrive here because the harness builds its local providers from them
  // at construction. The scenes are registered before a test can load one by name.
  explicit FlowTest(platform::ProviderSettings providers = {}) : client(std::move(providers)) {
    registerFlowScenes(client.engine.scenes());
    // Stand-in for the lobby, which lives in its own module.
    client.engine.scenes().registerScene("CasinoLobby", [](rt::Scene& s) { s.createObject("LobbyStandIn"); });
  }

  // An ASSERT inside a helper leaves only the helper, so a failure here is recorded but the
  // calling test still runs on.
  void openLogin() { ASSERT_NE(client.engine.scenes().loadSceneNow(flow::kLoginScene), nullptr); }
  // Searches inactive objects as well, since a hidden screen part would otherwise look absent.
  // Returns nullptr when the object or its CanvasGroup does not exist.
  rt::CanvasGroup* group(std::string_view name) {
    rt::GameObject* o = client.world().findIncludingInactive(name);
    return o != nullptr ? o->getComponent<rt::CanvasGroup>() : nullptr;
  }
  // Looked up anew at each call instead of being cached, because the tests change scenes between
  // calls.
  ProgressSceneLoaderComponent* loader() { return ProgressSceneLoaderComponent::find(client.world()); }

  ClientHarness client;
};

// Walks the boundary of the gate: latest versions 59 and 60 let this client in, 61 shuts it out.
TEST_F(FlowTest, VersionGateLetsEqualOrNewerClientsInAndBlocksOlderOnes) {
  struct Case {
    int latestVersion;
    bool loginOpen;
  };
  for (const Case c : {Case{59, true}, Case{60, true}, Case{61, false}}) {
    SCOPED_TRACE(c.latestVersion);
    // Loading the login scene again gives each case a freshly started screen and one more settings
    // request, which the count of three at the end relies on.
    openLogin();
    client.http.reply("auth/settings", 200, testkit::settingsReply(c.latestVersion));
    // The harness pumps HTTP at the start of a frame, so a scripted reply reaches the screen only
    // once frames run.
    client.frames(3);
    auto* controls = group("LoginControls");
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->interactable(), c.loginOpen);
    EXPECT_EQ(controls->blocksRaycasts(), c.loginOpen);
    EXPECT_EQ(client.isActive("UpdateDialog"), !c.loginOpen);
    EXPECT_EQ(client.click("LoginButton"), c.loginOpen);
    if (!c.loginOpen) {
      // Only the last case, 61, comes through here, which is why the text can name that version
      // and exactly one opened address is expected.
      EXPECT_EQ(client.find("UpdateDescription")->getComponent<rt::Text>()->text(), "Version 61 brings new slots.");
      ASSERT_TRUE(client.click("UpdateButton"));
      ASSERT_EQ(client.opened.size(), 1u);
      EXPECT_EQ(client.opened[0], "market://details?id=com.quillon.orvantacasino");
    }
  }
  // Every start of the login screen asked for the settings with the device's headers.
  auto sent = client.http.sentTo("auth/settings");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].header("Token").value_or(""), testkit::kDeviceId);
  // Finding the text at position 0 means the header starts with it. An absent header becomes an
  // empty string, for which rfind returns npos, and the check fails.
  EXPECT_EQ(sent[0].header("Authorization").value_or("").rfind("ORVkey", 0), 0u);
}

TEST_F(FlowTest, GuestSignInStoresThePlayerAndOpensTheLobbyThroughTheLoader) {
  // Planted before the screen opens, so that the empty value checked below proves it was erased
  // and not merely never set.
  UserPrefs::FBID.set("old-link");
  openLogin();
  client.http.reply("auth/settings", 200, testkit::settingsReply(60));
  client.frames(3);
  EXPECT_EQ(UserPrefs::FBID.get(), "");  // the login screen forgets the previous link

  ASSERT_TRUE(client.click("LoginButton"));
  ASSERT_NE(loader(), nullptr);
  EXPECT_TRUE(loader()->layerShown());  // shown the moment the request is sent
  // Parses the request before any reply is queued, so the body shows what the guest sign-in sends
  // by itself: the device id and empty social fields.
  const json body = json::parse(client.http.sentTo("auth/usersignin").at(0).body);
  EXPECT_EQ(body["phone_id"], testkit::kDeviceId);
  EXPECT_EQ(body["fb_id"], "");
  EXPECT_EQ(body["fb_email"], "");

  client.http.reply("auth/usersignin", 200, testkit::loginReply());
  ASSERT_TRUE(client.until([&] { return client.sceneLoaded("CasinoLobby"); }));
  EXPECT_FALSE(client.sceneLoaded(flow::kLoginScene));
  // The expected values are those of testkit::loginReply. Amounts, experience and rank stay text
  // as the server sends them, while level, user id and message count are numbers.
  EXPECT_EQ(UserPrefs::Money.get(), "123456");
  EXPECT_EQ(UserPrefs::Level.get(), 7);
  EXPECT_EQ(UserPrefs::UserId.get(), 77);
  EXPECT_EQ(UserPrefs::CurrentExp.get(), "45");
  EXPECT_EQ(UserPrefs::BeforeExp.get(), "40");
  EXPECT_EQ(UserPrefs::TotalExp.get(), "300");
  EXPECT_EQ(UserPrefs::Rank.get(), "12");
  EXPECT_EQ(UserPrefs::MessagesCount.get(), 3);
  EXPECT_EQ(UserPrefs::Token.get(), "secret-token");
  EXPECT_TRUE(UserPrefs::store().getString("Token").empty());  // the token is a credential only
  // The loader survived the change of scenes and goes a second later.
  ASSERT_NE(loader(), nullptr);
  EXPECT_TRUE(loader()->layerShown());
  // One second is 60 frames here, and the limit of 61 leaves a single frame of slack, so a loader
  // that lingers longer fails.
  EXPECT_TRUE(client.until([&] { return !loader()->layerShown(); }, 61));
}

// Covers two rules: a second press is not swallowed while the first request is open, and the
// status inside the body decides success, even when HTTP itself says 200.
TEST_F(FlowTest, EveryPressSignsInAgainAndAReplyThatIsNot200LeavesTheLoaderUp) {
  openLogin();
  client.http.reply("auth/settings", 200, testkit::settingsReply(60));
  client.frames(3);
  ASSERT_TRUE(client.click("LoginButton"));
  ASSERT_TRUE(client.click("LoginButton"));  // a fresh Api each press: nothing is dropped
  EXPECT_EQ(client.http.sentTo("auth/usersignin").size(), 2u);
  // One reply for each of the two open requests, both refused in the body only.
  client.http.reply("auth/usersignin", 200, R"({"status":"500","data":{}})");
  client.http.reply("auth/usersignin", 200, R"({"status":"500","data":{}})");
  // Two seconds, twice the loader's usual delay before hiding, so a layer that is still up is not
  // just waiting for its time to run out.
  client.frames(120);
  EXPECT_TRUE(client.sceneLoaded(flow::kLoginScene));
  EXPECT_TRUE(loader()->layerShown());
  // Zero shows that nothing of the refused reply was stored.
  EXPECT_EQ(UserPrefs::UserId.get(), 0);
}

TEST_F(FlowTest, LoaderWaitsOneSecondAfterTheLoadThenAnnouncesAndHides) {
  // Stays -1 until the scene's builder runs, and is checked before the subtraction at the end. A
  // scene built in frame 5, for example, must be announced in frame 65.
  int builtAt = -1;
  client.engine.scenes().registerScene("Target", [&](rt::Scene& s) {
    builtAt = int(s.world().frameCount());
    s.createObject("TargetRoot");
  });
  openLogin();
  client.frames(2);
  // Drops announcements made while the login screen came up, so the single event expected later
  // can only stem from this load.
  client.canvasEvents.clear();
  loader()->LoadScene("Target");
  EXPECT_TRUE(loader()->layerShown());
  EXPECT_FLOAT_EQ(loader()->progress(), 0.0f);
  ASSERT_TRUE(client.until([&] { return !loader()->layerShown(); }, 200));
  ASSERT_GE(builtAt, 0);
  EXPECT_TRUE(client.sceneLoaded("Target"));
  EXPECT_FALSE(client.sceneLoaded(flow::kLoginScene));
  EXPECT_FLOAT_EQ(loader()->progress(), 1.0f);
  ASSERT_EQ(client.canvasEvents.size(), 1u);
  EXPECT_EQ(client.canvasEvents[0].type, CanvasType::Type::Dialog_All);
  EXPECT_EQ(client.canvasEvents[0].state, CanvasType::State::Active);
  // Built at the start of a frame, done in that frame; the announcement comes 60 frames later.
  EXPECT_EQ(client.canvasEvents[0].frame - builtAt, 60);
}

// A failed load has to end like a successful one for the player: the layer goes, input comes back,
// and the old scene remains because there is nothing to replace it.
TEST_F(FlowTest, LoadingAnUnknownSceneFailsCleanly) {
  openLogin();
  client.frames(2);
  client.canvasEvents.clear();
  std::vector<std::pair<std::string, bool>> finished;
  auto link = loader()->sceneLoadFinished.connect(
      [&](const std::string& name, bool ok) { finished.emplace_back(name, ok); });
  loader()->LoadScene("NoSuchScene");
  // Waits for the finish signal instead of the hidden layer, so the name and the false result are
  // known to have been reported.
  ASSERT_TRUE(client.until([&] { return !finished.empty(); }, 120));
  EXPECT_EQ(finished[0], std::make_pair(std::string("NoSuchScene"), false));
  EXPECT_TRUE(client.sceneLoaded(flow::kLoginScene));
  EXPECT_FALSE(loader()->layerShown());
  EXPECT_EQ(client.canvasEvents.size(), 1u);  // input is given back
}

TEST_F(FlowTest, GateAnnouncementsSwitchTheLoginScreensInput) {
  openLogin();
  client.frames(2);
  auto* root = group("CanvasLogin");
  ASSERT_NE(root, nullptr);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_All, CanvasType::State::Disabled);
  EXPECT_FALSE(root->interactable());
  EXPECT_FALSE(root->blocksRaycasts());
  // Sent while the root is off on purpose: if this type counted, Active would switch the root back
  // on and the next check would notice.
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Active);
  EXPECT_FALSE(root->interactable());  // only Dialog_All counts
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_All, CanvasType::State::Active);
  EXPECT_TRUE(root->interactable());
  EXPECT_TRUE(root->blocksRaycasts());
}

// Follows one failure from the exhausted retries to the dialog, through a second failure that must
// not stack another dialog, and back to a working login screen.
TEST_F(FlowTest, ServerDownShowsTheOneErrorDialogOnceAndRetryReturnsToLogin) {
  openLogin();
  for (int i = 0; i < 4; ++i) client.http.fail("auth/settings");  // first try and three retries
  client.frames(6);
  ASSERT_NE(loader(), nullptr);
  EXPECT_TRUE(loader()->errorShown());
  EXPECT_FALSE(Api::settingsClicked);
  // The login controls stay as the scene left them.
  EXPECT_FALSE(group("LoginControls")->interactable());
  // A second failure while it is up shows the same dialog, not another one.
  Api::onEnterLevelLoadData([](const SpinResponse&) {});
  // Uses up the tries of the level request too, so a second, unrelated call reports failure while
  // the dialog is still open.
  for (int i = 0; i < 4; ++i) client.http.fail("slots/loadleveldata");
  client.frames(6);
  EXPECT_EQ(loader()->errorDialogsShown(), 1);
  ASSERT_FALSE(client.errors.empty());

  ASSERT_TRUE(client.click("ErrorRetryButton"));
  client.http.reply("auth/settings", 200, testkit::settingsReply(60));
  // The loader is looked up and tested for null in each frame, because it may be gone for a moment
  // while the login scene is loaded again.
  ASSERT_TRUE(client.until([&] { return loader() != nullptr && !loader()->errorShown() && client.sceneLoaded(flow::kLoginScene); }, 30));
  client.frames(3);
  // Four failed tries from the first screen plus one request from the screen opened by the retry
  // button.
  EXPECT_EQ(client.http.sentTo("auth/settings").size(), 4u + 1u);
  EXPECT_TRUE(group("LoginControls")->interactable());
}

// ---- splash ----

platform::ProviderSettings absentFile() {
  // Starting point for the splash tests: the main file is absent, so it must be fetched, and the
  // read permission is denied, so it must be requested. The storage path reappears in the load
  // address checked below.
  platform::ProviderSettings p;
  p.expansion.mainFilePresent = false;
  p.expansion.storagePath = "/tmp/orv-exp";
  p.permissions.denied = {CasinoSplash::kReadPermission};
  return p;
}

// Passes its settings through the FlowTest constructor, since the permission and expansion
// providers are built with the harness. Single tests still adjust them through settings() before
// opening the splash.
class SplashTest : public FlowTest {
 protected:
  SplashTest() : FlowTest(absentFile()) {}
  // Returns nullptr both when the scene cannot be loaded and when it holds no splash component, so
  // callers assert on the result first.
  CasinoSplash* openSplash() {
    rt::Scene* s = client.engine.scenes().loadSceneNow(flow::kSplashScene);
    return s != nullptr ? client.world().findObjectOfType<CasinoSplash>() : nullptr;
  }
  // Dereferences the label directly and so needs the splash scene to be loaded.
  std::string logText() { return client.find("LogText")->getComponent<rt::Text>()->text(); }
};

TEST_F(SplashTest, WaitsForTheFileFetchesItOnceAndOpensTheLoginScreen) {
  CasinoSplash* splash = openSplash();
  ASSERT_NE(splash, nullptr);
  // Set between loading the scene and running the first frame, so the splash has it from its first
  // update on.
  splash->_requireDownload = true;
  client.frames(1);
  EXPECT_EQ(client.permissions.requests(), std::vector<std::string>{CasinoSplash::kReadPermission});
  // Together with the frame before, 171 frames have run, just short of the 180 that make three
  // seconds. The splash must still be idle and must not have fetched anything.
  client.frames(170);
  EXPECT_FALSE(splash->_active);  // three seconds first
  EXPECT_EQ(client.expansion.fetches(), 0);
  ASSERT_TRUE(client.until([&] { return client.sceneLoaded(flow::kLoginScene); }, 300));
  EXPECT_EQ(client.expansion.fetches(), 1);
  ASSERT_EQ(client.expansion.loads().size(), 1u);  // two polling runs, one load
  // Built from the storage path of absentFile, followed by the archive's name with its version and
  // package.
  EXPECT_EQ(client.expansion.loads()[0].url, "jar:/file:///tmp/orv-exp/main.60.com.quillon.orvantacasino.obb");
  EXPECT_EQ(client.expansion.loads()[0].cacheVersion, 3);
}

TEST_F(SplashTest, ALoaderErrorKeepsTheSplashUp) {
  // Overrides absentFile before the splash opens, so the run goes straight to loading the archive
  // and the error comes from the load, not from a fetch.
  client.expansion.settings().mainFilePresent = true;
  client.expansion.settings().loadError = "broken archive";
  ASSERT_NE(openSplash(), nullptr);
  // Five seconds, well past the initial three, so the splash has had time to leave if it were
  // going to.
  client.frames(300);
  EXPECT_FALSE(client.sceneLoaded(flow::kLoginScene));
  const std::string log = logText();
  // Checks that each line occurs, not in which order. The streamed text names the one that was not
  // found.
  for (const char* line : {"Splash\n", "End splash\n", "Loading started\n", "expPath = /tmp/orv-exp\n",
                           "Main path != null\n", "downloading......\n", "downloaded\n",
                           "wwww error broken archive\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_EQ(log.find("Success"), std::string::npos);
}

TEST_F(SplashTest, NoExternalStorageStopsWithAnAlert) {
  // An empty path is how the local store stands for a device without external storage.
  client.expansion.settings().storagePath.clear();
  ASSERT_NE(openSplash(), nullptr);
  client.frames(300);
  EXPECT_EQ(client.find("AlarmText")->getComponent<rt::Text>()->text(), "External storage is not available!\n");
  EXPECT_FALSE(client.sceneLoaded(flow::kLoginScene));
}

// ---- social network ----

TEST_F(FlowTest, FacebookSignInWithoutEmailSignsInAndOpensTheLobby) {
  // Without an address the permission is still requested and the sign-in still goes out, only with
  // an empty fb_email.
  client.social.settings().email.clear();
  openLogin();
  client.http.reply("auth/settings", 200, testkit::settingsReply(60));
  client.frames(3);
  ASSERT_TRUE(client.click("FacebookLoginButton"));
  // The social network answers through its own pump, so the request follows some frames after the
  // click; the guest sign-in sends it at once.
  ASSERT_TRUE(client.until([&] { return !client.http.sentTo("auth/usersignin").empty(); }, 10));
  EXPECT_EQ(client.social.requestedPermissions(), (std::vector<std::string>{"public_profile", "email"}));
  const json body = json::parse(client.http.sentTo("auth/usersignin").at(0).body);
  EXPECT_EQ(body["fb_id"], "100000000000001");
  EXPECT_EQ(body["fb_email"], "");
  EXPECT_EQ(body["phone_id"], testkit::kDeviceId);
  client.http.reply("auth/usersignin", 200, testkit::loginReply("100000000000001"));
  ASSERT_TRUE(client.until([&] { return client.sceneLoaded("CasinoLobby"); }));
  // The login screen empties this value when it starts, so the id must have been stored by this
  // sign-in.
  EXPECT_EQ(UserPrefs::FBID.get(), "100000000000001");
}

// Passing true to FacebookLogin marks a link made during play. The reply then goes out as a
// balance update and an onLinked signal, and the lobby is not loaded.
TEST_F(FlowTest, LinkingFromInsideTheGameUpdatesTheBalanceInsteadOfChangingScene) {
  openLogin();
  client.frames(2);
  auto* helper = client.world().findObjectOfType<FacebookHelper>();
  ASSERT_NE(helper, nullptr);
  std::vector<std::pair<std::int64_t, bool>> totals;
  auto link = GlobalCallbacks::Slot_UpdateTotalMoney.connect(
      [&](std::int64_t total, bool animate) { totals.emplace_back(total, animate); });
  int linked = 0;
  auto linkedLink = helper->onLinked.connect([&] { ++linked; });
  helper->FacebookLogin(true);
  ASSERT_TRUE(client.until([&] { return !client.http.sentTo("auth/usersignin").empty(); }, 10));
  client.http.reply("auth/usersignin", 200, testkit::loginReply("100000000000001"));
  client.frames(3);
  ASSERT_EQ(totals.size(), 1u);
  // The text "123456" from the reply arrives as a number, with the animate flag set.
  EXPECT_EQ(totals[0], std::make_pair(std::int64_t{123456}, true));
  EXPECT_EQ(linked, 1);
  EXPECT_FALSE(client.sceneLoaded("CasinoLobby"));
}

// Runs two stages on one helper: a cancelled sign-in that must send no request, then a successful
// one, after which the friends list can be asked for.
TEST_F(FlowTest, CancelledSignInSendsNothingAndFriendsListFillsTheLabel) {
  client.social.settings().signIn = platform::SocialSettings::SignIn::Cancel;
  client.social.settings().friends = {{"1", "Ana"}, {"2", "Ben"}};
  openLogin();
  client.frames(2);
  auto* helper = client.world().findObjectOfType<FacebookHelper>();
  helper->FacebookLogin(false);
  // Gives the cancellation time to arrive through the pump; checking straight away would pass even
  // if a request followed later.
  client.frames(5);
  EXPECT_TRUE(client.http.sentTo("auth/usersignin").empty());

  client.social.settings().signIn = platform::SocialSettings::SignIn::Success;
  helper->FacebookLogin(true);
  client.frames(3);
  rt::GameObject& label = client.world().createObject("FriendsLabel");
  // Starts with other text, so the check shows that the names replace it and are not appended.
  label.addComponent<rt::Text>("stale");
  helper->friendsText = label.id();
  helper->GetFriendsPlaying();
  client.frames(2);
  // Names are joined in list order with no separator, so "Ana" and "Ben" become "AnaBen".
  EXPECT_EQ(label.getComponent<rt::Text>()->text(), "AnaBen");
  // An empty list must clear the label and not leave the earlier names standing.
  client.social.settings().friends.clear();
  helper->GetFriendsPlaying();
  client.frames(2);
  EXPECT_EQ(label.getComponent<rt::Text>()->text(), "");
}

}  // namespace
