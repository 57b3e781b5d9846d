// The lobby's settings dialog (SettingsDialogComponent): a shade, a window with SETTINGS and
// ABOUT tabs and a close control, on its own canvas above the level screen's top bar.
#include "flow/SceneKit.hpp"
#include "lobby/SettingsDialogComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "rt/ui/Anchors.hpp"
#include "rt/ui/Canvas.hpp"

using namespace scenekit;

// Builds the dialog in its closed state and returns the holder, whose id the caller uses to find
// the component. The holder carries the component and stays active; the window below it is what
// gets switched off.
rt::GameObject& buildLobbySettingsDialog(rt::GameObject& canvas) {
  rt::World& w = canvas.world();
  rt::GameObject& holder = w.createObject("SettingsDialogLobby", &canvas);
  // Scale 0 in x and y keeps the closed dialog invisible even though the holder is active.
  holder.setLocalScale({0, 0, 1});
  holder.addComponent<rt::Canvas>("UI", 50);
  auto& dialog = holder.addComponent<SettingsDialogComponent>();

  // Shade and window element share this root, so one switch shows or hides both. The element is a
  // separate child, which lets it be scaled without the shade.
  rt::GameObject& root = w.createObject("SettingsDialogLobbyWindow", &holder);
  image(w, "LobbySettingsShade", &root, {0, 0}, {1280, 720}, rt::Sprite::rect("Shade", rt::Color::rgba8(0, 0, 0, 150)));
  rt::GameObject& element = image(w, "LobbySettingsElement", &root, {0, -20}, {640, 440},
                                  rt::Sprite::panel("LobbySettingsElement", kPanel, "SETTINGS"));
  const rt::ObjectId id = holder.id();
  // Wraps a dialog action as a click handler. The id is resolved on each click, and the action is
  // skipped when the holder no longer exists. fn is copied into the handler, since the temporaries
  // passed in below are gone by the time of a click.
  auto call = [&w, id](auto fn) {
    return [&w, id, fn] {
      if (rt::GameObject* o = w.get(id)) fn(*o->getComponent<SettingsDialogComponent>());
    };
  };
  rt::GameObject& close = button(w, "LobbySettingsExitButton", &element, {0, 0}, {52, 52}, "X",
                                 rt::Color::rgba8(150, 50, 60), 24.0f);
  // The button is tied to the element's upper right corner, so the {0, 0} given at its creation is
  // not its final place. Its centre lies 38 in from both edges; with half its size being 26, a
  // margin of 12 remains.
  close.addComponent<rt::Anchors>().pinTo({1, 1}, {52, 52}, {-38, -38});
  close.getComponent<rt::Button>()->onClick.connect(call([](SettingsDialogComponent& d) { d.hideSettingsDialog(); })).release();

  rt::GameObject& settingsButton = button(w, "LobbySettingsTabButton", &element, {-105, 140}, {200, 48}, "SETTINGS",
                                          rt::Color::rgba8(70, 50, 120), 20.0f);
  rt::GameObject& aboutButton = button(w, "LobbyAboutTabButton", &element, {105, 140}, {200, 48}, "ABOUT",
                                       rt::Color::rgba8(70, 50, 120), 20.0f);
  // The tab is chosen by a text key, so this string and the one for the about tab must match what
  // onTabButtonClick compares against.
  settingsButton.getComponent<rt::Button>()
      ->onClick.connect(call([](SettingsDialogComponent& d) { d.onTabButtonClick("settingsTab"); }))
      .release();
  aboutButton.getComponent<rt::Button>()
      ->onClick.connect(call([](SettingsDialogComponent& d) { d.onTabButtonClick("aboutUsTab"); }))
      .release();

  rt::GameObject& settingsTab = w.createObject("LobbySettingsTab", &element);
  settingsTab.setLocalPosition({0, -40, 0});
  // Makes one caption and value pair at height y and returns the value label, which starts empty
  // for the dialog to fill. The caption object's name is the value's name plus "Caption".
  auto row = [&](float y, const char* caption, const char* name) -> rt::GameObject& {
    label(w, std::string(name) + "Caption", &settingsTab, {-130, y}, {240, 34}, caption, 20.0f, kGold, true)
        .getComponent<rt::Text>()
        ->setAlignment(rt::TextAlign::MiddleLeft);
    rt::GameObject& v = label(w, name, &settingsTab, {140, y}, {260, 34}, "", 22.0f, kText, true);
    v.getComponent<rt::Text>()->setAlignment(rt::TextAlign::MiddleLeft);
    return v;
  };
  rt::GameObject& userId = row(90, "PLAYER ID", "LobbySettingsUserId");
  rt::GameObject& versionId = row(40, "VERSION", "LobbySettingsVersionId");
  label(w, "LobbySoundCaption", &settingsTab, {-130, -30}, {240, 40}, "SOUND", 20.0f, kGold, true)
      .getComponent<rt::Text>()
      ->setAlignment(rt::TextAlign::MiddleLeft);
  // The toggle pictures must be set before the audio image is made, because that image takes
  // toggleOff as its first sprite.
  dialog.toggleOn = art::stylePicture("toggle-on", rt::Sprite::tile("ToggleOn", rt::Color::rgba8(60, 170, 90), "ON"));
  dialog.toggleOff = art::stylePicture("toggle-off", rt::Sprite::tile("ToggleOff", rt::Color::rgba8(120, 60, 70), "OFF"));
  rt::GameObject& audio = image(w, "LobbyToggleAudio", &settingsTab, {170, -30}, {110, 50}, dialog.toggleOff);
  audio.addComponent<rt::Button>();
  audio.getComponent<rt::Button>()->onClick.connect(call([](SettingsDialogComponent& d) { d.OnToggleAudioValueChanged(); })).release();

  // Both tabs sit at the same place in the element, so only one may be active at a time.
  rt::GameObject& about = w.createObject("LobbyAboutTab", &element);
  about.setLocalPosition({0, -40, 0});
  rt::GameObject& aboutText = label(w, "LobbyAboutText", &about, {0, 0}, {560, 220},
                                    "Orvanta Casino Slots is a free-to-play social casino: eighteen slot games and a "
                                    "multiplayer roulette table, played for virtual coins only. Coins cannot be bought "
                                    "back, cashed out or exchanged for anything of value.",
                                    22.0f);
  aboutText.getComponent<rt::Text>()->setBestFit(12.0f);

  dialog.settignsDialog = root.id();
  dialog.settingsDialogElement = element.id();
  dialog.settingsTab = settingsTab.id();
  dialog.aboutUsTab = about.id();
  dialog.userId = userId.id();
  dialog.versionId = versionId.id();
  dialog.toggleButtonAudio = audio.id();
  // The resting state is an element at scale 0, the about tab off and the root off. Of the two
  // tabs only the settings tab is left active, so it is the one ready to show first.
  element.setLocalScale({0, 0, 0});
  about.setActive(false);
  root.setActive(false);
  return holder;
}
