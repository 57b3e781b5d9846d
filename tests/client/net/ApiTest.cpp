/*
 * Runs the client's server calls against a scripted HTTP client and checks what is sent, what is
 * stored and who is called back. Replies are queued by a test and delivered at the start of a
 * frame, so nothing arrives until frames run. The busy flags, the cached key and the player prefs
 * are static and shared by the tests, which is why the fixture resets them before and after each
 * one. A call made while its flag is set is dropped; a failed request clears the static flags
 * together, and the tests rely on both rules.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "net/Api.hpp"
#include "net/GlobalDataHandler.hpp"
#include "net/records/Responses.hpp"
#include "orvanta/BuildSettings.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/ScriptedHttpClient.hpp"
#include "platform/SocialNetwork.hpp"
#include "platform/SocialToken.hpp"
#include "rt/Engine.hpp"
#include "rt/Log.hpp"
#include "rt/Scene.hpp"
#include "state/UserPrefs.hpp"

using nlohmann::json;

namespace {

// This id ends up in the Token header, in the sign-in body and in the authorisation key. One fixed
// key vector below is computed from it, so changing it means computing that vector again.
constexpr const char* kDeviceId = "device-123";

// Members are handed to Api and UserPrefs by pointer or reference, so TearDown has to detach those
// before the members are destroyed.
class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("ORVANTA_SERVER_HOST");
    ::unsetenv("ORVANTA_SERVER_PORT");
    // Comes after the two environment overrides are removed, so that an address worked out from
    // here on uses the build settings.
    Api::resetForTests();
    // The prefs have to point at this test's stores before the values below are set, or those
    // would go elsewhere.
    UserPrefs::use(store, credentials);
    Api::configure({&http, &engine.world(), {kDeviceId, "SER-9", "Pixel Test", "PX-1", "Handheld"}});
    alert = Api::AlertDialogHook.set([this] { ++alerts; });
    // Keeps the previous sink for TearDown and collects error lines alone; tests count them, so a
    // new error line in the client can change their results.
    previousSink = rt::setLogSink([this](rt::LogLevel level, std::string_view line) {
      if (level == rt::LogLevel::Error) errors.emplace_back(line);
    });
    // Completions are delivered at the start of a frame, as the client's loop does.
    engine.setFrameBeginHook([this] {
      // A count that falls during the pump means a completion was delivered in this frame. Its
      // time is kept as the starting point for measuring how long a spin reply is held back.
      const auto before = http.pending();
      const double now = engine.world().unscaledTime();
      http.pump();
      if (http.pending() < before) lastArrival = now;
    });
    // The expected request bodies below repeat these four values: user 42, slot 7, level 12 and
    // bet 500.
    UserPrefs::UserId.set(42);
    UserPrefs::SlotId.set(7);
    UserPrefs::Level.set(12);
    UserPrefs::Bet.set(500);
  }
  void TearDown() override {
    // The sink and the alert handler both capture this fixture, so they are removed before it goes
    // away. The prefs are moved off its stores last.
    rt::setLogSink(previousSink);
    alert.reset();
    Api::resetForTests();
    UserPrefs::useInMemory();
  }

  void frames(int n = 1) { engine.runFrames(n); }
  // EXPECT does not leave the function, so the empty case is handled once more below; back() on an
  // empty vector would be undefined. The caller then gets a null value, which matches no expected
  // body.
  json lastBody(std::string_view suffix) {
    auto sent = http.sentTo(suffix);
    EXPECT_FALSE(sent.empty()) << suffix;
    return sent.empty() ? json() : json::parse(sent.back().body);
  }

  rt::Engine engine;
  platform::ScriptedHttpClient http;
  platform::MemoryKeyValueStore store;
  platform::MemoryCredentialStore credentials;
  rt::Connection alert;
  rt::LogSink previousSink;
  int alerts = 0;
  std::vector<std::string> errors;
  // -1 means that nothing has arrived yet; the clock starts at 0, so a real arrival is not
  // negative.
  double lastArrival = -1;
};

// The money is text and the win a number, as the client's record expects them.
const char* kSpinReply = R"({"status":"200","data":{"spin":{"userData":{"money":"9500","current_win":250}}}})";

}  // namespace

// The address is built from the build's host and a fixed port. The environment can replace host
// and port, and each is checked by itself, so one bad host and one bad port give two error lines.
TEST_F(ApiTest, BaseAddressFromBuildSettingsAndEnvironment) {
  const std::string expected = std::string("http://") + orvanta::build::kServerHost + ":8084/api/";
  EXPECT_EQ(Api::apiUrl, expected);
  EXPECT_EQ(Api::getApiUrl("auth/settings"), expected + "auth/settings");

  ::setenv("ORVANTA_SERVER_HOST", "127.0.0.2", 1);
  ::setenv("ORVANTA_SERVER_PORT", "18084", 1);
  // Asks for the default afresh, because Api::apiUrl is a stored value that was set before the
  // environment changed.
  EXPECT_EQ(Api::defaultApiUrl(), "http://127.0.0.2:18084/api/");
  ::setenv("ORVANTA_SERVER_HOST", "evil.test/x?", 1);
  ::setenv("ORVANTA_SERVER_PORT", "70000", 1);
  EXPECT_EQ(Api::defaultApiUrl(), expected);  // refused overrides fall back, with an error line
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(GlobalDataHandler::CurrentVersion, 60);
}

// The salt goes in front of the password, the two are hashed as one text and the digest is written
// in base64. Swapping the order would still give a key of the right form, which is why fixed
// vectors are compared.
TEST_F(ApiTest, AuthorisationKeyMatchesIndependentVectors) {
  // printf '%s' "<salt><password>" | openssl dgst -sha256 -binary | base64
  EXPECT_EQ(Api::EncryptPassword("PWsecret", "salt"), "bbqLEM8KaNzqDMAhlIDJ7j1VPvOHDziI+4jeT/NMCAS=");
  EXPECT_EQ(Api::EncryptPassword("Orv#device-123!q", "Qn7@Lx"), "+0gMnnjkUmJOxLXiwYV07RQUU+hPX2T5iWK+3asWSRJ=");
  // Letters outside ASCII are hashed as the bytes they are written with, without any conversion
  // first.
  EXPECT_EQ(Api::EncryptPassword("Orv#Gerät-ü!q", "Qn7@Lx"), "6WxiuapcNTbdMRaoU+6bkqnIrJO+3KA2gWhPMahmV4A=");

  const std::string key = Api::getApiKeyPassword();
  EXPECT_EQ(key, Api::EncryptPassword(std::string(orvanta::build::kAuthPrefix) + kDeviceId +
                                          orvanta::build::kAuthSuffix,
                                      orvanta::build::kAuthSalt));
  // The fixed vector holds for just one set of salt, prefix and suffix. A build with other values
  // is checked by the composition above alone.
  if (std::string_view(orvanta::build::kAuthSalt) == "Qn7@Lx" && std::string_view(orvanta::build::kAuthPrefix) == "Orv#" &&
      std::string_view(orvanta::build::kAuthSuffix) == "!q") {
    EXPECT_EQ(key, "+0gMnnjkUmJOxLXiwYV07RQUU+hPX2T5iWK+3asWSRJ=");
  }
  // Computed once per process: later calls return the cached key.
  Api::passwordSha256 = "cached";
  EXPECT_EQ(Api::getApiKeyPassword(), "cached");
  // A cached value made of blanks counts as none, so the key is computed again and must come out
  // the same as before.
  Api::passwordSha256 = "  ";
  EXPECT_EQ(Api::getApiKeyPassword(), key);
}

TEST_F(ApiTest, SettingsInstallTheDefaultHeadersForEveryLaterRequest) {
  // Sent before the settings call, to show that requests carry neither header until that call is
  // made.
  Api::getAvailableTickets({});
  ASSERT_EQ(http.sent().size(), 1u);
  EXPECT_FALSE(http.sent()[0].header("Token"));
  EXPECT_FALSE(http.sent()[0].header("Authorization"));

  std::optional<SettingsResponse> got;
  Api::onSettingsLoad([&](const SettingsResponse& r) { got = r; });
  // Made while the first settings request is still open, so it is dropped together with its
  // callback.
  Api::onSettingsLoad([&](const SettingsResponse&) { FAIL() << "dropped call must not answer"; });
  // Sent before the settings reply has arrived, yet checked for both headers below: they are
  // installed when the settings call is made, not when it is answered.
  Api::getShopItems({});
  http.reply("auth/settings", 200, R"({"status":"200","latestVersion":61,"updateDescription":"New games"})");
  frames();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->latestVersion, 61);
  EXPECT_EQ(got->updateDescription, "New games");

  const auto settings = http.sentTo("auth/settings");
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].body, "");  // no body
  // The key follows the scheme word directly, without a space between them.
  const std::string authorization = "ORVkey" + Api::getApiKeyPassword();
  for (const auto& req : {settings[0], http.sentTo("slots/getshopitems").at(0)}) {
    EXPECT_EQ(req.header("Token"), kDeviceId);
    EXPECT_EQ(req.header("Authorization"), authorization);
    EXPECT_EQ(req.options.retries, 3);
    EXPECT_TRUE(req.options.requireJson);
    EXPECT_TRUE(req.options.debugLog);
  }
}

// Every operation posts its record to its endpoint and hands the parsed reply to its callback.
TEST_F(ApiTest, EveryOperationReachesItsEndpointWithItsRecord) {
  // These two prefs go into the collectbonus body, which takes no arguments for them. The card
  // list is sent as text.
  UserPrefs::BonusId.set(77);
  UserPrefs::SelectedBonusCards.set("[3,5,9]");
  // Several of the callbacks add to the counter only when a field of the parsed reply has the
  // expected value, so a count of 1 proves both the delivery and the parsing.
  struct Case {
    const char* path;
    std::function<void(int&)> call;
    json body;  // expected request body, null for none
    const char* reply;
  };
  // The level data row answers with status "500" on purpose: its callback is called for any
  // status, and the reader has to look at it. The fortune wheel and plain bonus rows use one flag
  // between them, so each row must finish before the next starts.
  const std::vector<Case> cases = {
      {"slots/loadslotdata", [](int& n) { Api::onEnterSlotLoadData([&n](const LoadSlotDataResponse& r) { n += r.data.slot.bet == 250; }); },
       {{"user_id", 42}, {"slot_id", 7}}, R"({"status":"200","data":{"slot":{"bet":250}}})"},
      {"slots/loadleveldata", [](int& n) { Api::onEnterLevelLoadData([&n](const SpinResponse& r) { n += r.status == "500"; }); },
       {{"user_id", 42}}, R"({"status":"500"})"},  // not tested against "200"
      {"slots/loadbonusdata", [](int& n) { Api::loadBonusData([&n](const LoadBonusDataResponse&) { ++n; }, 42); },
       {{"user_id", 42}}, R"({"status":"200","data":{}})"},
      {"slots/takefortunewheelbonus", [](int& n) { Api::onTakeFortuneWheelBonus([&n](const TakeBonusResponse& r) { n += r.data.bonus_data.bonus_id == 5; }); },
       {{"user_id", 42}}, R"({"status":"200","data":{"bonus_data":{"bonus_id":5}}})"},
      {"slots/takebonus", [](int& n) { Api::onTakeBonus([&n](const TakeBonusResponse&) { ++n; }); },
       {{"user_id", 42}}, R"({"status":"200"})"},
      {"slots/collectbonus", [](int& n) { Api::onCollectBonus([&n](const CollectBonusResponse&) { ++n; }); },
       {{"user_id", 42}, {"bonus_id", 77}, {"cards", "[3,5,9]"}}, R"({"status":"200"})"},
      {"slots/getavailablemessages", [](int& n) { Api::getAvailableMessages([&n](const MessagesAvailableResponse& r) { n += r.status == 200; }); },
       {{"user_id", 42}}, R"({"status":200,"data":{"messages":[{"id":1,"message":"Hi"}]}})"},
      {"slots/collectmessage", [](int& n) { Api::onCollectMessage(9, [&n](const MessagesCollectResponse& r) { n += r.data.value == 100; }); },
       {{"user_id", 42}, {"message_id", 9}}, R"({"status":"200","data":{"value_type":2,"value":100}})"},
      {"slots/getavailabletickets", [](int& n) { Api::getAvailableTickets([&n](const TicketsAvailableResponse&) { ++n; }); },
       {{"user_id", 42}}, R"({"status":200,"data":{"tickets":[]}})"},
      {"slots/useticket", [](int& n) { Api::onUseTicket(31, [&n](const TicketsUseResponse&) { ++n; }); },
       {{"user_id", 42}, {"ticket_id", 31}}, R"({})"},
      {"slots/getshopitems", [](int& n) { Api::getShopItems([&n](const ShopAvailableResponse&) { ++n; }); },
       {{"user_id", 42}}, R"({"status":200,"data":{"items":[]}})"},
      {"slots/insertshopitems", [](int& n) { Api::insertShopReward(4, [&n](const ShopInsertRewardResponse&) { ++n; }); },
       {{"user_id", 42}, {"shop_id", 4}}, R"({"status":200,"data":{"status_type":"ok","allShopItems":[]}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int answered = 0;
    const auto sentBefore = http.sent().size();
    c.call(answered);
    c.call(answered);  // dropped: its flag is set
    ASSERT_EQ(http.sent().size(), sentBefore + 1);
    EXPECT_EQ(http.sent().back().url, Api::apiUrl + c.path);
    // Both sides are compared as parsed JSON, so the order of the keys does not matter.
    EXPECT_EQ(json::parse(http.sent().back().body), c.body);
    http.reply(c.path, 200, c.reply);
    frames();
    EXPECT_EQ(answered, 1);
    // A call that goes out now proves that the reply freed the flag. The check on the request
    // count would catch a flag that stays set after success.
    c.call(answered);  // the flag is free again
    EXPECT_EQ(http.sent().size(), sentBefore + 2);
    // The repeated call has to be answered before this turn ends: its callback refers to the local
    // counter, and an open request would hold the flag.
    http.reply(c.path, 200, c.reply);
    frames();
  }
  EXPECT_EQ(alerts, 0);
  EXPECT_TRUE(errors.empty());
}

// The second call goes to another endpoint but is dropped all the same, because the wheel request
// holds the flag. Were it answered, the count would be 100 or more instead of 1.
TEST_F(ApiTest, BothTakeBonusEndpointsShareOneFlag) {
  int answers = 0;
  Api::onTakeFortuneWheelBonus([&](const TakeBonusResponse&) { ++answers; });
  Api::onTakeBonus([&](const TakeBonusResponse&) { answers += 100; });
  EXPECT_EQ(http.sent().size(), 1u);
  EXPECT_TRUE(Api::takeBonusClicked);
  http.reply("slots/takefortunewheelbonus", 200, R"({"status":"200"})");
  frames();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(Api::takeBonusClicked);
}

TEST_F(ApiTest, SignInStoresThePlayerStateOnlyOn200) {
  std::vector<std::string> order;
  // The sign-in flag belongs to the instance, unlike the static ones, so the second Api object
  // further down starts with a free flag.
  Api api;
  api.login([&](const LoginResponse& r) { order.push_back("callback:" + r.data.totalMoney); }, kDeviceId);
  EXPECT_TRUE(api.loginClicked());
  api.login([&](const LoginResponse&) { order.push_back("second"); }, kDeviceId);  // dropped
  ASSERT_EQ(http.sentTo("auth/usersignin").size(), 1u);
  const json body = lastBody("auth/usersignin");
  // The Facebook arguments were left out and are sent as empty strings, not omitted. The device
  // fields come from the values given to configure().
  EXPECT_EQ(body, json({{"phone_id", kDeviceId}, {"fb_id", ""}, {"fb_email", ""}, {"fb_birthday", ""},
                        {"serial_number", "SER-9"}, {"device_name", "Pixel Test"}, {"device_model", "PX-1"},
                        {"device_type", "Handheld"}}));

  http.reply("auth/usersignin", 200, R"({"status":"200","data":{"totalMoney":"150000","before_exp":"10",
      "current_exp":"20","total_exp":"1000","level":3,"user_id":99,"rank":"R1","rank_global":"G1",
      "messages_count":4,"token":{"token":"tok-abc","tokenIsNew":true}}})");
  frames();
  EXPECT_FALSE(api.loginClicked());
  EXPECT_EQ(order, std::vector<std::string>{"callback:150000"});
  EXPECT_EQ(UserPrefs::Token.get(), "tok-abc");
  // The token goes to the credential store; the ordinary key-value store must not receive it.
  EXPECT_FALSE(store.hasKey("Token"));
  EXPECT_EQ(UserPrefs::Money.get(), "150000");
  EXPECT_EQ(UserPrefs::BeforeExp.get(), "10");
  EXPECT_EQ(UserPrefs::CurrentExp.get(), "20");
  EXPECT_EQ(UserPrefs::TotalExp.get(), "1000");
  EXPECT_EQ(UserPrefs::Level.get(), 3);
  EXPECT_EQ(UserPrefs::UserId.get(), 99);
  EXPECT_EQ(UserPrefs::Rank.get(), "R1");
  EXPECT_EQ(UserPrefs::RankGlobal.get(), "G1");
  EXPECT_EQ(UserPrefs::MessagesCount.get(), 4);

  // Another status: flag cleared, nothing stored, no callback, no dialog.
  Api other;
  // The transport succeeds and only the status in the body says 403. That counts as an answered
  // request and not as a failed one, hence no dialog.
  other.login([&](const LoginResponse&) { order.push_back("403"); }, kDeviceId);
  http.reply("auth/usersignin", 200, R"({"status":"403","data":{"totalMoney":"1"}})");
  frames();
  EXPECT_FALSE(other.loginClicked());
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(UserPrefs::Money.get(), "150000");
  EXPECT_EQ(alerts, 0);
}

// The temporary object is destroyed at the end of the statement, before any frame delivers the
// reply. The completion therefore must not touch the instance; storing the player and calling back
// work without it.
TEST_F(ApiTest, SignInReplyArrivesAfterTheInstanceIsGone) {
  bool answered = false;
  Api().login([&](const LoginResponse&) { answered = true; }, kDeviceId);
  http.reply("auth/usersignin", 200, R"({"status":"200","data":{"user_id":5}})");
  frames();
  EXPECT_TRUE(answered);
  EXPECT_EQ(UserPrefs::UserId.get(), 5);
}

// Storing depends on the status in the body, not on a callback being given. The three replies
// cover status 200 with a callback, 200 without one, and 500, where nothing is stored or called
// but the flag is still freed.
TEST_F(ApiTest, BonusDataStoresItsDatesOn200) {
  int calls = 0;
  Api::loadBonusData([&](const LoadBonusDataResponse&) { ++calls; }, 42);
  http.reply("slots/loadbonusdata", 200, R"({"status":"200","data":{"bonus_times_collected":3,
      "bonus_collect":"2026-01-01 10:00:00","bonus_collect_next":"2026-01-02 10:00:00","server_date":"2026-01-01 12:00:00"}})");
  frames();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(UserPrefs::BonusTimesCollected.get(), 3);
  EXPECT_EQ(UserPrefs::BonusCollect.get(), "2026-01-01 10:00:00");
  EXPECT_EQ(UserPrefs::BonusCollectNext.get(), "2026-01-02 10:00:00");
  EXPECT_EQ(UserPrefs::ServerDate.get(), "2026-01-01 12:00:00");

  Api::loadBonusData({}, 42);  // no callback given: still stored
  http.reply("slots/loadbonusdata", 200, R"({"status":"200","data":{"bonus_times_collected":4}})");
  frames();
  EXPECT_EQ(UserPrefs::BonusTimesCollected.get(), 4);

  Api::loadBonusData([&](const LoadBonusDataResponse&) { ++calls; }, 42);
  http.reply("slots/loadbonusdata", 200, R"({"status":"500","data":{"bonus_times_collected":9}})");
  frames();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(UserPrefs::BonusTimesCollected.get(), 4);
  EXPECT_FALSE(Api::loadBonusDataClicked);
}

// The list goes to the hook and not to a callback argument. It is the one call here whose failure
// is quiet: an error line, but no dialog and no clearing of other flags.
TEST_F(ApiTest, SlotListGoesToTheLobbyHookAndFailsWithoutDialog) {
  std::vector<std::string> ids;
  auto hook = Api::SlotsDataHook.set([&](const SlotListResponseData& d) {
    for (const auto& s : d.slots) ids.push_back(s.id);
  });
  Api api;
  api.getSlots();
  api.getSlots();  // dropped
  ASSERT_EQ(http.sentTo("slots/available").size(), 1u);
  EXPECT_EQ(http.sentTo("slots/available")[0].body, "");
  // Without retries, the single 502 reply below is enough to make the call fail.
  EXPECT_EQ(http.sentTo("slots/available")[0].options.retries, 0);
  http.reply("slots/available", 200, R"({"status":"200","data":{"slots":[{"id":"1"},{"id":"2"}]}})");
  frames();
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));

  // An open spin serves as a witness: its flag would be cleared if the slot list failed through
  // the same path as the other calls.
  Api::onSpin(0, -1, 0, 0, "", "", {}, 0);
  api.getSlots();
  http.reply("slots/available", 502, "Bad Gateway");
  frames();
  EXPECT_FALSE(api.getSlotsClicked());
  EXPECT_EQ(alerts, 0);
  EXPECT_TRUE(Api::spinClicked);  // the slot list's failure leaves the other flags alone
  EXPECT_EQ(errors.size(), 1u);
}

// Argument order is easy to get wrong, so the first call uses different numbers: 1200 is the win,
// 3 the last number of free spins, 4500 the total won in them, and the fourth is the number still
// left.
TEST_F(ApiTest, SpinRequestFields) {
  Api::onSpin(1200, 3, 4500, 0, "[[1,2,3]]", "{\"fs\":1}", {}, 0);
  json body = lastBody("slots/spin");
  EXPECT_EQ(body, json({{"user_id", 42}, {"slot_id", 7}, {"money", 0}, {"bet", 500}, {"win", 1200}, {"level", 12},
                        {"ticket_id", 0}, {"experience_gained", 0}, {"extras_data", "[[1,2,3]]"},
                        {"is_free_spin", false}, {"number_of_free_spins_left", 0}, {"total_exp", 0},
                        {"free_spins_data", "{\"fs\":1}"}, {"total_free_spins_money_won", 4500},
                        {"last_free_spins_number", 3}}));
  http.reply("slots/spin", 200, kSpinReply);
  // The flag stays set until the held reply is delivered. A hold of 0.4 seconds is 24 frames, so
  // 30 are enough for the next spin not to be dropped.
  frames(30);

  // Paid with a ticket: the ticket's bet, and a free game still owed.
  UserPrefs::SelectedTicketBet.set("2500");
  // Ticket 31 makes the bet come from SelectedTicketBet, 2500, and not from the usual Bet of 500.
  // Two free spins left turn is_free_spin on, where 0 left it off above.
  Api::onSpin(0, 1, 0, 2, "", "", {}, 31);
  body = lastBody("slots/spin");
  EXPECT_EQ(body["bet"], 2500);
  EXPECT_EQ(body["ticket_id"], 31);
  EXPECT_EQ(body["is_free_spin"], true);
}

// Every spin carries a request id of its own; a retry of the same spin after a lost reply carries
// the same id (the server answers it with the stored reply); other requests carry none.
TEST_F(ApiTest, EverySpinCarriesItsOwnRequestIdAndItsRetriesTheSame) {
  http.fail("slots/spin");  // the first attempt's reply is lost; the retry gets one
  http.reply("slots/spin", 200, kSpinReply);
  Api::onSpin(0, -1, 0, 0, "[[1,2,3]]", "", {}, 0);
  // Long enough for the retry to go out and for its reply to pass the hold.
  frames(40);
  auto spins = http.sentTo("slots/spin");
  ASSERT_EQ(spins.size(), 2u);
  const auto first = spins[0].header("Request-Id");
  ASSERT_TRUE(first.has_value());
  // The id is 32 characters long.
  EXPECT_EQ(first->size(), 32u);
  EXPECT_EQ(spins[1].header("Request-Id"), first);

  http.reply("slots/spin", 200, kSpinReply);
  Api::onSpin(0, -1, 0, 0, "[[1,2,3]]", "", {}, 0);
  frames(40);
  spins = http.sentTo("slots/spin");
  ASSERT_EQ(spins.size(), 3u);
  ASSERT_TRUE(spins[2].header("Request-Id").has_value());
  // The body is the same as that of the first spin, so the id has to be new for each spin and
  // cannot be derived from the content.
  EXPECT_NE(spins[2].header("Request-Id"), first);

  Api::onEnterLevelLoadData({});
  EXPECT_FALSE(http.sentTo("slots/loadleveldata").back().header("Request-Id").has_value());
}

// A sign-in naming an fb_id carries the social network's token of it (which the server checks);
// a device sign-in carries none.
TEST_F(ApiTest, SocialSignInCarriesTheSocialNetworksProof) {
  platform::LocalSocialNetwork social;
  // Configures Api again, this time with a social network, which the fixture leaves out.
  Api::configure({&http, &engine.world(), {kDeviceId, "SER-9", "Pixel Test", "PX-1", "Handheld"}, &social});
  bool initialised = false;
  social.init([&](bool ok) { initialised = ok; }, {});
  // The network answers only when pumped, so the start and the login each need a pump before the
  // next step.
  social.pump();
  social.logInWithReadPermissions({"email"}, {});
  social.pump();
  ASSERT_TRUE(initialised);
  ASSERT_TRUE(social.isLoggedIn());
  Api().login({}, kDeviceId, social.accessTokenUserId(), "", "");
  const auto token = http.sentTo("auth/usersignin").back().header("Social-Token");
  ASSERT_TRUE(token.has_value());
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // The check returns an empty text when the token is accepted and a reason otherwise. The same
  // token must fail for another user id, so it is bound to the user it was issued for.
  EXPECT_EQ(platform::checkSocialToken(orvanta::build::kSocialTokenKey, *token, social.accessTokenUserId(), now.count()), "");
  EXPECT_NE(platform::checkSocialToken(orvanta::build::kSocialTokenKey, *token, "someone-else", now.count()), "");

  // No social id is given here, although the player is still logged in to the network; the header
  // depends on the id in the request.
  Api().login({}, kDeviceId);
  EXPECT_FALSE(http.sentTo("auth/usersignin").back().header("Social-Token").has_value());
}

// The reply reaches the client in one frame but the callback waits 0.4 seconds, counted from the
// arrival and not from the sending.
TEST_F(ApiTest, SpinReplyIsHeldBackExactlyForTheHoldTime) {
  double deliveredAt = -1;
  std::string money;
  Api::onSpin(250, -1, 0, 0, "", "", [&](const SpinResponse& r) {
    deliveredAt = engine.world().unscaledTime();
    money = r.data.spin.userData.money;
    EXPECT_TRUE(Api::spinClicked);  // cleared only after the callback
  }, 0);
  frames(3);
  http.reply("slots/spin", 200, kSpinReply);
  frames(1);
  // Makes sure that the hook did see the arrival; with -1 left in place the differences below
  // would mean nothing.
  ASSERT_GE(lastArrival, 0);
  EXPECT_TRUE(Api::spinClicked);
  Api::onSpin(0, -1, 0, 0, "", "", [](const SpinResponse&) { FAIL(); }, 0);  // held back: still busy
  EXPECT_EQ(http.sentTo("slots/spin").size(), 1u);
  engine.runUntil([&] { return deliveredAt >= 0; }, 120);
  EXPECT_EQ(money, "9500");
  EXPECT_FALSE(Api::spinClicked);
  // The small allowance covers rounding in the summed frame times.
  EXPECT_GE(deliveredAt - lastArrival, 0.4 - 1e-9);
  EXPECT_LT(deliveredAt - lastArrival, 0.4 + 1.0 / 60 - 1e-9);  // on the first frame past the hold
}

// A failure of any one static call drops what the others are waiting for, including a spin reply
// that has arrived but is still held back.
TEST_F(ApiTest, FailureDuringTheHoldDropsTheSpinReply) {
  bool delivered = false;
  Api::onSpin(0, -1, 0, 0, "", "", [&](const SpinResponse&) { delivered = true; }, 0);
  http.reply("slots/spin", 200, kSpinReply);
  // One frame brings the spin reply in and starts its hold, so the failure below falls inside the
  // 0.4 seconds.
  frames(1);
  Api::getAvailableMessages({});
  // The message list is allowed three retries, so it takes four lost replies before the call
  // counts as failed.
  http.fail("slots/getavailablemessages");
  http.fail("slots/getavailablemessages");
  http.fail("slots/getavailablemessages");
  http.fail("slots/getavailablemessages");
  frames(5);
  EXPECT_EQ(alerts, 1);
  EXPECT_FALSE(Api::spinClicked);
  EXPECT_EQ(http.sentTo("slots/getavailablemessages").size(), 4u);  // first try and three retries

  // A new spin sent meanwhile does not receive the old reply either.
  bool second = false;
  Api::onSpin(0, -1, 0, 0, "", "", [&](const SpinResponse&) { second = true; }, 0);
  // These frames run past the end of the first spin's hold. If its reply had merely been delayed,
  // it would show up now in one of the two callbacks.
  frames(40);
  EXPECT_FALSE(delivered);
  EXPECT_FALSE(second);
  // The new spin is still waiting for a reply of its own, so its flag must not be freed by the old
  // one.
  EXPECT_TRUE(Api::spinClicked);
  http.reply("slots/spin", 200, kSpinReply);
  frames(40);
  EXPECT_TRUE(second);
}

// Sets several flags first, then lets two calls fail in the same frame, each in its own way.
TEST_F(ApiTest, FailuresClearEveryStaticFlagAndShowTheOneDialog) {
  Api api;
  api.login({}, kDeviceId);
  Api::onSettingsLoad({});
  Api::getShopItems([](const ShopAvailableResponse&) { FAIL() << "failed call must not answer"; });
  Api::getAvailableTickets([](const TicketsAvailableResponse&) { FAIL() << "failed call must not answer"; });
  Api::onSpin(0, -1, 0, 0, "", "", {}, 0);
  // An error status and a body that is not JSON both fail at once; a single scripted answer each
  // is enough, unlike the lost replies above, which are retried.
  http.reply("slots/getshopitems", 500, R"({"status":"500"})");
  http.reply("slots/getavailabletickets", 200, "<html>not json</html>");
  frames();
  EXPECT_EQ(alerts, 2);  // both raise the single dialog
  for (bool flag : {Api::settingsClicked, Api::shopItemsClicked, Api::availableTicketsClicked, Api::spinClicked})
    EXPECT_FALSE(flag);
  EXPECT_TRUE(api.loginClicked());  // instance flags are not touched
  ASSERT_EQ(errors.size(), 2u);
  // The error lines follow the order of the replies, so the first one belongs to the shop items.
  EXPECT_NE(errors[0].find("slots/getshopitems"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("not valid JSON"), std::string::npos) << errors[1];

  // Called with false it raises no further dialog, so the count stays at 2.
  Api::checkForInterent(false);
  EXPECT_EQ(alerts, 2);
}

// The level is sent as a word, so reading the record fails. The error line must name the field,
// data.level, without quoting the reply, which holds a token. Nothing of that reply is stored
// either, although the token itself was readable.
TEST_F(ApiTest, SignInFailureLogsWithoutTheToken) {
  Api api;
  api.login([](const LoginResponse&) { FAIL(); }, kDeviceId);
  http.reply("auth/usersignin", 200, R"({"status":"200","data":{"level":"three","token":{"token":"tok-secret"}}})");
  frames();
  EXPECT_FALSE(api.loginClicked());
  EXPECT_EQ(alerts, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("data.level"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find("tok-secret"), std::string::npos) << errors[0];
  EXPECT_EQ(UserPrefs::Token.get(), "");
}

// The flag is cleared before the busy check, so a spin that sends nothing still clears it.
TEST_F(ApiTest, WasLevelShownIsClearedBySpinAndCollectBonusEvenWhenDropped) {
  Api::onSpin(0, -1, 0, 0, "", "", {}, 0);
  Api::wasLevelShown = true;
  Api::onSpin(0, -1, 0, 0, "", "", {}, 0);  // dropped
  EXPECT_FALSE(Api::wasLevelShown);
  Api::wasLevelShown = true;
  Api::onCollectBonus({});
  EXPECT_FALSE(Api::wasLevelShown);
}

// An empty saved token sends nothing, which leaves the player on the normal sign-in path.
TEST_F(ApiTest, AutoLoginStoresTheBalanceAndOpensTheLobby) {
  bool lobbyBuilt = false;
  // The scene builder just sets the flag, which is how the test notices that the lobby was opened.
  engine.world().scenes().registerScene("CasinoLobby", [&](rt::Scene&) { lobbyBuilt = true; });
  Api api;
  api.autoLogin("");
  EXPECT_TRUE(http.sent().empty());
  api.autoLogin("saved-token");
  ASSERT_EQ(http.sentTo("auth/usersignin").size(), 1u);
  const auto req = http.sentTo("auth/usersignin")[0];
  // The saved token is not put into phone_id; that field stays empty.
  EXPECT_EQ(json::parse(req.body)["phone_id"], "");
  EXPECT_EQ(req.options.retries, 0);
  http.reply("auth/usersignin", 200, R"({"status":"200","data":{"totalMoney":"777","user_id":3}})");
  // The lobby is not opened in the same moment the reply comes in, so frames run until its scene
  // is built.
  engine.runUntil([&] { return lobbyBuilt; }, 10);
  EXPECT_TRUE(lobbyBuilt);
  EXPECT_EQ(UserPrefs::Money.get(), "777");
  EXPECT_EQ(UserPrefs::UserId.get(), 42);  // auto-login books the balance only
}
