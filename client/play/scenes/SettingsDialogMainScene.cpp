// The settings dialog of "CasinoLobbyLevel" (SettingsDialogMainComponent) under the level
// screen's "SettingsDialog" layer: a shade over the screen, the window with a GENERAL and a
// SETTINGS tab, the close control in its upper-right corner, and the player's values.
#include "play/SettingsDialogMainComponent.hpp"
#include "play/TabGroup.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "play/scenes/SceneKit.hpp"
#include "rt/ui/Anchors.hpp"
#include "rt/ui/Canvas.hpp"

using namespace playscene;

namespace {

// Builds the settings dialog closed and links it to its component. row() makes the caption and
// value lines of the GENERAL tab and tab() makes the tab buttons, while buildSettingsDialogMain()
// sets up the window, the tab group and the two toggles. Clicks reach the component through the
// holder's id, and the tab group works with the two panels that lie on the same spot. The order
// matters in one place: the group's pictures must be set before the tabs are made from them.
const rt::Color kOn = rt::Color::rgba8(60, 170, 90);
const rt::Color kOff = rt::Color::rgba8(120, 60, 70);

// Returns the value text, which starts empty for the component to fill; the caption needs no link.
// The caption spans x -280 to -20 and the value -10 to 270, which leaves a gap of 10 between them.
rt::GameObject& row(rt::World& w, rt::GameObject& panel, float y, const char* caption, const char* name) {
  rt::GameObject& l = text(w, std::string(name) + "Label", &panel, {-150, y}, {260, 34}, caption, 20, kDim, true);
  l.getComponent<rt::Text>()->setAlignment(rt::TextAlign::MiddleLeft);
  rt::GameObject& v = text(w, name, &panel, {130, y}, {280, 34}, "", 22, kText, true);
  v.getComponent<rt::Text>()->setAlignment(rt::TextAlign::MiddleLeft);
  v.getComponent<rt::Text>()->setBestFit(12);
  return v;
}

// The idle picture is copied into the tab's image, so group.tabIdle must be set before this is
// called; changing it later does not reach a tab already built.
rt::GameObject& tab(rt::World& w, rt::GameObject& holder, const char* name, float x, const char* caption,
                    TabGroup& group) {
  rt::GameObject& o = image(w, name, &holder, {x, 0}, {200, 48}, group.tabIdle, true);
  auto& t = o.addComponent<TabButton>();
  t.tabGroup = group.gameObject();
  text(w, std::string(name) + "Caption", &o, {0, 0}, {200, 48}, caption, 20, kText, true);
  return o;
}

}  // namespace

