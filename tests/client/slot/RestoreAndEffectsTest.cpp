#include <gtest/gtest.h>

#include "SlotTestSupport.hpp"
#include "rt/ui/AudioSource.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/LineEffects.hpp"
#include "slot/SymbolEffects.hpp"

namespace {

using slottest::SlotScreen;
using Columns = std::vector<std::vector<std::int32_t>>;

// A stored last screen is shown bottom row first; strip positions of -1 (outcome shaping put a
// symbol there that is not on the strip) or outside the strip never index the strip: such a cell
// continues the strip run of its column, and a column without any usable cell keeps the drawn one.
TEST(SlotRestore, LastScreenFromExtrasDataAndUnusableCells) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    ReelsGenerationHelper& b = *s.builder();
    const auto length = static_cast<std::int32_t>(b.baseGameReels[0].size());
    const Columns drawn(5, std::vector<std::int32_t>{30, 31, 32});
    struct Case {
        std::string extras;
        Columns expected;  // bottom row first
    };
    const std::string L1 = std::to_string(length - 1);
    const Case cases[] = {
        {"[[4,5,6],[10,11,12],[0,1,2],[7,8,9],[20,21,22]]", {{6, 5, 4}, {12, 11, 10}, {2, 1, 0}, {9, 8, 7}, {22, 21, 20}}},
        {"[[-1,5,6],[7,-1,9],[-1,-1,-1],[0,1,999],[" + L1 + ",-1,1]]",
         {{6, 5, 4}, {9, 8, 7}, {30, 31, 32}, {2, 1, 0}, {1, 0, length - 1}}},
        {"not a screen", {}},
        {"[[1,2],{\"a\":1}]", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extras);
        UserPrefs::LoadedIsDataLoaded.set(1);
        UserPrefs::LoadedExtrasData.set(c.extras);
        EXPECT_EQ(b.restoredVisiblePositions(drawn), c.expected);
    }
    UserPrefs::LoadedIsDataLoaded.set(0);
    EXPECT_EQ(b.restoredVisiblePositions(drawn), Columns{});

    // Built from a stored screen with unusable cells: every visible cell shows its strip symbol.
    UserPrefs::LoadedIsDataLoaded.set(1);
    UserPrefs::LoadedExtrasData.set(cases[1].extras);
    b.preLoadFirstVisibleSymbols();
    s.engine.runFrames(2);
    for (std::size_t r : {0, 1, 3, 4}) {  // reel 2 keeps its drawn cells
        const auto stack = s.byHeight(r);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::int32_t p = cases[1].expected[r][i];
            const auto id = static_cast<std::size_t>(b.baseGameReels[r][static_cast<std::size_t>(p)]);
            EXPECT_EQ(ShaderAnimationControl::imageRenderer(*stack[i])->sprite().name, b.symbolImages[id].name)
                << "reel " << r << " cell " << i;
        }
    }
}

