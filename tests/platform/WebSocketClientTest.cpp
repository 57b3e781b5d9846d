// Beast is used here for the test's own echo server; keep it to this one file.
#include <utility>

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.hpp"
#include "platform/WebSocketClient.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using platform::WebSocketClient;
using platform::WebSocketMessage;

// Echoes every frame with its kind. Text commands: "burst:N" answers N frames "m0".."m<N-1>" at
// once, "close-me" makes the server close with code 4000 "bye", "drop" cuts the TCP connection.
class EchoServer {
 public:
  EchoServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    // Started in the body, when every member the thread uses exists, including those declared
    // after thread_.
    thread_ = std::thread([this] { acceptLoop(); });
  }
  ~EchoServer() {
    stop_ = true;
    // The accept thread goes first, because only it adds to sessions_. A session ends with its
    // connection, so clients must be gone before the server, which declaring the server first
    // ensures.
    thread_.join();
    for (auto& t : sessions_) t.join();
  }
  std::string url(std::string_view path = "/ws/roulette") const {
    return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + std::string(path);
  }
  bool sawClientClose() const { return clientClosed_; }

 private:
  void acceptLoop() {
    // A blocking accept would not notice stop_; this one returns would_block and the loop tries
    // again after 2 ms.
    acceptor_.non_blocking(true);
    while (!stop_) {
      beast::error_code ec;
      tcp::socket socket(io_);
      acceptor_.accept(socket, ec);
      if (ec == asio::error::would_block) {
        std::this_thread::sleep_for(2ms);
        continue;
      }
      if (ec) return;
      // The session reads and writes synchronously, so its socket goes back to blocking.
      socket.non_blocking(false);
      sessions_.emplace_back([this, s = std::move(socket)]() mutable { session(std::move(s)); });
    }
  }
  void session(tcp::socket socket) {
    beast::error_code ec;
    websocket::stream<tcp::socket> ws(std::move(socket));
    ws.accept(ec);
    if (ec) return;
    beast::flat_buffer buffer;
    for (;;) {
      ws.read(buffer, ec);
      // Only a proper close handshake gives this error; a cut connection takes the plain exit
      // below and leaves the flag unset.
      if (ec == websocket::error::closed) {
        clientClosed_ = true;
        return;
      }
      if (ec) return;
      std::string text = beast::buffers_to_string(buffer.data());
      // read() appends to the buffer, so without this the next text would begin with the previous
      // one.
      buffer.consume(buffer.size());
      bool binary = ws.got_binary();
      if (!binary && text.rfind("burst:", 0) == 0) {
        int n = std::stoi(text.substr(6));
        ws.text(true);
        for (int i = 0; i < n; ++i) ws.write(asio::buffer("m" + std::to_string(i)), ec);
      } else if (!binary && text == "close-me") {
        websocket::close_reason why(static_cast<std::uint16_t>(4000));
        why.reason = "bye";
        ws.close(why, ec);
        while (!ec) ws.read(buffer, ec);  // drain until the close answer
        return;
      } else if (!binary && text == "drop") {
        // Closes the socket below the WebSocket layer, so the client gets no close frame.
        ws.next_layer().close(ec);
        return;
      } else {
        ws.binary(binary);
        ws.write(asio::buffer(text), ec);
      }
      if (ec) return;
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> clientClosed_{false};
  std::thread thread_;
  std::vector<std::thread> sessions_;
};

// Records every event the client hands out, in order, as text.
struct Recorder {
  std::vector<std::string> events;
  std::vector<WebSocketMessage> messages;
  // The handlers keep a pointer to this recorder, so it must stay in place as long as the client
  // is pumped. They run inside pump(), on the test's own thread, so the vectors need no lock.
  void attach(WebSocketClient& ws) {
    ws.onOpen = [this] { events.push_back("open"); };
    ws.onMessage = [this](const WebSocketMessage& m) {
      messages.push_back(m);
      events.push_back((m.binary ? "bin:" : "text:") + m.data);
    };
    ws.onError = [this](const std::string&) { events.push_back("error"); };
    ws.onClose = [this](int code, const std::string& reason) {
      events.push_back("close:" + std::to_string(code) + ":" + reason);
    };
  }
  bool has(std::string_view e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// Gives up after 5 s so that a lost event fails the test and does not hang it. The condition is
// checked before pumping, so events may still be queued on return; tests that compare events pump
// once more first.
template <typename Pred>
bool pumpUntil(WebSocketClient& ws, Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ws.pump();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(WebSocketClient, QueuesEventsUntilPumpAndEchoesTextAndBinary) {
  EchoServer server;
  WebSocketClient ws;
  Recorder rec;
  rec.attach(ws);
  ws.connect(server.url());
  ASSERT_TRUE(pumpUntil(ws, [&] { return ws.isOpen(); }));
  ws.pump();
  ASSERT_EQ(rec.events, std::vector<std::string>{"open"});

  std::vector<std::string> sendResults;
  // The length is given because the text starts with a zero byte: 3 raw bytes and 12 of JSON make
  // 15.
  const std::string binary("\x00\x01\xff{\"UserId\":4}", 15);
  ws.sendBinary(binary, [&](bool ok, const std::string&) { sendResults.push_back(ok ? "ok" : "fail"); });
  // Sent without a completion handler, so this send adds no completion to the count awaited below.
  ws.sendText("burst:5");
  // Everything that arrives between two pumps waits, then comes in one pump, in order.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ws.queuedEvents() < 7 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  // Seven events are waiting, yet the handlers have seen only "open": nothing is handed out
  // without pump().
  EXPECT_EQ(rec.events.size(), 1u);
  EXPECT_TRUE(sendResults.empty());
  EXPECT_EQ(ws.pump(), 7u);  // the send completion, the echo and five burst messages
  EXPECT_EQ(sendResults, std::vector<std::string>{"ok"});
  ASSERT_EQ(rec.messages.size(), 6u);
  EXPECT_TRUE(rec.messages[0].binary);
  EXPECT_EQ(rec.messages[0].data, binary);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(rec.messages[1 + i].binary);
    EXPECT_EQ(rec.messages[1 + i].data, "m" + std::to_string(i));
  }

  ws.close();
  EXPECT_TRUE(ws.waitClosed(2s));
  ws.pump();
  EXPECT_EQ(rec.events.back(), "close:1000:");
  EXPECT_FALSE(rec.has("error"));
  // Starts as true, so only the callback can end the wait: a send after the close must report
  // failure.
  bool lateOk = true;
  ws.sendText("late", [&](bool ok, const std::string&) { lateOk = ok; });
  ASSERT_TRUE(pumpUntil(ws, [&] { return !lateOk; }));
}

TEST(WebSocketClient, ReportsServerCloseAndLostConnections) {
  EchoServer server;
  // 1006 is the code for a connection that ended without a close frame, so only the dropped case
  // also reports an error.
  struct Case {
    const char* command;
    const char* lastEvent;
    bool error;
  } cases[] = {{"close-me", "close:4000:bye", false}, {"drop", "close:1006:", true}};
  for (const auto& c : cases) {
    WebSocketClient ws;
    Recorder rec;
    rec.attach(ws);
    ws.connect(server.url());
    ASSERT_TRUE(pumpUntil(ws, [&] { return ws.isOpen(); }));
    ws.sendText(c.command);
    ASSERT_TRUE(pumpUntil(ws, [&] { return ws.state() == WebSocketClient::State::Closed; })) << c.command;
    // The state can turn to Closed before the last events are handed out.
    ws.pump();
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back(), c.lastEvent) << c.command;
    EXPECT_EQ(rec.has("error"), c.error) << c.command;
    // Exactly one close event may come, even after an error.
    EXPECT_EQ(std::count_if(rec.events.begin(), rec.events.end(),
                            [](const std::string& e) { return e.rfind("close:", 0) == 0; }),
              1);
  }
}

TEST(WebSocketClient, FailedConnectionsEndWithErrorThenClose) {
  // A port without a listener, a scheme that is not ws and a missing host. All three are reported
  // through events, and none through an exception from connect().
  for (std::string url : {"ws://127.0.0.1:" + std::to_string(platform::test::unusedPort()) + "/ws/roulette",
                          std::string("http://127.0.0.1/ws"), std::string("ws://:80/x")}) {
    WebSocketClient ws;
    Recorder rec;
    rec.attach(ws);
    ws.connect(url);
    ASSERT_TRUE(ws.waitClosed(5s)) << url;
    ws.pump();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"error", "close:1006:"})) << url;
  }
}

TEST(WebSocketClient, CloseWhileConnectingAndDestructionWhileOpenAreClean) {
  EchoServer server;
  {
    WebSocketClient ws;
    Recorder rec;
    rec.attach(ws);
    ws.connect(server.url());
    // Called while the handshake may still be under way; the client must then give up without an
    // open or an error, but still report a close.
    ws.close();
    ASSERT_TRUE(ws.waitClosed(2s));
    ws.pump();
    EXPECT_FALSE(rec.has("open"));
    EXPECT_FALSE(rec.has("error"));
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().rfind("close:", 0), 0u);
  }
  {
    WebSocketClient ws;
    bool handlerRan = false;
    ws.onClose = [&](int, const std::string&) { handlerRan = true; };
    ws.connect(server.url());
    ASSERT_TRUE(pumpUntil(ws, [&] { return ws.isOpen(); }));
  }  // the destructor closes the connection properly and calls no handler
  // The server handles the close frame on its own thread, so the flag may be set a little later
  // than the destructor returns.
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!server.sawClientClose() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(server.sawClientClose());
}

}  // namespace
