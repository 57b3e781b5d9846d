// Entering the roulette table from the lobby's roulette tile, through the scene loader, and
// going back to the lobby with the level screen's back button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../flow/ClientHarness.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "platform/ScriptedWebSocket.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "roulette/CasinoRouletteMain.hpp"
#include "roulette/RouletteServices.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/SceneManager.hpp"

namespace {

using nlohmann::json;

// Both scenes of the table are reached by way of the lobby, so this covers the tile, the loader,
// the socket factory and the back button in one pass.
TEST(RouletteFromTheLobby, TheRouletteTileOpensThePlayableTableAndBackLeavesIt) {
  platform::ScriptedWebSocket* socket = nullptr;
  int sockets = 0;
  // The screen owns the socket, so the raw pointer is good only while the table is open. After the
  // return to the lobby only the counter is read.
  RouletteServices::makeSocket = [&] {
    auto s = std::make_unique<platform::ScriptedWebSocket>();
    socket = s.get();
    ++sockets;
    return s;
  };
  {
    // The inner block destroys the client before the factory is reset, and the reset comes before
    // the two locals that the factory captures by reference go out of scope.
    testkit::ClientHarness client;
    registerFlowScenes(client.engine.scenes());
    registerLobbyScenes(client.engine.scenes());
    registerPlayScenes(client.engine.scenes());
    registerRouletteScenes(client.engine.scenes());
    UserPrefs::Level.set(5);
    UserPrefs::UserId.set(77);
    ProgressSceneLoaderComponent::ensure(client.world());
    ASSERT_NE(client.engine.scenes().loadSceneNow(lobby::kLobbyScene), nullptr);
    client.frames(1);
    const json game = {{"id", "23"}, {"name", "Roulette"}, {"level", "1"}, {"is_new", "0"}, {"comming_soon", "0"},
                       {"comming_soon_negate", "0"}, {"comming_soon_b", "0"}, {"experience", "0"},
                       {"game_lines", ""}, {"free_spins", ""}, {"types", "MULTIPLAYER"}};
    client.http.reply("slots/available", 200, json{{"status", "200"}, {"data", {{"slots", {game}}}}}.dump());
    ASSERT_TRUE(client.until([&] { return client.world().findObjectOfType<CasinoLobbyMain>()->slotsPlaced(); }, 10));
    client.frames(1);
    rt::GameObject* tile = client.world().find("Roulette 0");
    ASSERT_NE(tile, nullptr);
    // Calls the click handler directly, so the tile's place on the screen plays no part.
    tile->getComponent<SlotsPanelSingleComponent>()->OnPointerClick();
    ASSERT_TRUE(client.until([&] { return client.sceneLoaded(kRouletteSceneName); }, 120));
    // The level screen loads beside the table and has its own wait, since the table's scene can be
    // there first.
    ASSERT_TRUE(client.until([&] { return client.sceneLoaded("CasinoLobbyLevel"); }, 10));
    EXPECT_FALSE(client.sceneLoaded(lobby::kLobbyScene));
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->url(), CasinoRouletteMain::socketUrl());
    // The streamed front() is evaluated only when the check fails, so an empty list is not read.
    EXPECT_TRUE(client.errors.empty()) << client.errors.front();
    socket->accept();
    socket->pushText(R"({"RoundType":1,"TimeInterval":20,"ActiveUsers":2})");
    client.frames(2);
    EXPECT_EQ(client.world().findObjectOfType<CasinoRouletteMain>()->phaseLabel(), "Place Bets");

    // The loader's layer has to be gone before the back button is pressed.
    ASSERT_TRUE(client.until([&] { return !ProgressSceneLoaderComponent::find(client.world())->layerShown(); }, 120));
    ASSERT_TRUE(client.click("BackButton"));
    ASSERT_TRUE(client.until([&] { return client.sceneLoaded(lobby::kLobbyScene); }, 120));
    EXPECT_FALSE(client.sceneLoaded(kRouletteSceneName));
    // The whole trip, including the way back, asks the factory for one connection only.
    EXPECT_EQ(sockets, 1);
  }
  RouletteServices::reset();
}

}  // namespace
