/*
 * Drives the curl client against an HTTP server on the loopback interface and compares what the
 * callback got with what the server received. Callbacks run inside pump(), so each test posts,
 * pumps until its results are in and only then checks them. The cases cover headers and large
 * bodies, the verdict on a reply, which failures are retried, and the masking of secrets in the
 * log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "LoopbackHttpServer.hpp"
#include "TempDir.hpp"
#include "platform/CurlHttpClient.hpp"
#include "platform/Log.hpp"

namespace {

using namespace std::chrono_literals;
using platform::HttpResponse;
using platform::test::CannedReply;
using platform::test::LoopbackHttpServer;
using platform::test::ReceivedRequest;

// Pumps like a frame loop until the predicate holds (or 5 s pass).
template <typename Pred>
bool pumpUntil(platform::HttpClient& http, Pred done) {
  // The limit applies to one call and uses the steady clock, so a change of the system time cannot
  // stretch or cut it.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // A predicate that waits for a callback can only turn true through this call; the sleep after
    // it keeps the loop from spinning.
    http.pump();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The number counts repeats after the first attempt, so 2 allows three attempts in all. The short
// delay keeps them well inside the 5 s of pumpUntil.
platform::HttpOptions quickRetries(int retries) {
  platform::HttpOptions o;
  o.retries = retries;
  o.retryDelayMs = 30;
  return o;
}

TEST(CurlHttpClient, SendsDefaultHeadersAndCompletesOnlyInsidePump) {
  LoopbackHttpServer server([](const ReceivedRequest&) { return CannedReply{200, R"({"status":"200"})"}; });
  platform::CurlHttpClient http;
  http.defaultHeaders().set("Token", "device-7");
  http.defaultHeaders().set("Authorization", "ORVkeyabc=");
  std::optional<HttpResponse> got;
  std::thread::id callbackThread;
  // 1200 * 1024 filler bytes plus 10 of JSON around them make 1,228,810, above the 1,048,576 of 1
  // MiB.
  const std::string bigBody = R"({"pad":")" + std::string(1200 * 1024, 'x') + R"("})";
  http.post(server.url("/api/auth/settings"), bigBody, [&](const HttpResponse& r) {
    got = r;
    callbackThread = std::this_thread::get_id();
  });
  EXPECT_EQ(http.pending(), 1u);
  // Nothing pumps during this sleep, so a callback run from a background thread would have time to
  // show itself.
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(got) << "completed outside pump()";

  // libcurl by default waits one second for a 100-continue answer, so the 900 ms limit below tells
  // a stalled upload from a direct one.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
  // A body over 1 MiB goes at once: no stall waiting for a 100-continue answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, R"({"status":"200"})");
  EXPECT_EQ(got->attempts, 1);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(http.pending(), 0u);

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/api/auth/settings");
  EXPECT_EQ(reqs[0].header("Token"), "device-7");
  EXPECT_EQ(reqs[0].header("Authorization"), "ORVkeyabc=");
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/json");
  EXPECT_FALSE(reqs[0].hasHeader("Expect"));
  EXPECT_EQ(reqs[0].body, bigBody);
}

TEST(CurlHttpClient, ErrorStatusesAndUnreadableJsonFailWithoutRetry) {
  // The verdict depends on requireJson as well as on the status: "plain" with status 200 passes
  // because its case does not ask for JSON, while an empty body with status 200 fails because its
  // case does.
  struct Case {
    const char* path;
    CannedReply reply;
    bool requireJson, ok;
  } cases[] = {{"/500", {500, R"({"status":"500"})"}, true, false},
               {"/404", {404, "{}"}, true, false},
               {"/badjson", {200, "<html>"}, true, false},
               {"/text", {200, "plain"}, false, true},
               {"/empty", {200, ""}, true, false}};
  LoopbackHttpServer server([&](const ReceivedRequest& req) {
    for (const auto& c : cases) {
      if (req.target == c.path) return c.reply;
    }
    return CannedReply{};
  });
  platform::CurlHttpClient http;
  // One slot per case, sized before the first post, lets replies arrive in any order. Each
  // callback holds its own copy of i, since the loop variable has moved on by the time it runs.
  std::vector<std::optional<HttpResponse>> got(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto opts = quickRetries(3);
    opts.requireJson = cases[i].requireJson;
    http.post(server.url(cases[i].path), "{}", [&got, i](const HttpResponse& r) { got[i] = r; }, opts);
  }
  ASSERT_TRUE(pumpUntil(http, [&] { return http.pending() == 0; }));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(got[i]) << cases[i].path;
    EXPECT_EQ(got[i]->ok, cases[i].ok) << cases[i].path;
    EXPECT_EQ(got[i]->status, cases[i].reply.status) << cases[i].path;
    EXPECT_EQ(got[i]->body, cases[i].reply.body) << cases[i].path;
    EXPECT_EQ(got[i]->error.empty(), cases[i].ok) << cases[i].path;
    EXPECT_EQ(got[i]->attempts, 1) << cases[i].path;
  }
  // Each request was allowed three retries, so a connection count equal to the number of cases
  // confirms from the server's side that none was used.
  EXPECT_EQ(server.connections(), static_cast<int>(std::size(cases)));
}

TEST(CurlHttpClient, RetriesARefusedConnectionUntilTheServerIsUp) {
  // Nothing listens on this port until the server further down is built on it, which is what gets
  // the first attempt refused.
  const int port = platform::test::unusedPort();
  platform::CurlHttpClient http;
  std::optional<HttpResponse> got;
  auto opts = quickRetries(3);
  // The delay is longer than the roughly 20 ms of pumping below (10 rounds of 2 ms), which leaves
  // time to start the server before the retry is due.
  opts.retryDelayMs = 80;
  http.post("http://127.0.0.1:" + std::to_string(port) + "/api/slots/spin", R"({"win":5})",
            [&](const HttpResponse& r) { got = r; }, opts);
  // The first attempt is refused; the server comes up before the retry.
  for (int i = 0; i < 10; ++i) {
    http.pump();
    std::this_thread::sleep_for(2ms);
  }
  LoopbackHttpServer server([](const ReceivedRequest&) { return CannedReply{200, "{}"}; }, port);
  ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok) << got->error;
  // A lower bound, because a slow start of the server may cost more than one retry. The refused
  // attempts never reach it, so it still sees a single request.
  EXPECT_GE(got->attempts, 2);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body, R"({"win":5})");
}

TEST(CurlHttpClient, RetriesOnlyRequestsThatNeverLeft) {
  platform::CurlHttpClient http;
  // Both requests run on one client at the same time, and the test waits until each has its final
  // result.
  std::optional<HttpResponse> refused, timedOut;
  http.post("http://127.0.0.1:" + std::to_string(platform::test::unusedPort()) + "/x", "{}",
            [&](const HttpResponse& r) { refused = r; }, quickRetries(2));
  // A server that takes the request and never answers: the request may have been acted on, so it
  // is not sent again.
  LoopbackHttpServer silent([](const ReceivedRequest&) { return CannedReply{200, "{}", true}; });
  // One retry is left to this request, so its single attempt comes from the rule on timeouts and
  // not from a used-up allowance.
  auto opts = quickRetries(1);
  opts.timeoutMs = 150;
  http.post(silent.url("/slow"), "{}", [&](const HttpResponse& r) { timedOut = r; }, opts);
  ASSERT_TRUE(pumpUntil(http, [&] { return refused && timedOut; }));
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(refused->status, 0);
  // The first attempt plus two retries.
  EXPECT_EQ(refused->attempts, 3);
  EXPECT_FALSE(refused->error.empty());
  EXPECT_FALSE(timedOut->ok);
  EXPECT_EQ(timedOut->attempts, 1);
  EXPECT_EQ(silent.connections(), 1);
}

TEST(CurlHttpClient, DebugLogMasksSecrets) {
  platform::test::TempDir dir;
  platform::initLogging({dir.file("logs"), platform::LogLevel::Debug, platform::LogLevel::Off});
  // The secret sits in a string named "token" inside an object of the same name, next to a
  // harmless user_id: masking has to reach the inner value and leave its neighbours readable.
  LoopbackHttpServer server([](const ReceivedRequest&) {
    return CannedReply{200, R"({"status":"200","data":{"token":{"token":"reply-secret"},"user_id":9}})"};
  });
  platform::CurlHttpClient http;
  http.defaultHeaders().set("Token", "device-secret");
  http.defaultHeaders().set("Authorization", "ORVkeyheader-secret");
  bool done = false;
  http.post(server.url("/api/auth/usersignin"), R"({"phone_id":"p","password":"body-secret"})",
            [&](const HttpResponse&) { done = true; });
  ASSERT_TRUE(pumpUntil(http, [&] { return done; }));
  platform::initLogging({});  // flushes and closes the files
  std::stringstream text;
  text << std::ifstream(dir.file("logs/orvanta.log")).rdbuf();
  const std::string log = text.str();
  // These two checks show that the request and the reply were really logged; with an empty log the
  // search for secrets below would pass without proving anything.
  EXPECT_NE(log.find("/api/auth/usersignin"), std::string::npos);
  EXPECT_NE(log.find("\"user_id\":9"), std::string::npos);
  for (const char* secret : {"reply-secret", "device-secret", "header-secret", "body-secret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
