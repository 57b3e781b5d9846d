/*
 * Runs an HttpServer on real loopback sockets and talks to it through HttpClient: keep-alive
 * exchanges, refused requests, a port already taken, and a stop while a request is in progress.
 * The port is bound in the constructor, so port() is usable before start(). The echo handler joins
 * what the server parsed with bars, which lets one string comparison check the whole request.
 */
#include "server/HttpClient.hpp"
#include "server/HttpServer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace orvanta::server;

namespace {

HttpServer::Options loopback(std::size_t maxBody = 1024) {
    HttpServer::Options o;
    o.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    o.port = 0;
    o.maxBodyBytes = maxBody;
    o.threads = 2;
    return o;
}

HttpResponse echo(const HttpRequest& r) {
    return HttpResponse{200, r.method + "|" + r.target + "|" + r.token + "|" + r.authorization +
                                 "|" + r.body};
}

}  // namespace

TEST(HttpServer, HandsRequestsToTheHandlerOverKeepAlive) {
    HttpServer server(loopback(), echo);
    server.start();
    HttpClient client("127.0.0.1", server.port());
    for (int i = 0; i < 3; ++i) {
        auto r = client.post("/api/x", "{\"a\":1}", {{"Token", "dev"}, {"Authorization", "k"}});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "POST|/api/x|dev|k|{\"a\":1}");
        EXPECT_TRUE(r.keepAlive);
    }
}

TEST(HttpServer, RefusesOversizedAndUnreadableRequests) {
    HttpServer server(loopback(100), echo);
    server.start();
    {
        HttpClient client("127.0.0.1", server.port());
        // The limit is inclusive: with 100 allowed, 101 bytes are refused here and exactly 100
        // pass below.
        auto r = client.post("/api/x", std::string(101, 'x'));
        EXPECT_EQ(r.status, 413);
        EXPECT_FALSE(r.keepAlive);
    }
    {
        HttpClient client("127.0.0.1", server.port());
        EXPECT_EQ(client.post("/api/x", std::string(100, 'x')).status, 200);
    }
    {
        HttpClient client("127.0.0.1", server.port());
        auto r = client.raw("POST /api/x HTTP/1.1\r\nContent-Length: nope\r\n\r\n");
        EXPECT_EQ(r.status, 400);
    }
}

TEST(HttpServer, SecondListenerOnATakenPortFailsClearly) {
    HttpServer first(loopback(), echo);
    auto o = loopback();
    // The first server was never started; holding the bound port is enough to make the second
    // fail.
    o.port = first.port();
    try {
        HttpServer second(o, echo);
        FAIL() << "bound a taken port";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:"), std::string::npos)
            << e.what();
    }
}

TEST(HttpServer, StopFinishesTheRequestUnderWay) {
    std::promise<void> entered;
    std::atomic<bool> release{false};
    HttpServer server(loopback(), [&](const HttpRequest& r) {
        if (r.target == "/slow") {
            // A promise can be set only once, so this test may send "/slow" a single time.
            entered.set_value();
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return HttpResponse{200, "done"};
    });
    server.start();
    const auto port = server.port();
    HttpClient idle("127.0.0.1", port);
    ASSERT_EQ(idle.post("/fast", "").status, 200);  // an idle keep-alive connection stays open

    auto slow = std::async(std::launch::async, [port] {
        HttpClient c("127.0.0.1", port);
        return c.post("/slow", "");
    });
    entered.get_future().wait();
    // stop() gets its own thread because the handler is released only after stop() is called;
    // waiting here would block both.
    auto stopping = std::async(std::launch::async, [&] { server.stop(); });
    // Gives stop() time to begin while the handler is held, which the keepAlive check below
    // depends on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
    auto reply = slow.get();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "done");
    EXPECT_FALSE(reply.keepAlive);
    EXPECT_EQ(stopping.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_THROW(HttpClient("127.0.0.1", port).post("/fast", ""), HttpClientError);
}
