/*
 * Exercises the settings parser and the local providers for ads, social sign-in, push, expansion
 * files and permissions, then the desktop service set that joins providers and stores. The ad,
 * social, push and expansion providers share one rule: a call only queues its outcome, and the
 * result callback runs in a later pump(). Several tests therefore look both before and after
 * pumping, to catch a callback that fires inside the call. Settings structs script the outcomes,
 * so refusals and failures are reached without a network.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ExpansionFileStore.hpp"
#include "platform/Permissions.hpp"
#include "platform/ProviderSettings.hpp"
#include "platform/PushMessaging.hpp"
#include "platform/RewardedVideo.hpp"
#include "platform/SocialNetwork.hpp"

namespace {

using nlohmann::json;

TEST(ProviderSettings, ParsesEveryKeyAndRejectsWrongTypes) {
  // ready is true by default (checked with "{}" below), so false can only come from this text.
  auto s = platform::ProviderSettings::parse(R"({
    "rewardedVideo": {"ready": false, "watched": false},
    "social": {"signIn": "cancel", "userId": "77", "email": "", "friends": [{"id": "1", "name": "Ann"}]},
    "push": {"dependencies": "unavailable", "token": "t"},
    "expansion": {"mainFile": "absent", "download": "fail", "storagePath": "/data", "loadError": "boom"},
    "permissions": {"denied": ["android.permission.READ_EXTERNAL_STORAGE"], "grantOnRequest": false}})");
  EXPECT_FALSE(s.rewardedVideo.ready);
  EXPECT_FALSE(s.rewardedVideo.watched);
  EXPECT_EQ(s.social.signIn, platform::SocialSettings::SignIn::Cancel);
  EXPECT_EQ(s.social.userId, "77");
  EXPECT_EQ(s.social.name, "Local Player");  // absent keys keep their defaults
  EXPECT_EQ(s.social.email, "");
  ASSERT_EQ(s.social.friends.size(), 1u);
  EXPECT_EQ(s.social.friends[0].name, "Ann");
  EXPECT_FALSE(s.push.dependenciesAvailable);
  EXPECT_FALSE(s.expansion.mainFilePresent);
  EXPECT_FALSE(s.expansion.downloadSucceeds);
  EXPECT_EQ(s.expansion.storagePath, "/data");
  EXPECT_EQ(s.expansion.loadError, "boom");
  EXPECT_FALSE(s.permissions.grantOnRequest);
  EXPECT_TRUE(platform::ProviderSettings::parse("{}").rewardedVideo.ready);

  // Covers a wrong top-level type, text that is no JSON, values of the wrong type and an unknown
  // word. The JSON library's own exceptions do not derive from std::runtime_error, so the parser
  // has to translate them.
  for (const char* bad : {"[]", "not json", R"({"rewardedVideo": {"ready": "yes"}})",
                          R"({"social": {"signIn": "maybe"}})", R"({"push": {"dependencies": 1}})",
                          R"({"expansion": []})", R"({"social": {"friends": {}}})"}) {
    EXPECT_THROW(platform::ProviderSettings::parse(bad), std::runtime_error) << bad;
  }
}

TEST(LocalRewardedVideo, ReportsTheOutcomeInPumpAndRefusesWhenNotReady) {
  platform::LocalRewardedVideo ads;
  std::vector<bool> results;
  auto record = [&](bool watched) { results.push_back(watched); };
  ASSERT_TRUE(ads.isReady());
  ads.play(record);
  EXPECT_FALSE(ads.isReady());  // one video at a time
  ads.play(record);             // refused
  // Even a refusal is reported by pump(), not from inside play().
  EXPECT_TRUE(results.empty());
  ads.setWatched(false);        // the player closes it early
  ads.pump();
  // One false is the refused second play, the other the first video, closed early after play() but
  // before pump(): the outcome is read when pumping.
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_EQ(ads.plays(), 1);
  ads.setWatched(true);
  ads.play(record);
  ads.pump();
  EXPECT_TRUE(results.back());
  ads.setReady(false);
  EXPECT_FALSE(ads.isReady());
  ads.play(record);
  ads.pump();
  // A provider that is not ready still answers, with false, so a caller waiting for the result is
  // not left hanging.
  EXPECT_FALSE(results.back());
  EXPECT_EQ(ads.plays(), 2);
}

TEST(LocalSocialNetwork, SignsInAndAnswersGraphRequests) {
  platform::SocialSettings settings;
  settings.friends = {{"1", "Ann"}, {"2", "Bo"}};
  platform::LocalSocialNetwork social(settings);
  std::vector<bool> visibility;
  bool initOk = false;
  social.init([&](bool ok) { initOk = ok; }, [&](bool shown) { visibility.push_back(shown); });
  // init() only takes effect in pump(), so the caller cannot rely on it right after the call.
  EXPECT_FALSE(social.isInitialized());
  social.pump();
  ASSERT_TRUE(initOk);

  std::optional<platform::SocialGraphResult> early;
  // A request without a sign-in is answered with an error and not dropped; the dereference below
  // depends on that.
  social.graphRequest("/me?fields=id,name,email", "GET", [&](const auto& r) { early = r; });
  social.pump();
  EXPECT_FALSE(early->error.empty());  // not signed in yet

  std::optional<platform::SocialLoginResult> login;
  social.logInWithReadPermissions({"public_profile", "email"}, [&](const auto& r) { login = r; });
  // This callback is the exception to the pump rule: hiding is reported at once, while showing
  // comes in the pump that delivers the login result.
  EXPECT_EQ(visibility, std::vector<bool>{false});  // the sign-in screen hides the game
  social.pump();
  ASSERT_TRUE(login && login->loggedIn);
  EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
  EXPECT_EQ(social.accessTokenUserId(), settings.userId);
  EXPECT_EQ(login->grantedPermissions, (std::vector<std::string>{"public_profile", "email"}));

  std::vector<json> answers;
  auto keep = [&](const platform::SocialGraphResult& r) {
    // A failed ASSERT leaves only this lambda, so the size check on answers further down has to
    // come before the indexing.
    ASSERT_TRUE(r.error.empty()) << r.error;
    answers.push_back(json::parse(r.rawJson));
  };
  social.graphRequest("/me?fields=id,name,email", "GET", keep);
  social.graphRequest("/me/friends", "GET", keep);
  social.pump();
  // Changed only after the pump, so the first two answers are already made with the old profile.
  social.settings().email = "";  // a profile without an e-mail
  social.graphRequest("/me?fields=id,name,email", "GET", keep);
  social.pump();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], json({{"id", settings.userId}, {"name", settings.name}, {"email", settings.email}}));
  EXPECT_EQ(answers[1]["data"], json::parse(R"([{"id":"1","name":"Ann"},{"id":"2","name":"Bo"}])"));
  // An empty e-mail leaves the field out instead of sending an empty text.
  EXPECT_FALSE(answers[2].contains("email"));

  std::optional<platform::SocialGraphResult> unknown;
  social.graphRequest("/me/photos", "GET", [&](const auto& r) { unknown = r; });
  // The request is still queued at logout and must be answered all the same.
  social.logOut();
  social.pump();
  EXPECT_FALSE(unknown->error.empty());
  EXPECT_FALSE(social.isLoggedIn());
}

TEST(LocalSocialNetwork, SignInOutcomesSharesAndRequests) {
  using SignIn = platform::SocialSettings::SignIn;
  for (auto mode : {SignIn::Cancel, SignIn::Error}) {
    platform::SocialSettings settings;
    settings.signIn = mode;
    platform::LocalSocialNetwork social(settings);
    social.init({}, {});
    social.pump();
    std::optional<platform::SocialLoginResult> login;
    social.logInWithReadPermissions({"public_profile"}, [&](const auto& r) { login = r; });
    social.pump();
    EXPECT_FALSE(login->loggedIn);
    // A cancel sets the flag and leaves the error empty; a failure does the reverse. Callers can
    // tell the two apart by either field.
    EXPECT_EQ(login->cancelled, mode == SignIn::Cancel);
    EXPECT_EQ(login->error.empty(), mode == SignIn::Cancel);
    EXPECT_FALSE(social.isLoggedIn());
  }

  platform::LocalSocialNetwork social;
  std::vector<platform::SocialDialogResult> results;
  auto keep = [&](const platform::SocialDialogResult& r) { results.push_back(r); };
  social.shareLink({"https://orvanta.example/", "BIG WIN on Orvanta Casino Slots", "I just won 1,000",
                    "https://orvanta.example//imgs/background.jpg"}, keep);
  social.pump();
  EXPECT_FALSE(results.back().error.empty());  // before init
  social.init({}, {});
  social.pump();
  social.shareLink({"u", "t", "d", "p"}, keep);
  social.appRequest("Come and play", "Orvanta", keep);
  social.pump();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[1].error.empty());
  EXPECT_TRUE(results[2].error.empty());
  // The share attempted before init() got an error and left no record, so only the one titled "t"
  // is here.
  ASSERT_EQ(social.shares().size(), 1u);
  EXPECT_EQ(social.shares()[0].title, "t");
  ASSERT_EQ(social.appRequests().size(), 1u);
  EXPECT_EQ(social.appRequests()[0].message, "Come and play");
  EXPECT_EQ(social.appRequests()[0].title, "Orvanta");
}

TEST(LocalPushMessaging, TokenAndMessagesOnlyAfterASuccessfulCheck) {
  for (bool availableDeps : {true, false}) {
    platform::PushSettings settings;
    settings.dependenciesAvailable = availableDeps;
    platform::LocalPushMessaging push(settings);
    std::vector<std::string> events;
    // All three callbacks write to one list, which lets the test compare their order as well.
    push.onTokenReceived = [&](const std::string& t) { events.push_back("token:" + t); };
    push.onMessageReceived = [&](const platform::PushMessage& m) { events.push_back("msg:" + m.title); };
    push.checkAndFixDependencies([&](platform::PushDependencyStatus s) { events.push_back(platform::toString(s)); });
    // Delivered before the dependency check has finished, so the message has to wait for its
    // outcome.
    push.deliver({"srv", "1", "Bonus", "ready"});
    for (int i = 0; i < 3; ++i) push.pump();
    if (availableDeps) {
      EXPECT_EQ(events, (std::vector<std::string>{"Available", "msg:Bonus", "token:local-push-token"}));
    } else {
      // Without the dependencies neither the token nor the waiting message may appear.
      EXPECT_EQ(events, std::vector<std::string>{"UnavailableOther"});
    }
    EXPECT_EQ(push.available(), availableDeps);
  }
}

TEST(LocalExpansionFileStore, PresentAbsentAndFailingFiles) {
  platform::LocalExpansionFileStore present;
  ASSERT_TRUE(present.runningOnPhonePlatform());
  ASSERT_TRUE(present.mainExpansionFilePath());
  // An unset value means the callback has not run, an empty text means it ran without error.
  std::optional<std::string> loadError;
  present.loadCached("jar:/file://" + *present.mainExpansionFilePath(), 3, [&](const std::string& e) { loadError = e; });
  EXPECT_FALSE(loadError);
  present.pump();
  EXPECT_EQ(loadError, "");
  EXPECT_EQ(present.loads().at(0).cacheVersion, 3);

  for (bool downloadWorks : {true, false}) {
    platform::ExpansionSettings s;
    s.mainFilePresent = false;
    s.downloadSucceeds = downloadWorks;
    platform::LocalExpansionFileStore store(s);
    EXPECT_FALSE(store.mainExpansionFilePath());
    store.fetch();
    // A download takes two pumps: after the first the file is still missing, after the second it
    // is there or has failed.
    store.pump();
    EXPECT_FALSE(store.mainExpansionFilePath());  // still downloading
    store.pump();
    EXPECT_EQ(store.mainExpansionFilePath().has_value(), downloadWorks);
    EXPECT_EQ(store.fetches(), 1);
  }

  platform::ExpansionSettings failing;
  failing.loadError = "corrupt archive";
  platform::LocalExpansionFileStore bad(failing);
  // The file is present but cannot be loaded. loadError still holds "" from the first load, so the
  // text below proves a new call.
  bad.loadCached("jar:/file://" + *bad.mainExpansionFilePath(), 3, [&](const std::string& e) { loadError = e; });
  bad.pump();
  EXPECT_EQ(loadError, "corrupt archive");

  platform::ExpansionSettings noStorage;
  // With no storage path both lookups give nothing, even though the main file counts as present by
  // default.
  noStorage.storagePath = "";
  platform::LocalExpansionFileStore none(noStorage);
  EXPECT_FALSE(none.expansionFilePath());
  EXPECT_FALSE(none.mainExpansionFilePath());
}

TEST(LocalPermissions, GrantedByDefaultAndScriptable) {
  const std::string write = "android.permission.WRITE_EXTERNAL_STORAGE";
  const std::string read = "android.permission.READ_EXTERNAL_STORAGE";
  platform::LocalPermissions all;
  EXPECT_TRUE(all.hasUserAuthorizedPermission(write));

  platform::PermissionSettings s;
  s.denied = {write, read};
  s.grantOnRequest = false;
  platform::LocalPermissions perms(s);
  EXPECT_FALSE(perms.hasUserAuthorizedPermission(write));
  perms.requestUserPermission(write);
  EXPECT_FALSE(perms.hasUserAuthorizedPermission(write));  // the player said no

  // The denied list is the same, but now requesting a denied permission grants it.
  s.grantOnRequest = true;
  platform::LocalPermissions asking(s);
  asking.requestUserPermission(write);
  asking.requestUserPermission(read);
  EXPECT_TRUE(asking.hasUserAuthorizedPermission(write));
  EXPECT_TRUE(asking.hasUserAuthorizedPermission(read));
  EXPECT_EQ(asking.requests(), (std::vector<std::string>{write, read}));
}

}  // namespace

#include <filesystem>

#include "TempDir.hpp"
#include "platform/Log.hpp"
#include "platform/Services.hpp"

namespace {

TEST(Services, DesktopServicesKeepStateInTheDataFolderAndPumpTheProviders) {
  platform::test::TempDir dir;
  std::string deviceId;
  {
    auto services = platform::Services::openDesktop(dir.file("data"), {});
    deviceId = services->device().uniqueId;
    services->prefs().setInt("UserId", 12);
    services->credentials().set("Token", "t");
    bool watched = false;
    services->rewardedVideo().play([&](bool w) { watched = w; });
    // One pump of the service set has to reach the video provider inside it.
    services->pump();
    EXPECT_TRUE(watched);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/logs")));
  // The first set is gone by now, so the setting and the token can only come from what it left in
  // the folder.
  auto again = platform::Services::openDesktop(dir.file("data"), {});
  EXPECT_EQ(again->device().uniqueId, deviceId);
  EXPECT_EQ(again->prefs().getInt("UserId"), 12);
  EXPECT_EQ(again->credentials().get("Token"), "t");
  platform::initLogging({});  // release the log files before the folder goes
}

}  // namespace
