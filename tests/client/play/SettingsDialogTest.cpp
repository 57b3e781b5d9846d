// The level screen's settings dialog on the real "SlotUI" + "CasinoLobbyLevel" screens: the
// fresh-install default, opening from the level screen's control, the values, the announcements,
// both switches, the tabs, closing and destruction; and the tab group rules on their own.
#include <tuple>

#include "PlayFixture.hpp"
#include "play/Methods.hpp"
#include "play/SettingsDialogMainComponent.hpp"
#include "play/TabGroup.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Image.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"

namespace playtest {
namespace {

using CanvasT = CanvasType::Type;
using CanvasS = CanvasType::State;
using CT = ComponentType;

// The handlers capture this, so a recorder has to stay where it was built. The connections are
// declared after the vectors they fill, so the vectors exist before a handler can run and are
// destroyed after the connections.
struct Announcements {
  std::vector<std::pair<CanvasT, CanvasS>> canvas;
  std::vector<std::pair<std::vector<CT::Type>, CT::State>> components;
  rt::Connection a = GlobalCallbacks::Global_InteractableCanvas.connect(
      [this](CanvasT t, CanvasS s) { canvas.emplace_back(t, s); });
  rt::Connection b = GlobalCallbacks::Global_InteractableComponent.connect(
      [this](const std::vector<CT::Type>& t, CT::State s) { components.emplace_back(t, s); });
  void clear() {
    canvas.clear();
    components.clear();
  }
};

class SettingsDialogMain : public PlayFixture {
 protected:
  SettingsDialogMainComponent& dialog() {
    return *object("SettingsDialogMain").getComponent<SettingsDialogMainComponent>();
  }
  std::string pictureOf(const char* name) { return object(name).getComponent<rt::Image>()->sprite().name; }
  // Looks at the parents as well as the object's own flag, so an active panel under an inactive
  // parent counts as hidden.
  bool shown(const char* name) { return object(name).activeInHierarchy(); }
};

TEST_F(SettingsDialogMain, AFreshInstallGetsSoundOnAndTheDialogWritesBothSwitches) {
  // The 1 expected after loading proves a default only if no value was stored beforehand.
  ASSERT_FALSE(UserPrefs::AudioSettings.exists());
  UserPrefs::UserId.set(4711);
  UserPrefs::Money.set("1234567");
  UserPrefs::Rank.set("Gold");
  UserPrefs::RankGlobal.set("Silver 12");
  loadScreens();
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 1);  // created when the dialog started
  // Only the sound switch gets a stored default; the level-up key stays absent until its first
  // press.
  EXPECT_FALSE(UserPrefs::LevelUpSettings.exists());
  EXPECT_FALSE(shown("SettingsDialogWindow"));

  // Connected after the screens have loaded, so the exact comparisons below see only what the
  // click itself announces.
  Announcements heard;
  click("SettingsButton");
  EXPECT_TRUE(dialog().isOpen());
  EXPECT_EQ(heard.canvas, (std::vector<std::pair<CanvasT, CanvasS>>{{CanvasT::Dialog_Settings, CanvasS::Active}}));
  // Stops the test before the indexed reads below if nothing was announced.
  ASSERT_EQ(heard.components.size(), 1u);
  EXPECT_EQ(heard.components[0].first, std::vector<CT::Type>{CT::Type::All});
  EXPECT_EQ(heard.components[0].second, CT::State::Active);
  // The level screen lets only its settings layer take input; the slot screen none.
  EXPECT_TRUE(level->SettingsDialog.get()->interactable());
  EXPECT_FALSE(level->MasterDialog.get()->interactable());
  EXPECT_FALSE(main->slotUIMainCanvas.get()->interactable());

  EXPECT_EQ(textOf("SettingsUserId"), "4711");
  EXPECT_EQ(textOf("SettingsVersionId"), "60");
  // The stored digits are grouped by thousands and joined to the rank with a dot: "1234567" and
  // "Gold" give "1,234,567.Gold". The global rank is shown as stored.
  EXPECT_EQ(textOf("SettingsTotalCoins"), "1,234,567.Gold");
  EXPECT_EQ(textOf("SettingsLeaderboardPosition"), "Silver 12");
  EXPECT_EQ(pictureOf("ToggleLevelUp"), "ToggleOff");  // the stored value: absent reads 0
  EXPECT_EQ(pictureOf("ToggleAudio"), "ToggleOn");
  // The control opens the settings tab.
  EXPECT_TRUE(shown("SettingsValuesPanel"));
  EXPECT_FALSE(shown("GeneralPanel"));
  // Opening gets 0.4 seconds to bring the scale to 1, hence the tolerance. Closing is checked
  // further down for a scale of exactly 0, with no such wait.
  seconds(0.4);
  EXPECT_NEAR(object("SettingsDialogMain").localScale().x, 1.0f, 1e-5f);