// A screen saved during a series, and the screen of a series' last free game, come back on the
// free-game strips they were played on: the stored positions show the free-strip symbols, not
// whatever the base strips hold there. While the restored series runs, the chosen symbol of an
// expanding-symbol game shows its free-spin picture at once, as in the series' own free games.
TEST(SlotRestore, SavedFreeGameScreensReadTheFreeStripsWithTheChosenSymbolsFreePicture) {
    std::int64_t chosen = -1;
    {
        SlotScreen probe;
        ASSERT_TRUE(probe.open(1));
        chosen = probe.builder()->casinoFunc->getFreeGameReels()[0][18];
    }
    struct Case {
        const char* name;
        std::int32_t isFreeSpin, isLastFreeSpin, left;
    };
    for (const Case& c : {Case{"running series", 1, 0, 4}, Case{"last free game", 0, 1, 0}}) {
        SCOPED_TRACE(c.name);
        SlotScreen s;
        UserPrefs::LoadedIsDataLoaded.set(1);
        UserPrefs::LoadedIsFreeSpin.set(c.isFreeSpin);
        UserPrefs::LoadedIsLastFreeSpin.set(c.isLastFreeSpin);
        UserPrefs::LoadedNumberOfFreeSpins.set(c.left);
        UserPrefs::LoadedTotalFreeSpinsMoenyWon.set("250");
        UserPrefs::LoadedFreeSpinsData.set(std::to_string(chosen));
        UserPrefs::LoadedExtrasData.set("[[17,18,19],[17,18,19],[17,18,19],[17,18,19],[17,18,19]]");
        ASSERT_TRUE(s.open(1));
        ReelsGenerationHelper& b = *s.builder();
        ASSERT_NE(b.casinoFunc, nullptr);
        ASSERT_EQ(b.casinoFunc->getNumberOfFreeGames(), c.left);
        const bool seriesRuns = c.left > 0;
        const SlotFunc::Table& freeReels = b.casinoFunc->getFreeGameReels();
        s.engine.runFrames(2);
        bool differsFromBase = false;
        for (std::size_t r = 0; r < 5; ++r) {
            const auto stack = s.byHeight(r);
            ASSERT_GE(stack.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                const auto p = static_cast<std::size_t>(19 - i);  // bottom row first
                const auto id = static_cast<std::size_t>(freeReels[r][p]);
                const auto& pictures = seriesRuns && freeReels[r][p] == chosen ? b.symbolFreeImages : b.symbolImages;
                EXPECT_EQ(ShaderAnimationControl::imageRenderer(*stack[i])->sprite().name, pictures[id].name)
                    << "reel " << r << " cell " << i;
                EXPECT_EQ(b.builtWindow()[r][2 - i], freeReels[r][p]) << "reel " << r << " cell " << i;
                differsFromBase = differsFromBase || freeReels[r][p] != b.baseGameReels[r][p];
            }
        }
        EXPECT_TRUE(differsFromBase) << "the fixture does not tell the strips apart";
    }
}

// The line markers follow their own cell (row counted from the top) every frame.
TEST(SlotLines, MarkersFollowTheirCells) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    s.engine.runFrames(2);
    rt::GameObject* lines = s.engine.world().find("linesWrapperEffects");
    auto& wrapper = *lines->getComponent<LineWrapperComponent>();
    ASSERT_EQ(wrapper.linesAnimation.size(), 5u);
    rt::GameObject* column = lines->child(1);
    ASSERT_EQ(column->childCount(), 3u);
    rt::GameObject* lowest = column->child(0);
    rt::GameObject* top = column->child(2);
    const auto& cube = *lowest->getComponent<LineCubeComponent>();
    EXPECT_EQ(lowest->localScale().x, 0.0f);
    EXPECT_FALSE(cube.isShown || cube.isCleared);

    wrapper.linesAnimation[1][2] = 1;  // the lowest cell of a 3-row reel is row 2
    s.engine.step();
    EXPECT_TRUE(cube.isShown);
    EXPECT_EQ(lowest->localScale().x, 1.0f);
    EXPECT_EQ(top->localScale().x, 0.0f);
    EXPECT_GT(lowest->findChild("line_effect")->getComponent<rt::ParticleSystem>()->particleCount(), 0);

    wrapper.linesAnimation[1][2] = 2;
    s.engine.step();
    EXPECT_TRUE(cube.isCleared);
    EXPECT_EQ(lowest->localScale().x, 0.0f);
    EXPECT_EQ(lowest->findChild("line_effect")->getComponent<rt::ParticleSystem>()->particleCount(), 0);

    // Shown again by 1; then clearLines hides every marker not yet cleared, whatever its value.
    wrapper.linesAnimation[1][2] = 1;
    wrapper.linesAnimation[1][0] = 1;
    s.engine.step();
    EXPECT_TRUE(cube.isShown);
    EXPECT_EQ(top->localScale().x, 1.0f);
    wrapper.clearLines = true;
    s.engine.step();
    EXPECT_EQ(lowest->localScale().x, 0.0f);
    EXPECT_EQ(top->localScale().x, 0.0f);

    wrapper.resetLines();
    for (const auto& c : wrapper.linesAnimation) EXPECT_EQ(c, (std::vector<std::int32_t>{-1, -1, -1}));
}

