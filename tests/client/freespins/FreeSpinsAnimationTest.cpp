/*
 * Exercises the free-spin animations on a fake grid of reels, first the runner that plays
 * animation objects and then the effects each game builds on top of it. The tests hand a spin's
 * symbols or wild cells to FreeSpinsGameAnimations, look at the objects that appear in the reel
 * holders, and let engine time pass until the completion callback fires. That callback is the
 * thread through all of them: the spin waits for it, so it must come exactly once, even when there
 * is nothing to play. A following spin reply then has to clean up, or leave standing what belongs
 * to the whole series.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeReelView.hpp"
#include "freespins/FreeSpinsAnimationComponent.hpp"
#include "freespins/FreeSpinsAnimationControllerComponent.hpp"
#include "freespins/FreeSpinsGameAnimations.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "rt/Engine.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace {

using freespinstest::FakeReelView;
using G = FreeSpinsGame;
using SpinView = FreeSpinsGameAnimations::SpinView;

// Names are the prefix plus the index, so an expected "free4" tells both which picture set was
// used and which symbol.
SymbolImages pictures(const std::string& prefix, int count) {
  SymbolImages out;
  for (int i = 0; i < count; ++i) out.push_back(rt::Sprite::tile(prefix + std::to_string(i), rt::Color::white()));
  return out;
}

class FreeSpinsAnimationTest : public ::testing::Test {
 protected:
  // The callback hub is static; a reset keeps listeners from reaching the next test.
  void TearDown() override { SlotUICallbacks::reset(); }

  // An animation object below the holder of `reel` with one state per (name, seconds).
  rt::GameObject& animationObject(FakeReelView& view, int reel, std::vector<std::pair<std::string, float>> states) {
    rt::GameObject& o = engine.world().createObject("anim", view.reelHolder(reel));
    auto& animator = o.addComponent<rt::Animator>();
    auto& c = o.addComponent<FreeSpinsAnimationControllerComponent>();
    // Each name goes to the animator and to the trigger list, which have to agree for the state to
    // play. An empty list gives an object with nothing to play.
    for (auto& [name, seconds] : states) {
      animator.addState(name, seconds);
      c.animationsToTrigger.push_back(name);
    }
    // Handed out inactive, so a test can tell from activeSelf() when the runner has reached the
    // object.
    o.setActive(false);
    return o;
  }

  rt::Engine engine;
};

TEST_F(FreeSpinsAnimationTest, RunnerPlaysInOrderOrTogetherAndCallsBackOnceAtTheEnd) {
  FakeReelView view(engine.world(), {3, 3, 3, 3, 3});
  auto& runner = view.runner();
  struct Case {
    bool inOrder;
    double expectedSeconds;  // of the two animations, 0.5 s and 0.25 s
  };
  // In order the lengths add up, 0.5 + 0.25 = 0.75 s; together the longer one decides, 0.5 s.
  for (const Case& c : {Case{true, 0.75}, Case{false, 0.5}}) {
    SCOPED_TRACE(c.inOrder ? "in order" : "together");
    rt::GameObject& a = animationObject(view, 0, {{"first", 0.5f}});
    rt::GameObject& b = animationObject(view, 1, {{"second", 0.25f}});
    // Drops the objects of the previous case, which would otherwise play again and shift the end
    // time.
    runner.clear();
    runner.addReel(a);
    runner.addReel(b);
    std::vector<std::string> started;
    int done = 0;
    const double t0 = engine.world().time();
    double doneAt = -1;
    auto callback = [&] {
      ++done;
      doneAt = engine.world().time() - t0;
    };
    if (c.inOrder)
      runner.startAnimationInOrder(callback, 0);
    else
      runner.startAnimations(callback);
    // In order, the second object is not active before the first has ended.
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(b.activeSelf(), !c.inOrder);
    engine.runFor(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(doneAt, c.expectedSeconds, 0.05);
    EXPECT_FALSE(a.getComponent<FreeSpinsAnimationControllerComponent>()->isPlayAnimation);
    EXPECT_FALSE(a.getComponent<rt::Animator>()->enabled());
  }
}

TEST_F(FreeSpinsAnimationTest, NothingToPlayStillCallsBackAndAClearedRunIsAbandoned) {
  FakeReelView view(engine.world(), {3, 3, 3, 3, 3});
  auto& runner = view.runner();
  int done = 0;
  runner.clear();
  runner.startAnimationInOrder([&] { ++done; }, 0);
  runner.startAnimations([&] { ++done; });
  // No frame has run since the two calls, so an empty runner must call back before it returns.
  EXPECT_EQ(done, 2);

  // An object without states, and one whose state the animator does not know, end at once.
  runner.clear();
  runner.addReel(animationObject(view, 0, {}));
  rt::GameObject& unknown = animationObject(view, 1, {{"known", 0.2f}});
  // Replaces the valid name with one that has no state in the animator. Waiting for such a state
  // would never end, and the spin with it.
  unknown.getComponent<FreeSpinsAnimationControllerComponent>()->animationsToTrigger = {"missing"};
  runner.addReel(unknown);
  runner.startAnimationInOrder([&] { ++done; }, 0);
  EXPECT_EQ(done, 3);

  runner.clear();
  runner.addReel(animationObject(view, 2, {{"slow", 0.5f}}));
  runner.startAnimations([&] { ++done; });
  // Clearing in mid-run drops the callback for good: a full second, twice the length of the state,
  // passes below and the count stays at 3.
  runner.clear();
  engine.runFor(1.0);
  EXPECT_EQ(done, 3);
}

TEST_F(FreeSpinsAnimationTest, ExpandingSymbolRevealsReelByReelAndEndsAfterTheLast) {
  FakeReelView view(engine.world(), {3, 3, 3, 3, 3});
  rt::GameObject& templates = engine.world().createObject("Templates");
  // Built for the fake view's cell size of 100 and three rows, so it matches the reels above.
  rt::GameObject& tmpl = freespins::scene::buildReelsTriggerAnimationTemplate(templates, {100, 100}, 3);
  FreeSpinsGameAnimations animations(G::JadeCodex, view, view.runner());
  animations.symbolImages = pictures("sym", 10);
  // The second set uses another prefix, so the test can see that the reveal takes the free-spin
  // picture.
  animations.symbolFreeImages = pictures("free", 10);
  animations.reelsTriggerAnimationTemplate = tmpl.id();
  int pops = 0;
  auto popConnection = SlotUICallbacks::Slot_OnFreeSpinsSymbolPop.connect([&] { ++pops; });

  // Symbol 4 on reel 1 (top row) and reel 3 (bottom row).
  const SpinView spinView{{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {5, 6, 4}, {1, 2, 3}};
  int done = 0;
  // Set before the reveal, because the pops hide as soon as this flag is found cleared.
  view.wrapper().displayAll = true;
  animations.freeSpinsAnimationSprite(spinView, [&] { ++done; }, 4);

  ASSERT_EQ(view.animationsOf(1).size(), 1u);
  ASSERT_EQ(view.animationsOf(3).size(), 1u);
  for (int reel : {0, 2, 4}) EXPECT_TRUE(view.animationsOf(reel).empty());
  rt::GameObject& first = *view.animationsOf(1)[0];
  rt::GameObject& second = *view.animationsOf(3)[0];
  auto* firstAnim = first.getComponent<FreeSpinsAnimationControllerComponent>();
  auto* secondAnim = second.getComponent<FreeSpinsAnimationControllerComponent>();
  // Reel 3 is prepared at once but has no current state yet, as it waits for reel 1 to finish.
  EXPECT_EQ(second.getComponent<rt::Animator>()->currentState(), "");
  // The state follows the row of the symbol: the bottom row on reel 3 selects the name ending in
  // Bottom, the top row on reel 1 the one ending in Top.
  EXPECT_EQ(secondAnim->animationsToTrigger, std::vector<std::string>{"TransmuterFreeSpinsSymbolCatchAnimationBottom"});
  EXPECT_EQ(first.getComponent<rt::Animator>()->currentState(), "TransmuterFreeSpinsSymbolCatchAnimationTop");
  for (rt::GameObject* c : first.children())
    if (c->compareTag("JDCSpecialSymbol")) {
      EXPECT_EQ(c->getComponent<rt::SpriteRenderer>()->sprite().name, "free4");
    }

  // Reel 1 plays alone; reel 3 starts when it ends; the spin end comes after reel 3.
  engine.runFor(freespins::scene::kRevealSeconds * 0.5);
  EXPECT_TRUE(firstAnim->isPlayAnimation);
  EXPECT_FALSE(second.activeSelf());
  // Now 0.5 + 0.6 = 1.1 reveal lengths have passed: the first reel is done and the second has just
  // begun. The full length added further down makes 2.1, past the end of both.
  engine.runFor(freespins::scene::kRevealSeconds * 0.6);
  EXPECT_FALSE(firstAnim->isPlayAnimation);
  EXPECT_TRUE(secondAnim->isPlayAnimation);
  EXPECT_EQ(done, 0);
  engine.runFor(freespins::scene::kRevealSeconds);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(pops, 6);  // three cells on each of the two reels

  // The pops stay until the next spin clears displayAll, then hide.
  auto* pop = first.child(1)->getComponent<FreeSpinsAnimationComponent>();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->isVisible);
  view.wrapper().displayAll = false;
  // The pop notices the cleared flag while frames run, not at the moment of the assignment.
  engine.runFrames(2);
  EXPECT_FALSE(pop->isVisible);
  EXPECT_FALSE(first.child(1)->activeSelf());

  // The reply of the next spin removes the reveal.
  animations.onSpinReply(nullptr);
  engine.runFrames(1);
  EXPECT_TRUE(view.animationsOf(1).empty());
  EXPECT_TRUE(view.animationsOf(3).empty());

  // No chosen symbol, or no template: nothing to reveal, the spin still ends.
  animations.freeSpinsAnimationSprite(spinView, [&] { ++done; }, -1);
  animations.reelsTriggerAnimationTemplate = {};
  animations.freeSpinsAnimationSprite(spinView, [&] { ++done; }, 4);
  // The count was 1; each of the two calls added one without a frame in between, so both called
  // back at once.
  EXPECT_EQ(done, 3);
}

TEST_F(FreeSpinsAnimationTest, SunGazeOverlayIsBuiltOnceAndRemovedWhenNoFreeGameIsLeft) {
  // The middle reel has five rows here, so a full overlay consists of five objects.
  FakeReelView view(engine.world(), {3, 4, 5, 4, 3});
  FreeSpinsGameAnimations animations(G::SunGaze, view, view.runner());
  animations.symbolImages = pictures("sym", 12);
  int done = 0;
  // For this game the last argument is the number of free games left, not a symbol as in the
  // expanding-symbol test. The second pass must again find five objects; ten would mean the
  // overlay was built twice.
  for (int left : {2, 1}) {
    animations.freeSpinsAnimationSprite({}, [&] { ++done; }, left);
    const auto overlay = view.animationsOf(2);
    ASSERT_EQ(overlay.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      auto* sr = overlay[std::size_t(i)]->getComponent<rt::SpriteRenderer>();
      EXPECT_EQ(sr->sprite().name, "sym11");
      EXPECT_EQ(sr->sortingLayerName(), "Slot");
      EXPECT_EQ(sr->sortingOrder(), 10);
      EXPECT_EQ(sr->size(), (rt::Vec2{100, 100}));
      // Overlay i stands at place index i, so on five rows y runs from -200 to 200.
      EXPECT_EQ(overlay[std::size_t(i)]->localPosition().y, view.placePosition(i, 2));
    }
  }
  // Other games' clean-up at the reply leaves the series' overlay alone.
  animations.onSpinReply(nullptr);
  engine.runFrames(1);
  EXPECT_EQ(view.animationsOf(2).size(), 5u);
  animations.freeSpinsAnimationSprite({}, [&] { ++done; }, 0);
  // No frame has run since the call. The objects count as gone because animationsOf() skips
  // destroyed ones.
  EXPECT_TRUE(view.animationsOf(2).empty());
  EXPECT_EQ(done, 3);
}

TEST_F(FreeSpinsAnimationTest, CinderlineWildsCoverWholeReelsOrSingleCells) {
  // An empty view is enough, since the wild cells come from the spin data.
  const SpinView none;
  struct Case {
    G game;
    // Indexed by reel and then row; -1 marks a cell without a wild and any other value a wild.
    std::vector<std::vector<std::int64_t>> wilds;
    // Pairs of reel and row as signalled; row -1 stands for the whole reel.
    std::vector<std::pair<std::int32_t, std::int32_t>> hideEvents;
    // (reel, place index) of every overlay, reel by reel
    std::vector<std::pair<std::int32_t, std::int32_t>> overlays;
  };
  // With three rows the place index is 2 - row: in the single-cell case, the wild at reel 0, row 0
  // is hidden as (0, 0) but its overlay is listed as (0, 2).
  const Case cases[] = {
      // Reel 1 is all wild; reel 2 has a -1 and gets nothing.
      {G::Cinderline20,
       {{-1, -1, -1}, {9, 9, 9}, {9, -1, 9}, {-1, -1, -1}, {-1, -1, -1}},
       {{1, -1}},
       {{1, 0}, {1, 1}, {1, 2}}},
      {G::Cinderline20Runestones, {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {9, 9, 9}, {9, 9, 9}}, {{3, -1}, {4, -1}},
       {{3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 2}}},
      // Rows count from the top, place indices from the bottom.
      {G::CinderlineTallreach20, {{9, -1, -1}, {-1, -1, 9}, {-1, 9, -1}, {-1, -1, -1}, {-1, -1, -1}},
       {{0, 0}, {1, 2}, {2, 1}}, {{0, 2}, {1, 0}, {2, 1}}},
      {G::CinderlineTallreachTrident20, {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.game));
    // A fresh engine for each game, so overlays of one case cannot be counted in the next.
    rt::Engine local;
    FakeReelView view(local.world(), {3, 3, 3, 3, 3});
    FreeSpinsGameAnimations animations(c.game, view, view.runner());
    animations.symbolImages = pictures("sym", 12);
    std::vector<std::pair<std::int32_t, std::int32_t>> hidden;
    // Declared after the list it writes to, so the connection is destroyed first and cannot fire
    // into a dead vector.
    auto hideConnection = GlobalCallbacks::Slot_HideSpecificReelSymbol.connect(
        [&](std::int32_t reel, std::int32_t row) { hidden.emplace_back(reel, row); });
    SlotFunc::models::SpinData spinData;
    spinData.pAnimateSymbolIsAnimating(true);
    spinData.pAnimateSymbolsView(c.wilds);
    int done = 0;
    animations.expandWildOnCatch(none, [&] { ++done; }, spinData);

    EXPECT_EQ(hidden, c.hideEvents);
    std::vector<std::pair<std::int32_t, std::int32_t>> overlays;
    for (std::int32_t reel = 0; reel < 5; ++reel)
      for (rt::GameObject* o : view.animationsOf(reel)) {
        // Recovers the place index from the height. An overlay that matches no place adds no pair,
        // and the comparison of the lists then fails.
        for (std::int32_t index = 0; index < 3; ++index)
          if (o->localPosition().y == view.placePosition(index, reel)) overlays.emplace_back(reel, index);
        EXPECT_EQ(o->getComponent<rt::SpriteRenderer>()->sprite().name, "sym8");
      }
    EXPECT_EQ(overlays, c.overlays);
    // The covered symbols are hidden while the wilds stand.
    for (std::size_t reel = 0; reel < 5; ++reel)
      for (std::size_t row = 0; row < 3; ++row) {
        // In whole-reel games a single -1 leaves the entire reel uncovered, so {9, -1, 9} hides
        // nothing; in the other games each wild cell counts for itself.
        const bool covered = c.wilds[reel][row] != -1 &&
                             (!freespins::expandsWholeReels(c.game) ||
                              std::find(c.wilds[reel].begin(), c.wilds[reel].end(), -1) == c.wilds[reel].end());
        EXPECT_EQ(view.visible(std::int32_t(reel), std::int32_t(row)), !covered) << reel << "," << row;
      }

    // All wilds grow together; the spin end comes once, when they are done.
    EXPECT_EQ(done, c.overlays.empty() ? 1 : 0);
    // In the case without overlays the callback has already run, and this wait shows that no
    // second one follows.
    local.runFor(FreeSpinsGameAnimations::kExpandingWildSeconds + 0.1);
    EXPECT_EQ(done, 1);

    // The next reply clears them at the end of its frame and shows the symbols again.
    HandleSlotDataModel pending;
    // A reply whose model still has its animation to come must leave the wilds standing, which the
    // count after one frame confirms.
    pending.animateCurrentSpin = true;
    animations.onSpinReply(&pending);
    local.runFrames(1);
    std::size_t standing = 0;
    for (std::int32_t reel = 0; reel < 5; ++reel) standing += view.animationsOf(reel).size();
    EXPECT_EQ(standing, c.overlays.size());
    animations.onSpinReply(nullptr);
    local.runFrames(2);
    for (std::int32_t reel = 0; reel < 5; ++reel) {
      EXPECT_TRUE(view.animationsOf(reel).empty());
      for (std::int32_t row = 0; row < 3; ++row) EXPECT_TRUE(view.visible(reel, row));
    }
  }
}

}  // namespace
