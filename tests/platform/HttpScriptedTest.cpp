/*
 * Tests the HTTP rules that need no network: how a status and body become a verdict, what is
 * masked in log text, and how the scripted client delivers replies. With that client a test posts
 * requests, queues replies or failures by a piece of the address, and calls pump() to let them
 * meet. Sent requests stay recorded, so headers and attempts can be checked afterwards.
 */
#include <gtest/gtest.h>

#include "platform/ScriptedHttpClient.hpp"

namespace {

using platform::HttpResponse;

TEST(HttpSuccessRule, StatusAndJsonDecideOk) {
  // A status in the 200s is needed in every case, and JSON only where asked for: 204 with an empty
  // body passes without the JSON demand, while 301 fails although its body is valid JSON.
  struct Case {
    long status;
    std::string body;
    bool requireJson, ok;
  } cases[] = {{200, R"({"status":"200"})", true, true}, {204, "", false, true},
               {200, "not json", true, false},          {200, "not json", false, true},
               {500, R"({"status":"500"})", true, false}, {404, "", false, false},
               {301, "{}", true, false},                {200, "", true, false}};
  for (const auto& c : cases) {
    auto r = platform::classifyResponse(c.status, c.body, c.requireJson);
    EXPECT_EQ(r.ok, c.ok) << c.status << " " << c.body;
    EXPECT_EQ(r.error.empty(), c.ok);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
  }
}

TEST(HttpSecrets, MaskedInLogTextAtAnyDepth) {
  // The outer "token" is an object and is searched, not replaced; its inner string becomes "***".
  // Keys come out sorted, which is why "Authorization" moves to the front.
  EXPECT_EQ(platform::maskJsonSecrets(
                R"({"data":{"token":{"token":"s3cret"},"user_id":4},"password":"p","Authorization":"k"})"),
            R"({"Authorization":"***","data":{"token":{"token":"***"},"user_id":4},"password":"***"})");
  EXPECT_EQ(platform::maskJsonSecrets("plain text"), "plain text");
  // Header names are matched without regard to case.
  EXPECT_EQ(platform::maskHeader("authorization", "ORVkeyabc"), "***");
  EXPECT_EQ(platform::maskHeader("Token", "dev"), "***");
  EXPECT_EQ(platform::maskHeader("Content-Type", "application/json"), "application/json");
}

TEST(ScriptedHttpClient, CompletesOnlyInPumpWithDefaultHeadersOfSendTime) {
  platform::ScriptedHttpClient http;
  http.defaultHeaders().set("Token", "dev-1");
  std::vector<HttpResponse> got;
  http.post("http://h:8084/api/auth/settings", "", [&](const HttpResponse& r) { got.push_back(r); });
  http.defaultHeaders().set("token", "dev-2");  // same header, other case: replaced
  http.post("http://h:8084/api/slots/spin", R"({"win":0})", [&](const HttpResponse& r) { got.push_back(r); });
  // Queuing a reply does not run the callback; that waits for the next pump().
  http.reply("auth/settings", 200, R"({"status":"200"})");
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(http.pending(), 2u);
  http.pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].ok);
  EXPECT_EQ(http.pending(), 1u);  // the spin waits for its reply
  http.reply("slots/spin", 500, "{}");
  http.pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[1].ok);
  EXPECT_EQ(got[1].status, 500);
  ASSERT_EQ(http.sent().size(), 2u);
  // The first request keeps the header value it was sent with, although the default changed before
  // any reply arrived.
  EXPECT_EQ(http.sent()[0].header("Token"), "dev-1");
  EXPECT_EQ(http.sentTo("slots/spin").at(0).header("TOKEN"), "dev-2");
  EXPECT_EQ(http.sentTo("slots/spin").at(0).body, R"({"win":0})");
  EXPECT_EQ(http.defaultHeaders().entries().size(), 1u);
}

TEST(ScriptedHttpClient, NetworkFailuresAreRetriedUpToTheLimit) {
  platform::ScriptedHttpClient http;
  std::optional<HttpResponse> got;
  platform::HttpOptions opts;
  // Two retries allow three attempts, which the three queued failures use up.
  opts.retries = 2;
  http.post("http://h/api/slots/spin", "{}", [&](const HttpResponse& r) { got = r; }, opts);
  for (int i = 0; i < 3; ++i) http.fail("slots/spin");
  http.reply("slots/spin", 200, "{}");  // never reached: three attempts all failed
  // One pump for each attempt is enough here; the callback gets only the final failure.
  for (int i = 0; i < 3; ++i) http.pump();
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->status, 0);
  EXPECT_EQ(got->error, "connection refused");
  EXPECT_EQ(http.sentTo("slots/spin").size(), 3u);
  // Four outcomes were queued and three consumed, so the unused success is still there.
  EXPECT_EQ(http.queued(), 1u);
}

}  // namespace