// The dialog is closed in two ways: the holder has scale 0 and the window root inside it is
// inactive. Opening it has to undo both. The holder stays active and carries the component that
// does the work.
SettingsDialogMainComponent& buildSettingsDialogMain(rt::GameObject& layer) {
  rt::World& w = layer.world();
  rt::GameObject& holder = w.createObject("SettingsDialogMain", &layer);
  holder.setLocalScale({0, 0, 1});
  holder.addComponent<rt::Canvas>("UI", 45);  // above the top bar and its tooltips
  auto& dialog = holder.addComponent<SettingsDialogMainComponent>();

  rt::GameObject& windowRoot = w.createObject("SettingsDialogWindow", &holder);
  image(w, "SettingsShade", &windowRoot, {0, 0}, {1280, 720}, rt::Sprite::rect("Shade", rt::Color::rgba8(0, 0, 0, 150)),
        true);
  rt::GameObject& panel = image(w, "SettingsPanel", &windowRoot, {0, -10}, {660, 460},
                                rt::Sprite::panel("SettingsPanel", kPanel, "SETTINGS"), true);

  rt::GameObject& close = button(w, "SettingsExitButton", &panel, {0, 0}, {52, 52}, "X", rt::Color::rgba8(150, 50, 60),
                                 true, 24);
  close.addComponent<rt::Anchors>().pinTo({1, 1}, {52, 52}, {-38, -38});
  // Shared by the close button and both toggles. Each listener looks the dialog up again on a
  // click and does nothing if it is gone.
  const rt::ObjectId dialogId = holder.id();
  onClick(close, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<SettingsDialogMainComponent>()->hideSettingsDialog();
  });

  // ---- tabs and their panels ----
  rt::GameObject& groupObject = w.createObject("SettingsTabGroup", &panel);
  auto& group = groupObject.addComponent<TabGroup>();
  group.tabIdle = art::stylePicture("tab-idle", rt::Sprite::panel("TabIdle", kButton));
  group.tabHover = art::stylePicture("tab-hover", rt::Sprite::panel("TabHover", rt::Color::rgba8(100, 80, 160)));
  group.tabActive = art::stylePicture("tab-active", rt::Sprite::panel("TabActive", rt::Color::rgba8(170, 120, 30)));
  rt::GameObject& tabs = w.createObject("SettingsTabs", &panel);
  tabs.setLocalPosition({0, 140, 0});
  // Tabs 200 wide centred at -105 and 105 leave a gap of 10 between them.
  rt::GameObject& generalTab = tab(w, tabs, "GeneralTab", -105, "GENERAL", group);
  rt::GameObject& settingsTab = tab(w, tabs, "SettingsTab", 105, "SETTINGS", group);

  rt::GameObject& generalPanel = w.createObject("GeneralPanel", &panel);
  generalPanel.setLocalPosition({0, -40, 0});
  dialog.userId = row(w, generalPanel, 90, "PLAYER ID", "SettingsUserId");
  dialog.versionId = row(w, generalPanel, 40, "VERSION", "SettingsVersionId");
  dialog.totalCoins = row(w, generalPanel, -10, "COINS", "SettingsTotalCoins");
  dialog.LeaderboardPosition = row(w, generalPanel, -60, "GLOBAL RANK", "SettingsLeaderboardPosition");

  rt::GameObject& settingsPanel = w.createObject("SettingsValuesPanel", &panel);
  // The same position as the general panel, so the two would cover each other if both were active;
  // one is to be shown at a time.
  settingsPanel.setLocalPosition({0, -40, 0});
  dialog.toggleOn = art::stylePicture("toggle-on", rt::Sprite::tile("ToggleOn", kOn, "ON"));
  dialog.toggleOff = art::stylePicture("toggle-off", rt::Sprite::tile("ToggleOff", kOff, "OFF"));
  // The level-up toggle takes the same pair of pictures as the sound toggle, so these lines must
  // follow the two above.
  dialog.toggleOnLevelUp = dialog.toggleOn;
  dialog.toggleOffLevelUp = dialog.toggleOff;
  text(w, "SoundLabel", &settingsPanel, {-120, 70}, {280, 40}, "SOUND", 22, kText, true);
  // Built from image() and a bare Button because button() would add a caption, while here the
  // state is told by the picture. The off picture is just the starting look, not the player's
  // stored value.
  rt::GameObject& audio = image(w, "ToggleAudio", &settingsPanel, {130, 70}, {110, 50}, dialog.toggleOff, true);
  audio.addComponent<rt::Button>();
  text(w, "LevelUpLabel", &settingsPanel, {-120, -10}, {280, 40}, "LEVEL-UP DIALOG", 22, kText, true);
  rt::GameObject& levelUp = image(w, "ToggleLevelUp", &settingsPanel, {130, -10}, {110, 50}, dialog.toggleOff, true);
  levelUp.addComponent<rt::Button>();
  onClick(audio, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<SettingsDialogMainComponent>()->OnToggleAudioValueChanged();
  });
  onClick(levelUp, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<SettingsDialogMainComponent>()->OnToggleLevelUpValueChanged();
  });

  // The panels stand in the same order as their tabs, general first. Keep the two orders in step
  // when a tab is added.
  group.objectsToSwap = {SceneRef<>(generalPanel), SceneRef<>(settingsPanel)};
  // The preselected tab is SETTINGS, although GENERAL stands first in the row.
  group.selectedTab = settingsTab;
  dialog.settignsDialog = windowRoot;
  dialog.toggleButtonAudio = audio;
  dialog.toggleButtonLevelUp = levelUp;
  dialog.general = generalTab;
  dialog.settings = settingsTab;
  dialog.group = groupObject;
  // Just the inner window is switched off; the holder with the component stays active so that it
  // can still be asked to open.
  windowRoot.setActive(false);
  return dialog;
}
