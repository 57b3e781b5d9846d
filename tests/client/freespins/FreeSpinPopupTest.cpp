/*
 * Drives the free-spins pop-up through its presenter in a real engine and checks what a player
 * would see: the text, the symbol pictures, the dimmer and when the start button can be pressed.
 * Some tests call an opening method of the presenter directly, others set flags in the slot data
 * and announce the change. In the second case the request goes out over the static SlotUICallbacks
 * hub with a callback, and the fixture, in the role of the slot screen, invokes it. A press on
 * start comes back over the same hub and is counted. The final test works without the fixture and
 * measures the layout in a headless renderer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freespins/FreeSpinPopup.hpp"
#include "freespins/FreeSpinPopupFlintSpray.hpp"
#include "freespins/FreeSpinPopupPresenter.hpp"
#include "freespins/FreeSpinsSceneContent.hpp"
#include "rt/Engine.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/ui/UI.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace {

using G = FreeSpinsGame;

class FreeSpinPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hub is static, so connections left by an earlier test would still fire here.
    SlotUICallbacks::reset();
    canvas = &engine.world().createObject("CanvasSlotUI");
    // The slot screen's part: it invokes the callbacks the controllers hand over.
    bag += SlotUICallbacks::Slot_OnFreeSpinsTriggered.connect(
        [](const SlotUICallbacks::OnFreeSpinsTriggeredCallback& cb, const SymbolImages& images) {
          if (cb) cb(images);
        });
    bag += SlotUICallbacks::Slot_OnExtraFreeSpinsTriggered.connect(
        [](const SlotUICallbacks::OnExtraFreeSpinsTriggeredCallback& cb) {
          if (cb) cb();
        });
    bag += SlotUICallbacks::Slot_OnLastFreeSpin.connect(
        [](const SlotUICallbacks::OnLastFreeSpinCallback& cb, HandleSlotData& holder) {
          if (cb) cb(holder);
        });
    bag += SlotUICallbacks::Slot_OnStartFreeSpinsClick.connect([this] { ++starts; });
  }
  void TearDown() override {
    // The connections go before the hub is reset and while the fixture is alive, because the start
    // handler captures this.
    bag.clear();
    SlotUICallbacks::reset();
  }

  rt::GameObject& popup(G game) {
    rt::GameObject& p = freespins::scene::buildFreeSpinPopup(*canvas, game);
    // Lets the engine process the new objects once before a test or presenter uses them.
    engine.runFrames(1);
    return p;
  }
  static std::string text(rt::GameObject& p) {
    return p.findInChildren("popUpText")->getComponent<rt::Text>()->text();
  }
  static rt::Button& start(rt::GameObject& p) {
    // Finds the button by its object name, so a rename in the scene builder has to be repeated
    // here.
    return *p.findInChildren("freeSpinsPopUpStart")->getComponent<rt::Button>();
  }

  rt::Engine engine;
  rt::GameObject* canvas = nullptr;
  rt::ConnectionBag bag;
  // Counts the presses of every pop-up in a test, so tests with several pop-ups compare against an
  // earlier value.
  int starts = 0;
};

TEST_F(FreeSpinPopupTest, SymbolChoiceShowsEveryCandidateAndEnablesStartAfterTheFifth) {
  rt::GameObject& p = popup(G::JadeCodex);
  FreeSpinPopupPresenter presenter(G::JadeCodex, engine.world(), p.id());
  SymbolImages candidates;
  for (const char* name : {"A", "B", "C", "D", "E"}) candidates.push_back(rt::Sprite::tile(name, rt::Color::white()));
  presenter.OnFreeSpinsTriggered(candidates);

  rt::GameObject& picture = *p.findInChildren("freeSpinsPopUpSymbol");
  auto& image = *picture.getComponent<rt::Image>();
  EXPECT_EQ(text(p), "10 Free Spins");
  EXPECT_TRUE(picture.activeSelf());
  EXPECT_TRUE(p.findInChildren("dialogFreeSpinBackground")->activeSelf());

  // Frame by frame: the pictures in the order shown, and when the button becomes usable.
  std::vector<std::string> shown;
  // -1 means not yet usable and also keeps the loop below going.
  double enabledAt = -1;
  const double t0 = engine.world().time();
  // The frame limit is 8 s at 60 frames per second, against an expected 1 + 1.3 + 8 * 0.5 = 6.3 s.
  // If the button never becomes usable, the loop still ends and the -1 fails the time check.
  for (int frame = 0; frame < 60 * 8 && enabledAt < 0; ++frame) {
    // Looks at the state the previous frame left, so a button enabled before the fifth picture was
    // recorded is caught on the next pass.
    EXPECT_FALSE(start(p).isInteractable() && shown.size() < 5);
    engine.step();
    const std::string& name = image.sprite().name;
    // A picture is recorded once it is at least partly opaque and its name differs from the last
    // one, so the many frames of one fade add a single entry.
    if (image.alpha() > 0.0f && (shown.empty() || shown.back() != name)) shown.push_back(name);
    if (start(p).isInteractable()) enabledAt = engine.world().time() - t0;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  // 1 s scale-in, 1.3 s on the first, then four fade-outs and four fade-ins of 0.5 s.
  EXPECT_NEAR(enabledAt, 6.3, 0.05);
  EXPECT_EQ(image.sprite().name, "E");
  EXPECT_FLOAT_EQ(image.alpha(), 1.0f);
  EXPECT_EQ(p.findInChildren("popUpBox")->localScale(), (rt::Vec3{1, 1, 1}));

  // A double press starts the series once; the box scales out and the dimmer goes.
  start(p).click();
  start(p).click();
  EXPECT_EQ(starts, 1);
  engine.runFor(0.2);
  // The box shrinks in x and y while z stays at 1.
  EXPECT_EQ(p.findInChildren("popUpBox")->localScale(), (rt::Vec3{0, 0, 1}));
  EXPECT_FALSE(p.findInChildren("dialogFreeSpinBackground")->activeSelf());
  EXPECT_FALSE(picture.activeSelf());
}

TEST_F(FreeSpinPopupTest, EveryOpeningShowsItsTextAndItsStartButtonState) {
  struct Case {
    G game;
    // Selects the way in: "trigger", "extra" and "last" set flags in the slot data, while
    // "continue" calls the presenter directly with the number of spins left.
    const char* opening;
    std::string expectedText;
    bool usableAtOnce;  // else usable once the box has scaled in
  };
  const Case cases[] = {
      {G::JadeCodex, "extra", "10 Extra free spins", true},
      {G::MageLedger, "last", "You have won : 1,234,567", true},
      {G::JadeCodex, "continue", "You have (7 ) free spins left. ", true},
      {G::FlintSpray, "trigger", "15 Free Spins - x3 multiplier", false},
      {G::DuneDawn, "extra", "15 Extra free spins", true},
      {G::OmnipathFruits, "trigger", "5 Free Spins - During free spins all symbols pay on any position.", false},
      {G::SunGazeTwo, "trigger", "3 Free Spins - Middle reel is full with wilds", false},
      {G::SunGaze, "extra", "3 Extra free spins", true},
      {G::TwinEdgeAntler20, "trigger", "10 Free Spins - pays from both sides", false},
      {G::TwinEdge20, "last", "You have won : 0", true},
      {G::OmnipathFruitsTwo, "continue", "You have (12 ) free spins left. ", true},
  };
  rt::GameObject& camera = engine.world().createObject("MainCamera");
  auto& holder = camera.addComponent<HandleSlotData>();
  engine.runFrames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedText);
    rt::GameObject& p = popup(c.game);
    FreeSpinPopupPresenter presenter(c.game, engine.world(), p.id());
    // Starts the case with fresh slot data, so flags from the previous case cannot open the wrong
    // dialog. The reference to the model is taken after this call, since the reset may put another
    // model in place.
    holder.resetSlotData();
    auto& model = *holder.slotDataModel;
    // Without this flag OnSlotDataChange would open nothing, whichever dialog flag is set.
    model.lastReelAnimationEnded = true;
    const std::string opening = c.opening;
    if (opening == "trigger") model.showFreeSpinsDialog = true;
    if (opening == "extra") model.showExtraFreeSpinsDialog = true;
    if (opening == "last") {
      model.isLastFreeSpin = true;
      // The zero covers a series without a win, which must still announce its total as "You have
      // won : 0".
      model.totalFreeSpinsMoneyWon = c.game == G::MageLedger ? 1234567 : 0;
    }
    if (opening == "continue")
      presenter.OnLoadedDataContinueFreeSpins(c.game == G::JadeCodex ? 7 : 12);
    else
      presenter.OnSlotDataChange(holder);

    EXPECT_EQ(text(p), c.expectedText);
    EXPECT_EQ(start(p).isInteractable(), c.usableAtOnce);
    // A pop-up may lack this picture. Where it exists it must stay hidden, as none of these
    // openings offers candidate symbols.
    if (rt::GameObject* picture = p.findInChildren("freeSpinsPopUpSymbol")) {
      EXPECT_FALSE(picture->activeSelf());
    }
    // Just longer than the 1 s scale-in, after which the openings that began with a locked button
    // are usable too.
    engine.runFor(1.05);
    EXPECT_TRUE(start(p).isInteractable());
    // The counter runs on across the cases, so the press is measured as a difference of one.
    const int before = starts;
    start(p).click();
    EXPECT_EQ(starts, before + 1);
    // The next case builds its own pop-up under the same canvas, so this one has to go.
    p.destroy();
  }
}

TEST_F(FreeSpinPopupTest, SlotDataChangeOpensOnlyAfterTheLastReelAndByPriority) {
  rt::GameObject& camera = engine.world().createObject("MainCamera");
  auto& holder = camera.addComponent<HandleSlotData>();
  rt::GameObject& p = popup(G::FlintSpray);
  FreeSpinPopupPresenter presenter(G::FlintSpray, engine.world(), p.id());
  auto& model = *holder.slotDataModel;
  // All three flags go up together and are lowered one at a time below, which exposes the
  // priority: the trigger dialog, then the extra spins, then the series total.
  model.showFreeSpinsDialog = model.showExtraFreeSpinsDialog = model.isLastFreeSpin = true;
  presenter.OnSlotDataChange(holder);
  EXPECT_FALSE(p.getComponent<FreeSpinPopupFlintSpray>()->isOpen());

  model.lastReelAnimationEnded = true;
  presenter.OnSlotDataChange(holder);
  EXPECT_EQ(text(p), "15 Free Spins - x3 multiplier");
  model.showFreeSpinsDialog = false;
  presenter.OnSlotDataChange(holder);
  EXPECT_EQ(text(p), "15 Extra free spins");
  model.showExtraFreeSpinsDialog = false;
  model.totalFreeSpinsMoneyWon = 98765;
  int lastOpenings = 0;
  // A second listener beside the fixture's; it ignores the callback and just counts how often the
  // end of the series is raised.
  auto counter = SlotUICallbacks::Slot_OnLastFreeSpin.connect(
      [&](const SlotUICallbacks::OnLastFreeSpinCallback&, HandleSlotData&) { ++lastOpenings; });
  presenter.OnSlotDataChange(holder);
  EXPECT_EQ(text(p), "You have won : 98,765");
  // Announced again for the same spin (a big-win dialog closed, then the level check): the series
  // end is not raised again; the next spin's model opens it anew.
  presenter.OnSlotDataChange(holder);
  EXPECT_EQ(lastOpenings, 1);
  // Kept so that this spin's data can be put back further down, where the test sets a flag through
  // model again.
  const auto thisSpin = holder.slotDataModel;
  holder.resetSlotData();
  holder.slotDataModel->lastReelAnimationEnded = holder.slotDataModel->isLastFreeSpin = true;
  presenter.OnSlotDataChange(holder);
  EXPECT_EQ(lastOpenings, 2);
  counter = {};
  holder.slotDataModel = thisSpin;

  // A game without free spins shows nothing.
  FreeSpinPopupPresenter none(G::ZenithFlame, engine.world(), p.id());
  model.showFreeSpinsDialog = true;
  // Both presenters act on the same pop-up, so the old text is wiped first; otherwise it could not
  // be told whether this one wrote something.
  p.findInChildren("popUpText")->getComponent<rt::Text>()->setText("");
  none.OnSlotDataChange(holder);
  EXPECT_EQ(text(p), "");
}

}  // namespace

namespace {

TEST(FreeSpinPopupScene, OpenPopUpIsReadableOnTheDesignScreen) {
  // One game whose pop-up has the symbol choice and one with a long sentence as its title, the
  // harder one to fit into the panel.
  for (G game : {G::JadeCodex, G::OmnipathFruits}) {
    SCOPED_TRACE(static_cast<int>(game));
    rt::Engine engine;
    rt::HeadlessRenderer renderer;
    engine.setRenderer(&renderer);
    engine.world().createObject("MainCamera").addComponent<rt::Camera>();
    rt::GameObject& p = freespins::scene::buildFreeSpinPopup(engine.world().createObject("CanvasSlotUI"), game);
    engine.runFrames(1);
    EXPECT_EQ(renderer.frame().findText("START"), nullptr);  // closed: nothing painted

    FreeSpinPopupPresenter presenter(game, engine.world(), p.id());
    // Calls the presenter directly, so no listener on the hub is needed here.
    presenter.OnFreeSpinsTriggered({rt::Sprite::tile("A", rt::Color::white())});
    // Lets the 1 s scale-in finish, so that the rectangles and font sizes are those of the
    // full-size box.
    engine.runFor(1.1);
    const std::string title(freespins::triggerText(game));
    const rt::DrawItem* text = renderer.frame().findText(title);
    const rt::DrawItem* start = renderer.frame().findText("START");
    const rt::DrawItem* panel = renderer.frame().find("popUpBox");
    // The pointers are dereferenced below, so a missing item has to stop the test here.
    ASSERT_NE(text, nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(text->fontSize, 30.0f);
    EXPECT_GE(start->fontSize, 30.0f);
    // Inside the panel, and the panel inside the 1280 x 720 screen.
    for (const rt::DrawItem* item : {text, start}) {
      EXPECT_GE(item->rect.x, panel->rect.x);
      EXPECT_LE(item->rect.x + item->rect.w, panel->rect.x + panel->rect.w);
      EXPECT_GE(item->rect.y, panel->rect.y);
      EXPECT_LE(item->rect.y + item->rect.h, panel->rect.y + panel->rect.h);
    }
    // The origin is the centre of the screen, so a width of 1280 runs from -640 to 640 and a
    // height of 720 from -360 to 360.
    EXPECT_GE(panel->rect.x, -640.0f);
    EXPECT_LE(panel->rect.x + panel->rect.w, 640.0f);
    EXPECT_GE(panel->rect.y, -360.0f);
    EXPECT_LE(panel->rect.y + panel->rect.h, 360.0f);
    // The dimmer lies under the panel.
    const rt::DrawItem* dim = renderer.frame().find("dialogFreeSpinBackground");
    ASSERT_NE(dim, nullptr);
    // Items with a lower sequence number are painted earlier and end up underneath.
    EXPECT_LT(dim->sequence, panel->sequence);
  }
}

}  // namespace