  // Stored value and picture are checked after every press, because they could drift apart. Sound
  // goes 1, 0, 1 and level-up goes 0, 1, 0, so both end where they began.
  click("ToggleAudio");
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 0);
  EXPECT_EQ(pictureOf("ToggleAudio"), "ToggleOff");
  click("ToggleAudio");
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 1);
  EXPECT_EQ(pictureOf("ToggleAudio"), "ToggleOn");
  click("ToggleLevelUp");  // absent reads 0: the first press turns it on
  EXPECT_EQ(UserPrefs::LevelUpSettings.get(), 1);
  EXPECT_EQ(pictureOf("ToggleLevelUp"), "ToggleOn");
  click("ToggleLevelUp");
  EXPECT_EQ(UserPrefs::LevelUpSettings.get(), 0);
  EXPECT_EQ(pictureOf("ToggleLevelUp"), "ToggleOff");

  heard.clear();
  click("SettingsExitButton");
  EXPECT_FALSE(dialog().isOpen());
  EXPECT_FALSE(shown("SettingsDialogWindow"));
  EXPECT_EQ(object("SettingsDialogMain").localScale().x, 0.0f);
  EXPECT_EQ(heard.canvas, (std::vector<std::pair<CanvasT, CanvasS>>{{CanvasT::Dialog_Settings, CanvasS::Disabled}}));
  ASSERT_EQ(heard.components.size(), 1u);
  // Closing sends the same component announcement as opening, All with Active. Only the canvas
  // announcement, Disabled instead of Active, tells the two apart.
  EXPECT_EQ(heard.components[0], (std::pair<std::vector<CT::Type>, CT::State>{{CT::Type::All}, CT::State::Active}));
  EXPECT_TRUE(level->MasterDialog.get()->interactable());
  EXPECT_TRUE(main->slotUIMainCanvas.get()->interactable());

  // A player who turned the sound off keeps it off: a later start does not write 1 again.
  UserPrefs::AudioSettings.set(0);
  // Called on the closed dialog: the general tab's entry has to open the window by itself, with
  // the other panel hidden.
  dialog().generalInfoClick();
  EXPECT_TRUE(shown("GeneralPanel"));
  EXPECT_FALSE(shown("SettingsValuesPanel"));
  // The last press left this picture on ToggleOn and the 0 was then written straight to the
  // preference. ToggleOff therefore shows that opening paints the switch from the stored value
  // again.
  EXPECT_EQ(pictureOf("ToggleAudio"), "ToggleOff");

  // Destruction announces like closing, so nothing stays blocked after a scene change.
  heard.clear();
  // The dialog is still open from generalInfoClick, so the Disabled announcement can come only
  // from the destruction. The frame that follows lets the destruction take effect; dialog() must
  // not be called after it.
  object("SettingsDialogMain").destroy();
  frames(1);
  EXPECT_EQ(heard.canvas, (std::vector<std::pair<CanvasT, CanvasS>>{{CanvasT::Dialog_Settings, CanvasS::Disabled}}));
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 0);
}

TEST_F(SettingsDialogMain, TheLevelUpSwitchStartsOnTheStoredValue) {
  UserPrefs::LevelUpSettings.set(1);
  UserPrefs::AudioSettings.set(0);
  loadScreens();
  // Checked before any tab is opened, so the picture has to be painted while the dialog starts,
  // not only when it is shown.
  EXPECT_EQ(pictureOf("ToggleLevelUp"), "ToggleOn");
  EXPECT_EQ(UserPrefs::AudioSettings.get(), 0);  // an existing choice is never overwritten
  dialog().settingsClick();
  EXPECT_EQ(pictureOf("ToggleAudio"), "ToggleOff");
}

