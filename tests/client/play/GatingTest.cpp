/*
 * Checks what takes a press while dialogs open and close. Two kinds of announcement are sent
 * through GlobalCallbacks: one lists component kinds and switches single world-space elements, the
 * other names a canvas and its state and switches whole canvas groups. Further tests cover which
 * collider a press reaches and how tooltips open, close and are placed. The plain tests build
 * their own engine and objects, so they have to step it before input or lookups count. The last
 * test joins the parts on the loaded screens, where the level-up dialog takes the badge out of
 * play and its exit brings it back.
 */
#include <tuple>

#include "PlayFixture.hpp"
#include "play/EventSystem2DRaycast.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "play/Methods.hpp"
#include "play/TooltipComponent.hpp"
#include "rt/Input.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Collider2D.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"

namespace playtest {
namespace {

using CT = ComponentType;
using CanvasT = CanvasType::Type;
using CanvasS = CanvasType::State;

// Screen position (design pixels, y down) of a world point under the default camera.
rt::Vec2 screenOf(rt::Vec3 p) { return {p.x + 640.0f, 360.0f - p.y}; }

// An announcement sets every element, not just the listed kinds: Active turns the listed ones on
// and the others off, and Disabled turned all of them off here, whichever kinds it named. An empty
// list with Active leaves nothing live.
TEST(ComponentGating, AnAnnouncementEnablesExactlyTheListedKinds) {
  rt::Engine engine;
  // Plain pointers into the engine's world, valid as long as the engine above lives.
  std::vector<EventSystem2DRaycast*> elements;
  for (CT::Type t : {CT::Type::XP_Level, CT::Type::XP_Buffs, CT::Type::Dialog_Level_Exit}) {
    rt::GameObject& o = engine.world().createObject("Element");
    o.addComponent<rt::Image>(rt::Sprite::rect("E", rt::Color::white()));
    o.addComponent<rt::Collider2D>(rt::Collider2D::box({10, 10}));
    auto& e = o.addComponent<EventSystem2DRaycast>();
    e.localComponentType = t;
    elements.push_back(&e);
  }
  struct Case {
    std::vector<CT::Type> types;
    CT::State state;
    std::vector<bool> live;
  };
  const Case cases[] = {
      {{CT::Type::Dialog_Level_Exit}, CT::State::Active, {false, false, true}},
      {{CT::Type::All}, CT::State::Active, {true, true, true}},
      {{CT::Type::XP_Level, CT::Type::XP_Buffs}, CT::State::Active, {true, true, false}},
      {{CT::Type::XP_Level}, CT::State::Disabled, {false, false, false}},
      {{CT::Type::All}, CT::State::Disabled, {false, false, false}},
      {{}, CT::State::Active, {false, false, false}},
  };
  // The cases run in order on the same elements, so each also tests the change from the one
  // before. XP_Buffs is live after the third case and goes off in the fourth, which doesn't name
  // it.
  for (const Case& c : cases) {
    GlobalCallbacks::SetInteractableComponent(c.types, c.state);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(elements[i]->isLive(), c.live[i]) << i;
      const rt::Color tint = elements[i]->getComponent<rt::Image>()->color();
      // A dead element is greyed to 115/255, about 0.45, of its white image. Alpha stays at 1, so
      // it darkens without turning transparent.
      const float expected = c.live[i] ? 1.0f : 115.0f / 255.0f;
      EXPECT_NEAR(tint.r, expected, 1e-6f);
      EXPECT_EQ(tint.a, 1.0f);
      EXPECT_EQ(elements[i]->localComponentState, c.live[i] ? CT::State::Active : CT::State::Disabled);
    }
  }
}

TEST(WorldSpaceHit, OnlyTheTopmostLiveColliderUnderThePressCalls) {
  rt::Engine engine;
  int back = 0, front = 0;
  // The callback holds a reference to the caller's counter, so the counters must live as long as
  // the elements are clicked.
  auto element = [&](const char* name, rt::Vec3 at, int& counter) -> EventSystem2DRaycast& {
    rt::GameObject& o = engine.world().createObject(name);
    o.setLocalPosition(at);
    o.addComponent<rt::Collider2D>(rt::Collider2D::box({100, 100}));
    auto& e = o.addComponent<EventSystem2DRaycast>();
    e.callback = [&counter] { ++counter; };
    return e;
  };
  // The boxes are 100 wide, so the back one covers x from -50 to 50 and the front one from 10 to
  // 110. They share 10 to 50: a press at -30 meets only the back, 30 meets both and 80 only the
  // front.
  element("Back", {0, 0, 0}, back);
  EventSystem2DRaycast& top = element("Front", {60, 0, 0}, front);  // later in the hierarchy: on top
  engine.step();

  engine.input().feedClick(screenOf({-30, 0, 0}));  // the back one alone
  engine.step();
  engine.input().feedClick(screenOf({30, 0, 0}));  // both: the front one
  engine.step();
  EXPECT_EQ(back, 1);
  EXPECT_EQ(front, 1);
  engine.input().feedTouch(0, rt::TouchPhase::Began, screenOf({80, 0, 0}));  // a finger counts as a press
  engine.step();
  // Lifting the finger adds no call; the count of 2 comes from the touch's beginning.
  engine.input().feedTouch(0, rt::TouchPhase::Ended, screenOf({80, 0, 0}));
  engine.step();
  EXPECT_EQ(front, 2);
  engine.step();  // a held or released pointer is no press
  EXPECT_EQ(front, 2);

  // A disabled element is not found at the point: the live one below it takes the press.
  top.onInteractableComponent({CT::Type::XP_Buffs}, CT::State::Active);
  // The same point as the second click. The handler was called on the front element alone, so the
  // back one is still live and its count rises to 2 while the front's stays.
  engine.input().feedClick(screenOf({30, 0, 0}));
  engine.step();
  EXPECT_EQ(front, 2);
  EXPECT_EQ(back, 2);
}

TEST(Tooltips, EmptyTextNeverOpensOneOpenClosesTheOthersAndPlacementFollowsTheRule) {
  rt::Engine engine;
  rt::World& w = engine.world();
  // The template's tree matters: the text and background are later looked up in the copy under the
  // path "Tooltip/...", so these names have to match.
  rt::GameObject& templ = w.createObject("TooltipTemplate");
  templ.addComponent<rt::RectTransform>(rt::Vec2{200, 30});
  rt::GameObject& inner = w.createObject("Tooltip", &templ);
  w.createObject("text", &inner).addComponent<rt::Text>();
  w.createObject("background", &inner).addComponent<rt::Image>();
  // Makes a 60 by 40 element with a tooltip. The template is assigned before the first engine
  // step, after which each element's own copy is expected under the name TooltipWrapper.
  auto tooltipOn = [&](const char* name, rt::Vec3 at) -> TooltipComponent& {
    rt::GameObject& o = w.createObject(name);
    o.setLocalPosition(at);
    o.addComponent<rt::RectTransform>(rt::Vec2{60, 40});
    auto& t = o.addComponent<TooltipComponent>();
    t.tooltipTemplate = templ;
    return t;
  };
  TooltipComponent& a = tooltipOn("A", {100, 50, 0});
  TooltipComponent& b = tooltipOn("B", {-200, -100, 0});
  engine.step();
  ASSERT_NE(a.gameObject().findChild("TooltipWrapper"), nullptr);  // made from the template
  EXPECT_FALSE(a.tooltip.activeSelf());

  a.onClick();  // no text yet
  EXPECT_FALSE(a.isShown);

  a.displayText = "You need 5 xp until the next level";
  a.tooltipSprite = rt::Sprite::panel("Tip", rt::Color::white());
  // Carries the text and the sprite into the copy's own components; setting the fields alone is
  // not what the test relies on.
  a.setValues();
  EXPECT_EQ(a.tooltip.object()->findChild("Tooltip/text")->getComponent<rt::Text>()->text(), a.displayText);
  EXPECT_EQ(a.tooltip.object()->findChild("Tooltip/background")->getComponent<rt::Image>()->sprite(), *a.tooltipSprite);
  a.onClick();
  ASSERT_TRUE(a.isShown);
  EXPECT_TRUE(a.tooltip.activeSelf());
  const rt::Vec3 at = a.tooltip.object()->position();
  // Element x 100, plus half the template's width of 200, plus half the element's width of 60,
  // gives 230, so the tooltip starts where the element ends.
  EXPECT_FLOAT_EQ(at.x, 100 + 100 + 30);
  // 50 - 20 + 40 = 70: down by half the element's height, then up by 40, which ends 20 above the
  // element's centre.
  EXPECT_FLOAT_EQ(at.y, 50 - 20 + 40);
  EXPECT_FLOAT_EQ(at.z, 0);

  b.displayText = "other";
  b.setValues();
  // Opening one tooltip closes the other, so both the flag and the active state of the first are
  // checked.
  b.onClick();
  EXPECT_TRUE(b.isShown);
  EXPECT_FALSE(a.isShown);
  EXPECT_FALSE(a.tooltip.activeSelf());
  b.onClick();  // open: closes
  EXPECT_FALSE(b.isShown);
}

TEST(CanvasGating, SlotScreenAndLevelScreenTables) {
  rt::Engine engine;
  // Switches the preferences to memory before the scenes load and read them, so stored values
  // can't change the result.
  UserPrefs::useInMemory();
  registerPlayScenes(engine.scenes());
  // Both scenes are added rather than replacing each other, since one announcement has to reach
  // the slot screen and the level screen together.
  engine.scenes().loadSceneNow("SlotUI", rt::LoadSceneMode::Additive);
  engine.scenes().loadSceneNow("CasinoLobbyLevel", rt::LoadSceneMode::Additive);
  engine.step();
  SlotsUIMain* slot = SlotsUIMain::find();
  CasinoLevelMain* level = CasinoLevelMain::find();
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(level, nullptr);
  // A group counts as on only when it is interactable and also blocks raycasts, so a group with
  // just one of the two set reads as off.
  auto on = [](const SceneRef<rt::CanvasGroup>& g) {
    return g.get()->interactable() && g.get()->blocksRaycasts();
  };
  // "-" means the announcement leaves the group as it was (each case starts from all on).
  struct Case {
    CanvasT type;
    CanvasS state;
    const char* slotUI;  // main, tickets, paytable
    const char* levelUI;  // settings, master, level, shop
  };
  // Joined, the two strings give one character for each group in the order main, tickets,
  // paytable, settings, master, level, shop. Tickets with Active is "010" and "00-0": the tickets
  // group stays on, the level group is left alone and the others go off. Only the level-up rows
  // give the level group a digit, and it is on in both states.
  const Case cases[] = {
      {CanvasT::Dialog_Tickets, CanvasS::Disabled, "100", "01-0"}, {CanvasT::Dialog_Tickets, CanvasS::Active, "010", "00-0"},
      {CanvasT::Dialog_Bonus, CanvasS::Disabled, "100", "01-0"},   {CanvasT::Dialog_Bonus, CanvasS::Active, "000", "00-0"},
      {CanvasT::Dialog_Paytable, CanvasS::Disabled, "100", "01-0"}, {CanvasT::Dialog_Paytable, CanvasS::Active, "001", "00-0"},
      {CanvasT::Dialog_Settings, CanvasS::Disabled, "100", "01-0"}, {CanvasT::Dialog_Settings, CanvasS::Active, "000", "10-0"},
      {CanvasT::Dialog_Shop, CanvasS::Disabled, "100", "01-0"},     {CanvasT::Dialog_Shop, CanvasS::Active, "000", "00-1"},
      {CanvasT::Dialog_LevelUp, CanvasS::Disabled, "100", "0110"},  {CanvasT::Dialog_LevelUp, CanvasS::Active, "000", "0010"},
      {CanvasT::Dialog_Messages, CanvasS::Active, "---", "00-0"},   {CanvasT::Dialog_All, CanvasS::Active, "---", "----"},
      {CanvasT::Dialog_Lobby, CanvasS::Disabled, "---", "----"},
  };
  for (const Case& c : cases) {
    // Every group is turned on again before each case; otherwise a group left off by the case
    // before would fail where '-' expects no change.
    for (auto* g : {&slot->slotUIMainCanvas, &slot->ticketsCanvas, &slot->paytableCanvas, &level->SettingsDialog,
                    &level->MasterDialog, &level->LevelDialog, &level->ShopDialog})
      Methods::setInteractable(g->get(), true);
    GlobalCallbacks::SetInteractableCanvasCallback(c.type, c.state);
    const std::vector<const SceneRef<rt::CanvasGroup>*> groups = {
        &slot->slotUIMainCanvas, &slot->ticketsCanvas, &slot->paytableCanvas, &level->SettingsDialog,
        &level->MasterDialog,    &level->LevelDialog,   &level->ShopDialog};
    const std::string expected = std::string(c.slotUI) + c.levelUI;
    // The index serves both the string and the group list, so their orders must stay the same.
    for (std::size_t i = 0; i < groups.size(); ++i) {
      const bool want = expected[i] != '0';  // '-': unchanged from on
      EXPECT_EQ(on(*groups[i]), want) << int(c.type) << "/" << int(c.state) << " group " << i;
    }
  }
  // These callbacks are reached through static calls and not through this engine, so they are
  // cleared before the screens they served go away.
  SlotUICallbacks::reset();
}

// On the level screen: the level badge opens its tooltip; while the level-up dialog is open only
// its exit kind is live, so the badge does nothing and is greyed.
TEST_F(PlayFixture, LevelBadgeOpensTheTooltipUnlessTheLevelUpDialogHoldsTheScreen) {
  // The tooltip shows the difference of the two values with a thousands comma: 4000 - 2650 =
  // 1,350.
  UserPrefs::TotalExp.set("4000");
  UserPrefs::CurrentExp.set("2650");
  loadScreens();
  auto* tooltip = object("LevelText").getComponent<TooltipComponent>();
  // The badge takes presses through the world-space hit test, so the test turns its world position
  // into a screen point and feeds a click there.
  const rt::Vec2 badge = screenOf(object("LevelBadge").position());
  engine.input().feedClick(badge);
  frames(1);
  ASSERT_TRUE(tooltip->isShown);
  EXPECT_EQ(object("LevelText").findChild("TooltipWrapper/Tooltip/text")->getComponent<rt::Text>()->text(),
            "You need 1,350 xp until the next level");
  engine.input().feedClick(badge);
  frames(1);
  EXPECT_FALSE(tooltip->isShown);

  // Stored before the level-up is announced. The badge is then expected to be dead and grey at
  // once, without a frame being run.
  UserPrefs::LevelUpSettings.set(1);
  SlotUICallbacks::SetOnLevelUp(SpinResponse{});
  auto* badgeElement = object("LevelBadge").getComponent<EventSystem2DRaycast>();
  EXPECT_FALSE(badgeElement->isLive());
  EXPECT_NEAR(object("LevelBadge").getComponent<rt::Image>()->color().g, 115.0f / 255.0f, 1e-6f);
  // The same point that opened the tooltip before; now the press must leave it closed.
  engine.input().feedClick(badge);
  frames(1);
  EXPECT_FALSE(tooltip->isShown);
  // Leaving the dialog makes the badge live again, so the gate doesn't outlast the dialog.
  click("LevelUpExitButton");
  EXPECT_TRUE(badgeElement->isLive());
}

}  // namespace
}  // namespace playtest