TEST(SlotAudio, SoundsOnlyWithAudioSwitchedOn) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    s.engine.runFrames(2);
    const auto played = [] {
        std::vector<std::string> out;
        for (const auto& p : rt::silentAudio().played()) out.push_back(p.clip);
        return out;
    };
    rt::silentAudio().clearLog();
    SlotUICallbacks::SetOnReelStop();
    SlotUICallbacks::SetOnLineShow();
    SlotUICallbacks::SetOnFreeSpinsSymbolPop();
    EXPECT_EQ(played(), (std::vector<std::string>{"slot_reelStop", "slot_lineShow", "slot_freeSpinsSymbolPop"}));
    for (int off : {0, 2}) {
        rt::silentAudio().clearLog();
        UserPrefs::AudioSettings.set(off);
        SlotUICallbacks::SetOnReelStop();
        SlotUICallbacks::SetOnLineShow();
        SlotUICallbacks::SetOnFreeSpinsSymbolPop();
        EXPECT_TRUE(played().empty()) << off;
    }
}

// The big-win dialog from exactly ten times the bet; below it the level check comes at once.
TEST(SlotSpinEnd, LargeWinAndLevelHandOff) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    UserPrefs::Bet.set(100);
    struct Case {
        std::int64_t win;
        bool levelUp;
        bool bigWin;
        int levelUps;
        int dataChanges;
    };
    const Case cases[] = {{1000, false, true, 0, 1}, {999, false, false, 0, 1}, {0, true, false, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win);
        Api::wasLevelShown = false;
        int bigWins = 0, levelUps = 0, dataChanges = 0;
        auto w = SlotUICallbacks::Slot_OnShowWinAnimation.set(
            [&](const SlotUICallbacks::OnShowWinAnimationEndCallback& cb, std::int64_t) {
                ++bigWins;
                cb();  // the dialog has counted up
            });
        auto l = SlotUICallbacks::Slot_OnLevelUp.connect([&](const SpinResponse&) { ++levelUps; });
        auto d = SlotUICallbacks::Slot_OnSlotDataChange.connect([&] { ++dataChanges; });
        SpinResponse reply = SlotScreen::replyWithWin(c.win);
        reply.data.spin.levelData.levelUp = c.levelUp;
        s.spin(reply);
        EXPECT_EQ(bigWins, c.bigWin ? 1 : 0);
        EXPECT_EQ(levelUps, c.levelUps);
        EXPECT_EQ(dataChanges, c.dataChanges);
        // The same spin announced as ended again (as after a free-spin pop-up): its big-win
        // dialog does not come back, the cycle goes on to the level check.
        if (c.bigWin) {
            s.builder()->spinAnimationHasEnded(false, true, false, false, false);
            EXPECT_EQ(bigWins, 1);
            EXPECT_EQ(dataChanges, c.dataChanges + 1);
        }
    }
}

// A symbol's highlight follows the win positions of its own cell, only in the window.
TEST(SlotSymbols, WinHighlightMarksOnlyTheWindowCells) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    slottest::seedEngine(*s.controller()->casinoFunc, 3);
    s.spin(SlotScreen::replyWithWin(0));
    std::vector<std::vector<std::int32_t>> index(5, std::vector<std::int32_t>{-1, -1, -1});
    index[0][0] = 1;  // top row of reel 0
    index[2][2] = 2;  // bottom row of reel 2
    SlotUICallbacks::SetOnWinShaderAnimation(index);
    const auto animated = [](rt::GameObject* symbol) {
        const auto& m = ShaderAnimationControl::imageRenderer(*symbol)->material();
        return m && m->getInt("_ShowAnimation") == 1;
    };
    for (std::size_t r = 0; r < 5; ++r) {
        const auto stack = s.byHeight(r);
        for (std::size_t k = 0; k < stack.size(); ++k) {
            const bool marked = (r == 0 && k == 2) || (r == 2 && k == 0);
            EXPECT_EQ(animated(stack[k]), marked) << "reel " << r << " height " << k;
        }
    }
    // The next spin click removes it.
    SlotUICallbacks::SetOnSpinClick(SlotState::State::Stop, SlotState::State::Spinning);
    for (std::size_t r = 0; r < 5; ++r)
        for (rt::GameObject* symbol : s.byHeight(r)) EXPECT_FALSE(animated(symbol));
}

}  // namespace