TEST(Tabs, SelectionSwapsObjectsAndPanelsAndPaintsTheTabs) {
  rt::Engine engine;
  // Both pointers stay null until loadSceneNow runs the builder, which is why the load is asserted
  // before they are dereferenced.
  TabGroup* groupPtr = nullptr;
  PanelGroup* panelPtr = nullptr;
  std::vector<TabButton*> tabs;
  std::vector<rt::GameObject*> swap, panels;
  std::vector<std::string> events;
  // The handlers hold a reference to events. Declared after it, the connections are destroyed
  // before the log they write to.
  std::vector<rt::Connection> conns;
  // Built as a scene, so that everything wakes after the builder, as on a screen.
  engine.scenes().registerScene("Tabs", [&](rt::Scene& scene) {
    rt::World& w = scene.world();
    rt::GameObject& groupObject = scene.createObject("Group");
    auto& group = groupObject.addComponent<TabGroup>();
    groupPtr = &group;
    group.tabIdle = rt::Sprite::rect("idle", rt::Color::white());
    group.tabHover = rt::Sprite::rect("hover", rt::Color::white());
    group.tabActive = rt::Sprite::rect("active", rt::Color::white());
    rt::GameObject& row = scene.createObject("Row");
    for (int i = 0; i < 3; ++i) {
      rt::GameObject& o = w.createObject("Tab" + std::to_string(i), &row);
      o.addComponent<rt::Image>(rt::Sprite::rect("none", rt::Color::white()));
      auto& t = o.addComponent<TabButton>();
      t.tabGroup = groupObject;
      // The index is captured by value because i moves on; the log is captured by reference so
      // that all tabs append to one sequence. Selecting tab 2 logs "+2", leaving it logs "-2".
      conns.push_back(t.onTabSelected.connect([&events, i] { events.push_back("+" + std::to_string(i)); }));
      conns.push_back(t.onTabDeselect.connect([&events, i] { events.push_back("-" + std::to_string(i)); }));
      tabs.push_back(&t);
    }
    // Only this tab has an active picture of its own, which must win over the group's "active"
    // once the tab is selected.
    tabs[2]->tabActive = rt::Sprite::rect("own-active", rt::Color::white());
    rt::GameObject& panelsObject = scene.createObject("Panels");
    panelPtr = &panelsObject.addComponent<PanelGroup>();
    // Swap objects and panels are added in the same order as the tabs, since the tab's position
    // picks its partners: tab 2 goes with Swap2 and Panel2.
    for (int i = 0; i < 3; ++i) {
      swap.push_back(&scene.createObject("Swap" + std::to_string(i)));
      group.objectsToSwap.emplace_back(*swap.back());
      panels.push_back(&scene.createObject("Panel" + std::to_string(i)));
      panelPtr->panels.emplace_back(*panels.back());
    }
    group.panelGroup = panelsObject;
    group.selectedTab = tabs[1]->gameObject();
  });
  ASSERT_NE(engine.scenes().loadSceneNow("Tabs"), nullptr);
  engine.step();  // the group selects tab 1 when it starts
  TabGroup& group = *groupPtr;
  PanelGroup& panelGroup = *panelPtr;

  // Reads the sprites anew on each call, in tab order, so the same lambda serves before and after
  // a change.
  auto pictures = [&] {
    std::vector<std::string> out;
    for (TabButton* t : tabs) out.push_back(t->background.get()->sprite().name);
    return out;
  };
  auto live = [](const std::vector<rt::GameObject*>& objects) {
    std::vector<bool> out;
    for (rt::GameObject* o : objects) out.push_back(o->activeSelf());
    return out;
  };
  EXPECT_EQ(group.tabButtons.size(), 3u);
  EXPECT_EQ(events, (std::vector<std::string>{"-1", "+1"}));  // the selected tab is also the previous one
  EXPECT_EQ(pictures(), (std::vector<std::string>{"idle", "active", "idle"}));
  EXPECT_EQ(live(swap), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(live(panels), (std::vector<bool>{false, true, false}));

  group.OnTabEnter(*tabs[0]);
  EXPECT_EQ(pictures(), (std::vector<std::string>{"hover", "active", "idle"}));
  // Entering the selected tab still resets the others: tab 0 falls back from "hover" to "idle".
  group.OnTabEnter(*tabs[1]);  // the selected tab does not hover
  EXPECT_EQ(pictures(), (std::vector<std::string>{"idle", "active", "idle"}));

  group.OnTabSelected(*tabs[2]);
  // The log is never cleared, so the first two entries are from the start. The press adds "-1" for
  // the tab being left and only then "+2" for the new one.
  EXPECT_EQ(events, (std::vector<std::string>{"-1", "+1", "-1", "+2"}));
  EXPECT_EQ(pictures(), (std::vector<std::string>{"idle", "idle", "own-active"}));
  EXPECT_EQ(live(swap), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(live(panels), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(panelGroup.panelIndex, 2);
}

TEST(Notation, TheFourModesAndThePrefixTable) {
  struct Case {
    std::int32_t mode;
    double x;
    std::string want;
  };
  // Modes 0 and 1 write exponents, 1 in steps of three: 12345 is 1.23e4 or 12.35e3. Mode 2 uses
  // letters, one per three powers of ten, so 1e78 is the 26th, z, and 1e81 goes on with aa. Mode 3
  // uses names up to 1e72; past the table it falls back to exponents in steps of three, so 2.5e80
  // becomes 250.00e78. Values up to and including 1000, negatives too, stay plain whatever the
  // mode, while an unknown mode gives an empty text above that.
  const Case cases[] = {
      {3, 1234567, "1.23 Million"}, {2, 1234567, "1.23b"},      {0, 1234567, "1.23e6"},
      {1, 1234567, "1.23e6"},        {0, 12345, "1.23e4"},       {1, 12345, "12.35e3"},
      {2, 12345, "12.35a"},          {3, 12345, "12.35 Thousand"}, {3, 1000, "1000.00"},
      {2, 1000, "1000.00"},          {3, -5e9, "-5000000000.00"}, {3, 1e75, "1.00e75"},
      {3, 2.5e80, "250.00e78"},      {3, 1e72, "1.00 Trevigintillion"}, {2, 1e78, "1.00z"},
      {2, 1e81, "1.00aa"},           {7, 1e9, ""},               {-1, 5, "5.00"},
  };
  for (const Case& c : cases) {
    Methods::NotationSettings = c.mode;
    EXPECT_EQ(Methods::NotationMethod(c.x, "F2"), c.want) << c.mode << " " << c.x;
  }
  // The setting is static and the last case left -1 in it, so the names mode has to be chosen
  // again before the table is walked.
  Methods::NotationSettings = 3;
  const auto& prefixes = Methods::prefixes();
  EXPECT_EQ(prefixes.size(), 24u);
  for (const auto& [e, name] : prefixes) {
    EXPECT_EQ(e % 3, 0);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name[0], ' ');
    // The factor 3 keeps even the thousands entry, 3000, above the 1000 that would still print
    // plain. Each name brings its own leading space, so it is appended directly.
    EXPECT_EQ(Methods::NotationMethod(3 * std::pow(10.0, e), "F2"), "3.00" + name) << e;
  }
  EXPECT_EQ(prefixes.at(45), " Quattuordecillion");
  EXPECT_EQ(Methods::NotationMethod(1234567, "{0:n0}"), "1.23 Million");  // names always in F2
  Methods::NotationSettings = 0;
  // A value too small to be shortened follows the caller's format, so no decimals appear here,
  // unlike the names case above.
  EXPECT_EQ(Methods::NotationMethod(999, "{0:n0}"), "999");
}

TEST(Methods, BigNumberFillAndSmoothNumber) {
  rt::Engine engine;
  rt::GameObject& o = engine.world().createObject("Bar");
  auto& img = o.addComponent<rt::Image>();
  // Columns are value, maximum and expected fill. 0.5 of 1000 would be 0.0005, well above the
  // tolerance, yet must show as empty, while 1 of 1000 gives 0.001. Ratios above 1, such as 20 to
  // 1, stop at a full bar.
  const std::tuple<double, double, float> fills[] = {
      {0.5, 1000, 0.0f}, {1, 1000, 0.001f}, {300, 1000, 0.3f}, {20, 1, 1.0f}, {5, 1, 1.0f}};
  for (const auto& [x, y, want] : fills) {
    Methods::BigNumberFill(x, y, &img);
    EXPECT_NEAR(img.fillAmount(), want, 1e-6f) << x << "/" << y;
  }
  Methods::BigNumberFill(1, 1, nullptr);  // no picture: nothing to do

  struct Step {
    double smooth, actual, want;
  };
  const float dt = 0.5f;  // + 0.05 per step
  // The whole part of the shown number, compared with the target, picks the direction. Sinking
  // mirrors rising: from 150 towards 100 the step is a tenth of the gap, 5, plus 0.05, which
  // leaves 144.95.
  const Step steps[] = {
      {0, 100, 10.05},       // rising: a tenth of the gap plus the frame share
      {99.5, 99.7, 99.7},    // whole part arrived (99 < 99.7 rises...) -- see below
      {100.4, 100, 100},     // floor 100 not above 100: lands
      {150, 100, 144.95},    // above: sinks
      {5, 0, 4.45},          // above an actual of 0: sinks
  };
  for (const Step& s : steps) {
    // SmoothNumber changes its first argument in place, so it works on a copy of the constant row.
    double v = s.smooth;
    Methods::SmoothNumber(v, s.actual, dt);
    if (s.smooth == 99.5) {
      EXPECT_NEAR(v, 99.5 + 0.02 + 0.05, 1e-9);  // floor(99.5) = 99 < 99.7: still rising
    } else {
      EXPECT_NEAR(v, s.want, 1e-9) << s.smooth << " -> " << s.actual;
    }
  }
}

}  // namespace
}  // namespace playtest
