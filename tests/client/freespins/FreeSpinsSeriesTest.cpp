/*
 * Drives FreeSpinsSeries over seeded engines, mostly by writing counters, flags and the chosen
 * symbol directly, so that a state deep inside a series is reached without playing up to it. The
 * count before a spin and the engine's count after it decide the start and last-game flags. Those
 * flags in turn decide whether the spin ends through the catch animation and whether the special
 * data is reset. One test plays real spins and works out the expected end from the screen and the
 * pay table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngines.hpp"
#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "freespins/FreeSpinsGame.hpp"
#include "freespins/FreeSpinsSeries.hpp"

namespace {

using freespinstest::makeEngine;
using G = FreeSpinsGame;

// Each name is the prefix plus the index, so a test can tell from the name alone which list a
// picture came from and whether it sits in its own slot.
SymbolImages pictures(const std::string& prefix, int count) {
  SymbolImages out;
  for (int i = 0; i < count; ++i) out.push_back(rt::Sprite::tile(prefix + std::to_string(i), rt::Color::white()));
  return out;
}

// One row is one spin: the series' count before it, the engine's answer, and then the state
// expected afterwards.
struct BookkeepingCase {
  const char* what;
  G game;
  std::int32_t last;      // lastFreeSpinsNumber before the spin
  std::int32_t left;      // engine's free games after the spin
  std::int32_t chosen;    // engine's chosen symbol, -1 none
  std::int32_t lastAfter;
  bool starting;
  bool lastGame;
  bool freePicture;       // the chosen symbol shows its free-spin picture this spin
};

TEST(FreeSpinsSeries, BookkeepingFollowsTheSeriesFromSpinToSpin) {
  // A start needs no series before the spin, or a count equal to the engine's. A retrigger from 5
  // to 14 is therefore no start, while 4 and 4 is one. The picture swap looks at the count before
  // the spin: the trigger row comes from -1 and still shows the ordinary picture.
  const BookkeepingCase cases[] = {
      {"base game", G::JadeCodex, -1, 0, -1, -1, false, false, false},
      {"trigger", G::JadeCodex, -1, 10, 4, 10, true, false, false},
      {"free spin", G::JadeCodex, 10, 9, 4, 9, false, false, true},
      {"retrigger", G::JadeCodex, 5, 14, 4, 14, false, false, true},
      {"last free spin", G::JadeCodex, 1, 0, 4, -1, false, true, true},
      {"count equal to the engine's", G::JadeCodex, 4, 4, 4, 4, true, false, true},
      {"zero counts as no series", G::JadeCodex, 0, 0, 4, -1, false, false, false},
      {"no chosen symbol", G::JadeCodex, 3, 2, -1, 2, false, false, false},
      {"other title keeps its pictures", G::FlintSpray, 3, 2, 4, 2, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only two games appear in the table, so a row for a third one needs its title added here.
    auto engine = makeEngine(c.game == G::JadeCodex ? "JadeCodex" : "FlintSpray");
    ASSERT_TRUE(engine);
    FreeSpinsSeries series(*engine, c.game);
    series.lastFreeSpinsNumber = c.last;
    series.isLastFreeGame = true;  // stale value of the previous spin
    engine->setNumberOfFreeGamesLeft(c.left);
    // With -1 nothing is written, and the row relies on a fresh engine having no chosen symbol.
    if (c.chosen >= 0) engine->setJadeCodexGameSymbol(c.chosen);
    const SymbolImages free = pictures("free", 10);
    // The handler edits this list in place, and ten pictures keep the chosen index 4 in range.
    SymbolImages spin = pictures("sym", 10);

    series.generateReelsFreeSpinsHandler(false, spin, free);

    EXPECT_EQ(series.lastFreeSpinsNumber, c.lastAfter);
    EXPECT_EQ(series.isStartingFreeGame, c.starting);
    EXPECT_EQ(series.isLastFreeGame, c.lastGame);
    // All ten slots are compared, so a swap at a wrong index fails as well as a missing one.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(spin[i].name, (c.freePicture && i == c.chosen ? "free" : "sym") + std::to_string(i)) << i;
  }
}

TEST(FreeSpinsSeries, SymbolChoiceAndSpecialDataOfASeriesAndTheirReset) {
  struct Case {
    G game;
    const char* title;
    const char* data;  // special data while the series runs; "" = the chosen symbol
  };
  // The data column is read only for games without an expanding symbol; the other branch takes its
  // expectation from the candidates.
  const Case cases[] = {{G::JadeCodex, "JadeCodex", ""},          {G::MageLedger, "MageLedger", ""},
                        {G::FlintSpray, "FlintSpray", "x3"},      {G::DuneDawn, "DuneDawn", "x3"},
                        {G::TwinEdge20, "TwinEdge20", "both sides pay"},
                        {G::SunGaze, "SunGaze", "alllines"},     {G::OmnipathFruitsTwo, "OmnipathFruitsTwo", "alllines"},
                        {G::Cinderline20, "Cinderline20", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto engine = makeEngine(c.title);
    ASSERT_TRUE(engine);
    FreeSpinsSeries series(*engine, c.game);
    // One picture for each engine symbol keeps every candidate a valid index into the list.
    const SymbolImages images = pictures("sym", static_cast<int>(engine->getSymbolNames().size()));
    HandleSlotDataModel model;
    series.onFreeSpinsDialog(model, images);

    if (freespins::isExpandingSymbolGame(c.game)) {
      ASSERT_EQ(series.candidates().size(), 5u);
      ASSERT_EQ(model.symbolImagesLoad.size(), 5u);
      for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(model.symbolImagesLoad[i], images[series.candidates()[i]]);
        // Only neighbours have to differ: 3, 5, 3, 1, 2 would pass. The guard also keeps i - 1
        // from wrapping around at zero.
        if (i > 0) {
          EXPECT_NE(series.candidates()[i], series.candidates()[i - 1]);
        }
      }
      // The last candidate shown is the symbol the engine plays the series with.
      EXPECT_EQ(engine->getJadeCodexGameSymbol(), series.candidates().back());
      EXPECT_EQ(series.freeSpinsData(), std::to_string(series.candidates().back()));
    } else {
      EXPECT_TRUE(model.symbolImagesLoad.empty());
      EXPECT_EQ(series.freeSpinsData(), c.data);
    }

    // Not the last free game: nothing is reset. The last one resets everything.
    series.isLastFreeGame = false;
    const std::string during = series.freeSpinsData();
    series.resetFreeSpinsDataOnEnd();
    EXPECT_EQ(series.freeSpinsData(), during);
    // No spin runs here, so the flag is set by hand to reach the reset.
    series.isLastFreeGame = true;
    series.resetFreeSpinsDataOnEnd();
    EXPECT_EQ(series.freeSpinsData(), freespins::isExpandingSymbolGame(c.game) ? "-1" : "");
  }
}

TEST(FreeSpinsSeries, CatchAnimationEndsTheSpinByGame) {
  const SpinAnimationEnd animate{true, false, false, true, false};
  const SpinAnimationEnd ordinary{false, false, true, false, false};
  struct Case {
    G game;
    const char* title;
    SpinAnimationEnd expected;
  };
  // JadeCodex has an expanding symbol, yet it ends in the ordinary way as long as none has been
  // chosen.
  for (const Case& c : {Case{G::SunGaze, "SunGaze", animate}, Case{G::SunGazeTwo, "SunGazeTwo", animate},
                        Case{G::FlintSpray, "FlintSpray", ordinary}, Case{G::TwinEdge20, "TwinEdge20", ordinary},
                        Case{G::JadeCodex, "JadeCodex", ordinary} /* no chosen symbol */}) {
    SCOPED_TRACE(c.title);
    auto engine = makeEngine(c.title);
    FreeSpinsSeries series(*engine, c.game);
    FreeSpinsAnimationWrapperComponent wrapper;
    EXPECT_EQ(series.checkFreeSpinsOnCatchAnimation(&wrapper), c.expected);
    EXPECT_TRUE(wrapper.displayAll);
  }
}

