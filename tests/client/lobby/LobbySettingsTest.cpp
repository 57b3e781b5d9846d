// The lobby's settings dialog: the fresh-install default, its announcements, the tabs and the
// sound switch, closing and destruction.
#include <gtest/gtest.h>

#include "../flow/ClientHarness.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "lobby/SettingsDialogComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/UI.hpp"

namespace {

using CanvasT = CanvasType::Type;
using CanvasS = CanvasType::State;
using CT = ComponentType;

TEST(LobbySettings, OpensOnTheSettingsTabWritesTheSoundSwitchAndAnnouncesOpenCloseAndDestruction) {
  testkit::ClientHarness client;
  registerLobbyScenes(client.engine.scenes());
  // The scene holds nothing but the dialog, so the announcements recorded later come from it and
  // not from other lobby parts.
  client.engine.scenes().registerScene("Holder", [](rt::Scene& s) {
    buildLobbySettingsDialog(s.createObject("CanvasLobby"));
  });
  UserPrefs::UserId.set(77);
  // The default is proved only if nothing is stored yet; a value left in the preferences would
  // make the check for 1 below meaningless.
  ASSERT_FALSE(UserPrefs::AudioSettings.exists());
  ASSERT_NE(client.engine.scenes().loadSceneNow("Holder"), nullptr);
  client.frames(1);
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 1);

  std::vector<std::pair<CanvasT, CanvasS>> canvas;
  std::vector<std::pair<std::vector<CT::Type>, CT::State>> components;
  // Connected after the scene has loaded, so that the first recorded entries belong to opening the
  // dialog. Both connections are kept to the end of the test.
  auto a = GlobalCallbacks::Global_InteractableCanvas.connect([&](CanvasT t, CanvasS s) { canvas.emplace_back(t, s); });
  auto b = GlobalCallbacks::Global_InteractableComponent.connect(
      [&](const std::vector<CT::Type>& t, CT::State s) { components.emplace_back(t, s); });
  auto* dialog = client.find("SettingsDialogLobby")->getComponent<SettingsDialogComponent>();
  // Looks the object up by name on each call, so it reads what is shown at that moment.
  auto text = [&](const char* name) { return client.find(name)->getComponent<rt::Text>()->text(); };
  auto picture = [&](const char* name) { return client.find(name)->getComponent<rt::Image>()->sprite().name; };

  dialog->showSettingsDialog();
  // Only the first component announcement is fixed here, while the canvas list must match as a
  // whole.
  EXPECT_EQ(components.front(), (std::pair<std::vector<CT::Type>, CT::State>{{CT::Type::Dialog_Settings_Exit},
                                                                             CT::State::Active}));
  EXPECT_EQ(canvas, (std::vector<std::pair<CanvasT, CanvasS>>{{CanvasT::Dialog_Settings, CanvasS::Active}}));
  EXPECT_TRUE(client.isActive("LobbySettingsTab"));
  EXPECT_FALSE(client.isActive("LobbyAboutTab"));
  EXPECT_EQ(text("LobbySettingsUserId"), "77");
  EXPECT_EQ(text("LobbySettingsVersionId"), "60");
  EXPECT_EQ(picture("LobbyToggleAudio"), "ToggleOn");
  client.frames(30);  // 0.5 s: both scale-ins have ended
  EXPECT_NEAR(client.find("SettingsDialogLobby")->localScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(client.find("LobbySettingsElement")->localScale().y, 1.0f, 1e-5f);

  // One click has to change both the stored value, from 1 to 0, and the picture.
  ASSERT_TRUE(client.click("LobbyToggleAudio"));
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 0);
  EXPECT_EQ(picture("LobbyToggleAudio"), "ToggleOff");
  ASSERT_TRUE(client.click("LobbyAboutTabButton"));
  EXPECT_FALSE(client.isActive("LobbySettingsTab"));
  EXPECT_TRUE(client.isActive("LobbyAboutTab"));
  ASSERT_TRUE(client.click("LobbySettingsTabButton"));
  EXPECT_TRUE(client.isActive("LobbySettingsTab"));
  // Leaving the tab and returning must not bring the switch back to its default picture.
  EXPECT_EQ(picture("LobbyToggleAudio"), "ToggleOff");

  // Emptied so that the checks below see only what closing announces.
  canvas.clear();
  components.clear();
  ASSERT_TRUE(client.click("LobbySettingsExitButton"));
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_FALSE(client.isActive("SettingsDialogLobbyWindow"));
  // No frame has run since the click, so closing sets the scale to zero at once and not through an
  // animation.
  EXPECT_EQ(client.find("SettingsDialogLobby")->localScale().x, 0.0f);
  EXPECT_EQ(components.front(), (std::pair<std::vector<CT::Type>, CT::State>{{CT::Type::All}, CT::State::Active}));
  EXPECT_EQ(canvas, (std::vector<std::pair<CanvasT, CanvasS>>{{CanvasT::Dialog_Settings, CanvasS::Disabled}}));

  canvas.clear();
  components.clear();
  // The dialog is already closed here, and destroying it must still release the whole canvas: the
  // announcement names Dialog_All, not Dialog_Settings.
  client.find("SettingsDialogLobby")->destroy();
  // One frame passes before the check, so the announcements may come from destroy() itself or from
  // the frame after it.
  client.frames(1);
  EXPECT_EQ(components, (std::vector<std::pair<std::vector<CT::Type>, CT::State>>{{{CT::Type::All}, CT::State::Active}}));
  EXPECT_EQ(canvas, (std::vector<std::pair<CanvasT, CanvasS>>{{CanvasT::Dialog_All, CanvasS::Active}}));
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 0);  // the player's choice stays
}

}  // namespace

#include "hubs/BonusCallbacks.hpp"
#include "lobby/UIDialogElementComponent.hpp"
#include "net/records/Responses.hpp"

namespace {

TEST(UIDialogElement, CollectHandsTheServersReplyToTheBonusHub) {
  testkit::ClientHarness client;
  UserPrefs::UserId.set(77);
  // The id stored here is the one the request body must carry at the end of the test.
  UserPrefs::BonusId.set(10);
  auto& element = client.world().createObject("BonusElement").addComponent<UIDialogElementComponent>();
  std::vector<std::string> heard;
  // Connected before the click so that the reply cannot be missed; the status is copied out of the
  // reference.
  auto c = BonusCallbacks::Bonus_OnCollectBonusResponse.connect(
      [&](const CollectBonusResponse& r) { heard.push_back(r.status); });
  // The answer is prepared before anything is sent, so the request finds it waiting.
  client.http.reply("slots/collectbonus", 200, R"({"status":"200","data":{"type":1,"bonusData":[]}})");
  element.onBonusExitClick();  // nothing to send
  EXPECT_TRUE(client.http.sentTo("slots/collectbonus").empty());
  element.onCollectClick();
  // The reply arrives over the following frames, and sixty of them are allowed for it.
  ASSERT_TRUE(client.until([&] { return !heard.empty(); }, 60));
  EXPECT_EQ(heard, std::vector<std::string>{"200"});
  // Exactly one request must have gone out, and asserting it first makes the index below valid.
  ASSERT_EQ(client.http.sentTo("slots/collectbonus").size(), 1u);
  // Searching for the fragment keeps the test independent of the other fields in the body and of
  // their order.
  EXPECT_NE(client.http.sentTo("slots/collectbonus")[0].body.find("\"bonus_id\":10"), std::string::npos);
}

}  // namespace
