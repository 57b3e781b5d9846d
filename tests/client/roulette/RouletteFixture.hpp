// The roulette screen on a headless client: "CasinoRoulette" and the real level screen beside it,
// on the 60 Hz frame clock, with a scripted socket peer in place of the server's table. The peer
// outlives the screen (the screen owns only a forwarder to it), so tests can check what happened
// to the connection after the screen has gone.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "../flow/ClientHarness.hpp"
#include "platform/ScriptedWebSocket.hpp"
#include "play/CasinoLevelMain.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "roulette/CasinoRouletteMain.hpp"
#include "roulette/RouletteData.hpp"
#include "roulette/RouletteServices.hpp"
#include "roulette/RouletteTableChipComponent.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/SceneManager.hpp"
#include "rt/render/Camera.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"

namespace roulettetest {

using nlohmann::json;

// Hands every call to a peer the test owns.
class ForwardingSocket final : public platform::WebSocket {
 public:
  explicit ForwardingSocket(platform::ScriptedWebSocket& peer) : peer_(peer) {}
  ~ForwardingSocket() override {
    peer_.onOpen = nullptr;
    peer_.onMessage = nullptr;
    peer_.onError = nullptr;
    peer_.onClose = nullptr;
  }
  void setHeader(std::string name, std::string value) override { peer_.setHeader(std::move(name), std::move(value)); }
  void connect(std::string url) override { peer_.connect(std::move(url)); }
  void sendText(std::string text, SendCallback done) override { peer_.sendText(std::move(text), std::move(done)); }
  void sendBinary(std::string bytes, SendCallback done) override {
    peer_.sendBinary(std::move(bytes), std::move(done));
  }
  void close() override { peer_.close(); }
  std::size_t pump() override {
    peer_.onOpen = onOpen;
    peer_.onMessage = onMessage;
    peer_.onError = onError;
    peer_.onClose = onClose;
    return peer_.pump();
  }
  std::size_t queuedEvents() const override { return peer_.queuedEvents(); }
  State state() const override { return peer_.state(); }
  bool waitClosed(std::chrono::milliseconds t) const override { return peer_.waitClosed(t); }

 private:
  platform::ScriptedWebSocket& peer_;
};

inline json user(int id, std::int64_t bet, std::int64_t win, const std::string& rank = "12",
                 const std::string& rankGlobal = "345") {
  return {{"UserId", id}, {"UserName", "p" + std::to_string(id)}, {"Level", 3}, {"Rank", rank},
          {"RankGlobal", rankGlobal}, {"BetAmount", bet}, {"BetWin", win}};
}

// A round broadcast of the given phase; more keys through `extra`.
inline std::string round(int roundType, float interval, json extra = json::object()) {
  json m = {{"RoundType", roundType}, {"TimeInterval", interval}, {"CallbackType", 0}, {"MessageType", 0},
            {"ActiveUsers", 4}};
  for (auto& [k, v] : extra.items()) m[k] = v;
  return m.dump();
}

class RouletteScreen : public ::testing::Test {
 protected:
  RouletteScreen() {
    RouletteServices::makeSocket = [this] { return std::make_unique<ForwardingSocket>(peer); };
    RouletteServices::upgradeHeaders = [] {
      return RouletteServices::Headers{{"Token", "device-1"}, {"Authorization", "ORVkey abc"}};
    };
    registerRouletteScenes(client.engine.scenes());
    registerPlayScenes(client.engine.scenes());
    client.engine.scenes().registerScene("CasinoLobby", [](rt::Scene& s) { s.createObject("LobbyStandIn"); });
    UserPrefs::UserId.set(77);
    UserPrefs::Money.set("100000");
    UserPrefs::Rank.set("");
    UserPrefs::Bet.set(100);
  }
  ~RouletteScreen() override {
    RouletteServices::reset();
    RouletteData::reset();
  }

  // Opens the screen; the peer accepts the connection.
  void open() {
    ASSERT_NE(client.engine.scenes().loadSceneNow(kRouletteSceneName), nullptr);
    client.frames(3);  // the level screen loads beside it
    ASSERT_EQ(peer.state(), platform::WebSocket::State::Connecting);
    peer.accept();
    client.frames(1);
  }
  void push(const std::string& text) {
    peer.pushText(text);
    client.frames(1);
  }

  CasinoRouletteMain& main() { return *client.world().findObjectOfType<CasinoRouletteMain>(); }
  // By name anywhere, or "<name>/<child path>" below the object of that name.
  rt::GameObject& object(std::string_view name) {
    const auto slash = name.find('/');
    rt::GameObject* o = client.world().findIncludingInactive(name.substr(0, slash));
    if (o != nullptr && slash != std::string_view::npos) o = o->findChild(name.substr(slash + 1));
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string text(std::string_view name) {
    auto* t = object(name).getComponent<rt::Text>();
    return t != nullptr ? t->text() : "<no text>";
  }
  RouletteTableChipComponent& spot(std::string_view name) {
    return *object(name).getComponent<RouletteTableChipComponent>();
  }
  // A tap on a spot as the player makes it: a press at its place on the screen.
  void tap(std::string_view name) {
    const rt::Vec3 p = object(name).position();
    client.engine.input().feedClick(rt::Camera::worldToScreen(rt::Camera::mainView(client.world()), p.xy()));
    client.frames(1);
  }
  bool interactable(std::string_view button) { return object(button).getComponent<rt::Button>()->interactable(); }
  std::vector<std::string> rowTexts(std::string_view parent, std::string_view child) {
    std::vector<std::string> out;
    for (rt::GameObject* row : object(parent).children()) {
      if (row->isDestroyed()) continue;
      rt::GameObject* c = child.empty() ? row : row->findChild(child);
      auto* t = c != nullptr ? c->getComponent<rt::Text>() : nullptr;
      out.push_back(t != nullptr ? t->text() : "<none>");
    }
    return out;
  }
  std::string balanceShown() { return text("MoneyText"); }

  platform::ScriptedWebSocket peer;  // outlives the screen
  testkit::ClientHarness client;
};

}  // namespace roulettetest