TEST(FreeSpinsSeries, ExpandingSymbolAnimatesExactlyWhenTheChosenSymbolPaid) {
  auto engine = makeEngine("JadeCodex", 11);
  FreeSpinsSeries series(*engine, G::JadeCodex);
  const auto& pay = engine->getPayTable();
  const std::int64_t reels = static_cast<std::int64_t>(engine->getSpinView().size());
  int animated = 0, ordinary = 0;
  for (int spin = 0; spin < 60; ++spin) {
    // Cycles through symbols 1 to 6: spin 5 uses 6 and spin 6 is back at 1.
    const std::int32_t chosen = 1 + spin % 6;
    engine->setJadeCodexGameSymbol(chosen);
    // Written again before each spin so that all sixty are played as free games.
    engine->setNumberOfFreeGamesLeft(1);
    engine->spinButtonClick(false);
    // The symbol pays wherever it lands: count it on the whole screen.
    std::int64_t count = 0;
    for (const auto& column : engine->getSpinView())
      for (std::int64_t s : column) count += s == chosen;
    // A symbol stacked on one reel can be counted more often than there are reels. With five
    // reels, a count of 7 would give row -2 without this cap.
    count = std::min(count, reels);
    // Row 0 holds the full count: with five reels, three symbols read row 2. The test for zero
    // comes first because a count of 0 would index one row past those for 1 to 5.
    const bool pays = count > 0 && pay[static_cast<std::size_t>(reels - count)][static_cast<std::size_t>(chosen)] > 0;
    const SpinAnimationEnd end = series.checkFreeSpinsOnCatchAnimation(nullptr);
    EXPECT_EQ(end, (pays ? SpinAnimationEnd{true, false, false, true, false}
                         : SpinAnimationEnd{false, false, true, false, false}))
        << "spin " << spin << " count " << count;
    (pays ? animated : ordinary)++;
  }
  // Both outcomes must occur within the sixty spins, or the comparison above would have covered
  // one branch only.
  EXPECT_GT(animated, 0);
  EXPECT_GT(ordinary, 0);
}

TEST(FreeSpinsSeries, CatchAnimationRunsForFreeSpinsAfterTheStartAndForTheLastOne) {
  auto engine = makeEngine("FlintSpray");
  FreeSpinsSeries series(*engine, G::FlintSpray);
  struct Case {
    std::int32_t last;
    std::int32_t left;
    bool starting, lastGame, expected;
  };
  // The last two rows show that either sign is enough alone: the last-game flag with no games
  // left, or three games left while the series' own count is still -1.
  for (const Case& c : {Case{-1, 0, false, false, false}, Case{15, 15, true, false, false},
                        Case{14, 14, false, false, true}, Case{-1, 0, false, true, true},
                        Case{-1, 3, false, false, true}}) {
    series.lastFreeSpinsNumber = c.last;
    engine->setNumberOfFreeGamesLeft(c.left);
    series.isStartingFreeGame = c.starting;
    series.isLastFreeGame = c.lastGame;
    EXPECT_EQ(series.endsThroughCatchAnimation(), c.expected) << c.last << " " << c.left;
  }
}

}  // namespace
