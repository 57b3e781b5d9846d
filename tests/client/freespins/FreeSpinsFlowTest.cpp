/*
 * Plays whole free-spin series against a slot double and checks that dialogs, animations and spin
 * ends come in the right order. A test buys or spins its way into a situation, answers the pop-up,
 * and then lets the engine run until the double is idle. The double records spin ends, start
 * clicks, wins and large-win checks along the way, and the assertions read these records. Outcomes
 * depend on the seed, so some tests search through seeds or spins under a fixed limit and fail if
 * the situation never occurs. The static callback hub is reset around each test.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "SlotDouble.hpp"
#include "format/NumberFormat.hpp"
#include "freespins/FreeSpinPopup.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "rt/ui/UI.hpp"

namespace {

using freespinstest::SlotDouble;
using G = FreeSpinsGame;

class FreeSpinsFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { SlotUICallbacks::reset(); }
  void TearDown() override { SlotUICallbacks::reset(); }
};

// Reel indices come out in ascending order and once each, because the inner loop stops at the
// first match: symbol 4 in {{4, 4}, {1, 2}, {4, 3}} gives 0 and 2.
std::vector<std::int32_t> reelsShowing(const FreeSpinsGameAnimations::SpinView& view, std::int64_t symbol) {
  std::vector<std::int32_t> out;
  for (std::size_t reel = 0; reel < view.size(); ++reel)
    for (std::int64_t s : view[reel])
      if (s == symbol) {
        out.push_back(static_cast<std::int32_t>(reel));
        break;
      }
  return out;
}

// Plays the free games of a started series, answering every pop-up; returns the number of spins.
int playSeries(SlotDouble& slot, const std::function<void(int)>& afterSpin) {
  int spins = 0;
  // The cap ends the loop if new triggers keep extending the series.
  while (slot.seriesRunning() && spins < 200) {
    slot.spin(false);
    ++spins;
    // Runs before the pop-up is answered, so the callback still sees the dialog that the spin
    // opened.
    afterSpin(spins);
    // The pop-up of the last free spin stays open, so that the caller can read the total from it.
    if (slot.popup().isOpen() && !slot.model().isLastFreeSpin) {
      EXPECT_TRUE(slot.startFromPopup());
    }
  }
  return spins;
}

TEST_F(FreeSpinsFlowTest, ExpandingSymbolSeriesFromTheChoiceToTheTotal) {
  bool revealedOnTwoReels = false;
  // Tries seeds until one reveals the symbol on two reels within the same spin, since with one
  // reel the order could not be checked.
  for (std::uint64_t seed = 1; seed <= 12 && !revealedOnTwoReels; ++seed) {
    SCOPED_TRACE(seed);
    rt::Engine engine;
    SlotDouble slot(engine, "JadeCodex", G::JadeCodex, seed, {3, 3, 3, 3, 3});
    slot.spin(true);  // a bought spin shows three scatters
    ASSERT_TRUE(slot.model().showFreeSpinsDialog);
    ASSERT_TRUE(slot.series.isStartingFreeGame);
    // The starting spin ends with the third flag alone, unlike the pair of ends that an animated
    // free spin produces further down.
    EXPECT_EQ(slot.spinEnds.back(), (SlotDouble::SpinEnd{false, false, true}));

    // The choice: five candidates, the start button only after the fifth has faded in.
    const std::int64_t chosen = slot.casinoFunc->getJadeCodexGameSymbol();
    ASSERT_EQ(slot.series.candidates().size(), 5u);
    EXPECT_EQ(slot.series.candidates().back(), chosen);
    EXPECT_EQ(slot.popupText(), "10 Free Spins");
    auto& button = *slot.popup().button();
    const double opened = engine.world().time();
    engine.runUntil([&] { return button.isInteractable(); }, 600);
    // The wait is the same as in the pop-up's own test: 1 s scale-in, 1.3 s on the first picture
    // and eight fades of 0.5 s make 6.3 s.
    EXPECT_NEAR(engine.world().time() - opened, 6.3, 0.05);
    auto& picture = *slot.popupObject->findInChildren("freeSpinsPopUpSymbol")->getComponent<rt::Image>();
    // The chosen symbol is the last candidate, so the picture left standing is the result of the
    // choice.
    EXPECT_EQ(picture.sprite(), slot.symbolImages[static_cast<std::size_t>(chosen)]);
    ASSERT_TRUE(slot.startFromPopup());
    EXPECT_EQ(slot.startClicks, 1);

    int reveals = 0;
    playSeries(slot, [&](int) {
      // Inside the series the chosen symbol shows its free-spin picture.
      EXPECT_EQ(slot.spinSymbolImages[static_cast<std::size_t>(chosen)].name, "free" + std::to_string(chosen));
      const bool animates = slot.model().animateCurrentFreeSpin;
      // Worked out from the grid before the animations run, then compared with the order in which
      // the reels were really revealed.
      const std::vector<std::int32_t> expected = reelsShowing(slot.spinView, chosen);
      const std::vector<std::int32_t> order = slot.runUntilIdle();
      if (animates) {
        ++reveals;
        EXPECT_EQ(order, expected);  // reel by reel, left to right
        revealedOnTwoReels = revealedOnTwoReels || order.size() >= 2;
        // First the lines, then, after the last reel's reveal, the end with the components.
        ASSERT_GE(slot.spinEnds.size(), 2u);
        // Looks at the last two entries because the list keeps growing over the series.
        EXPECT_EQ(slot.spinEnds[slot.spinEnds.size() - 2], (SlotDouble::SpinEnd{true, false, false}));
        EXPECT_EQ(slot.spinEnds.back(), (SlotDouble::SpinEnd{false, true, false}));
      } else {
        EXPECT_TRUE(order.empty());
      }
      EXPECT_TRUE(SlotEventData::isAnimationComplete);
    });

    // The last free spin: the series total, with thousands separators, and everything reset.
    EXPECT_TRUE(slot.model().isLastFreeSpin);
    // The start value is an int64 on purpose: std::accumulate sums in the type of that value, and
    // a plain 0 would add up in int.
    const std::int64_t total = std::accumulate(slot.freeWins.begin(), slot.freeWins.end(), std::int64_t{0});
    EXPECT_EQ(slot.popupText(), "You have won : " + NumberFormat::n0(total));
    EXPECT_TRUE(slot.popup().button()->isInteractable());
    EXPECT_EQ(slot.series.lastFreeSpinsNumber, -1);
    // The getter falls back to -1 at the end of the series, which is why chosen was copied before
    // the first free spin.
    EXPECT_EQ(slot.casinoFunc->getJadeCodexGameSymbol(), -1);
    EXPECT_EQ(slot.series.freeSpinsData(), "-1");
  }
  EXPECT_TRUE(revealedOnTwoReels) << "no seed revealed the symbol on two reels";
}

TEST_F(FreeSpinsFlowTest, SunGazeWildReelStandsFromTheFirstFreeSpinToTheLast) {
  rt::Engine engine;
  // Reel 2 has five rows, hence the five overlays expected after each free spin but the last.
  SlotDouble slot(engine, "SunGaze", G::SunGaze, 3, {3, 4, 5, 4, 3});
  slot.spin(true);
  ASSERT_TRUE(slot.model().showFreeSpinsDialog);
  EXPECT_EQ(slot.popupText(), "3 Free Spins - Middle reel is full with wilds");
  EXPECT_EQ(slot.casinoFunc->getAllLinesSpecialData(), "alllines");
  EXPECT_TRUE(slot.view.animationsOf(2).empty());  // the starting spin shows no overlay
  ASSERT_TRUE(slot.startFromPopup());

  int spins = playSeries(slot, [&](int spin) {
    slot.runUntilIdle();
    // The last free spin takes the overlay away, although it still ends in the same two steps as
    // the others.
    const bool last = slot.model().isLastFreeSpin;
    EXPECT_EQ(slot.view.animationsOf(2).size(), last ? 0u : 5u) << "free spin " << spin;
    // Lines first, then the end with the components, each time.
    EXPECT_EQ(slot.spinEnds[slot.spinEnds.size() - 2], (SlotDouble::SpinEnd{true, false, false}));
    EXPECT_EQ(slot.spinEnds.back(), (SlotDouble::SpinEnd{false, true, false}));
  });
  // Three games are granted at the start; further triggers may add to them, so this is a lower
  // bound.
  EXPECT_GE(spins, 3);
  // rfind from position 0 tests for a prefix; the amount itself is left open.
  EXPECT_EQ(slot.popupText().rfind("You have won : ", 0), 0u);
  EXPECT_EQ(slot.casinoFunc->getAllLinesSpecialData(), "");
}

TEST_F(FreeSpinsFlowTest, CinderlineWildsEndTheSpinTwiceWithTheLargeWinCheckOnTheSecond) {
  rt::Engine engine;
  SlotDouble slot(engine, "Cinderline20", G::Cinderline20, 5, {3, 3, 3, 3, 3});
  // Not cleared between spins, so a hide event from a spin without wilds would break the
  // comparison below.
  std::vector<std::pair<std::int32_t, std::int32_t>> hidden;
  auto c = GlobalCallbacks::Slot_HideSpecificReelSymbol.connect(
      [&](std::int32_t reel, std::int32_t row) { hidden.emplace_back(reel, row); });
  int spins = 0;
  while (spins < 3000) {
    // Emptied before each spin, so after the loop the records belong to the wild spin alone.
    slot.spinEnds.clear();
    slot.largeWinChecksAt.clear();
    slot.spin(false);
    ++spins;
    // Leaves without running the engine on, so the checks below see the moment between the first
    // and the second spin end.
    if (slot.model().animateCurrentSpin) break;
    // The entry is the index of the spin end that carried the check: 0 for a plain spin, 1 once
    // wilds split the end in two.
    EXPECT_EQ(slot.largeWinChecksAt, std::vector<std::size_t>{0});
  }
  ASSERT_TRUE(slot.model().animateCurrentSpin) << "no expanding wild in " << spins << " spins";
  EXPECT_EQ(slot.spinEnds, (std::vector<SlotDouble::SpinEnd>{{true, false, false}}));
  EXPECT_TRUE(slot.largeWinChecksAt.empty());
  EXPECT_FALSE(SlotEventData::isAnimationComplete);

  // The wilds: one per cell of each all-wild reel, the reel reported once.
  const auto& wilds = slot.model().spinData->pAnimateSymbolsView();
  std::vector<std::pair<std::int32_t, std::int32_t>> expectedHidden;
  std::size_t expectedOverlays = 0;
  for (std::size_t reel = 0; reel < wilds.size(); ++reel) {
    // An empty reel does not count as whole, and a single -1 rules a reel out.
    bool whole = !wilds[reel].empty();
    for (std::int64_t cell : wilds[reel]) whole = whole && cell != -1;
    EXPECT_EQ(slot.view.animationsOf(std::int32_t(reel)).size(), whole ? wilds[reel].size() : 0u) << reel;
    if (whole) {
      expectedHidden.emplace_back(std::int32_t(reel), -1);
      expectedOverlays += wilds[reel].size();
    }
  }
  EXPECT_EQ(hidden, expectedHidden);
  // Without this, a spin flagged as animated but with no complete reel would pass the comparisons
  // with empty lists.
  EXPECT_GT(expectedOverlays, 0u);

  slot.runUntilIdle();
  EXPECT_EQ(slot.spinEnds, (std::vector<SlotDouble::SpinEnd>{{true, false, false}, {false, true, false}}));
  EXPECT_EQ(slot.largeWinChecksAt, std::vector<std::size_t>{1});
  EXPECT_TRUE(SlotEventData::isAnimationComplete);

  // The next spin's reply takes the wilds away.
  std::vector<rt::ObjectId> standing;
  // Ids are collected, not pointers, because the objects are about to be destroyed; looking up the
  // id of a removed object gives null.
  for (std::int32_t reel = 0; reel < 5; ++reel)
    for (rt::GameObject* o : slot.view.animationsOf(reel)) standing.push_back(o->id());
  slot.spin(false);
  engine.runFrames(1);
  for (rt::ObjectId id : standing) EXPECT_EQ(engine.world().get(id), nullptr);
}

TEST_F(FreeSpinsFlowTest, RetriggerShowsTheExtraFreeSpinsPopUpAndExtendsTheSeries) {
  bool retriggered = false;
  for (std::uint64_t seed = 1; seed <= 60 && !retriggered; ++seed) {
    rt::Engine engine;
    SlotDouble slot(engine, "FlintSpray", G::FlintSpray, seed, {3, 3, 3, 3, 3});
    slot.spin(true);
    // A seed whose first spin opens no series is skipped.
    if (!slot.model().showFreeSpinsDialog) continue;
    EXPECT_EQ(slot.popupText(), "15 Free Spins - x3 multiplier");
    EXPECT_FALSE(slot.popup().button()->isInteractable());
    ASSERT_TRUE(slot.startFromPopup());
    // Ends with the series or at the first retrigger, whichever comes first.
    while (slot.seriesRunning() && !retriggered) {
      const std::int32_t before = slot.series.lastFreeSpinsNumber;
      slot.spin(false);
      slot.runUntilIdle();
      if (slot.model().showExtraFreeSpinsDialog) {
        SCOPED_TRACE(seed);
        retriggered = true;
        // The spin uses up one game and the retrigger adds 15: with 10 left before it, 10 - 1 + 15
        // = 24 remain.
        EXPECT_EQ(slot.series.lastFreeSpinsNumber, before - 1 + 15);
        EXPECT_FALSE(slot.series.isStartingFreeGame);
        EXPECT_TRUE(slot.popup().isOpen());
        EXPECT_EQ(slot.popupText(), "15 Extra free spins");
        EXPECT_TRUE(slot.popup().button()->isInteractable());
        const int clicks = slot.startClicks;
        // Pressed directly, without waiting, since the pop-up for extra spins is usable as soon as
        // it opens.
        EXPECT_TRUE(slot.popup().button()->click());
        EXPECT_EQ(slot.startClicks, clicks + 1);
      } else if (slot.popup().isOpen()) {
        slot.startFromPopup();
      }
    }
  }
  // Fails the test if none of the 60 seeds led to a retrigger, as the checks above would then
  // never have run.
  EXPECT_TRUE(retriggered) << "no retrigger in the seeds tried";
}

}  // namespace
