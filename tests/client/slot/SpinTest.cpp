/*
 * Plays whole spins on a headless slot screen and checks timing, event counts and where the
 * symbols come to rest. A test takes the symbols' order by height before the spin, lets SlotScreen
 * drive the report, reply and reel run, then compares the new order with the old one and with the
 * engine's outcome. The engine is seeded after the screen opens and before the first spin, so
 * outcomes repeat from run to run. Hub, preferences and flags are static, and constructing a
 * SlotScreen resets them for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "SlotTestSupport.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "slot/SymbolEffects.hpp"
#include "slot/SymbolLayout.hpp"

namespace {

using slottest::SlotScreen;

// A symbol without an image renderer gives the static empty string, so the returned reference
// stays valid after the call.
const std::string& imageName(rt::GameObject* symbol) {
    static const std::string none;
    const rt::SpriteRenderer* r = ShaderAnimationControl::imageRenderer(*symbol);
    return r ? r->sprite().name : none;
}

// Every reel has advanced by exactly N - rows cells (the symbol that was k-th from the bottom is
// now (k + rows) mod N-th, resting on the cell grid) and its window shows the engine's outcome.
void expectLandedOnOutcome(SlotScreen& s, const std::vector<std::vector<rt::GameObject*>>& before) {
    ReelsGenerationHelper& b = *s.builder();
    const auto rows = static_cast<std::size_t>(b.rows);
    for (std::size_t r = 0; r < s.reelCount(); ++r) {
        const std::vector<rt::GameObject*> after = s.byHeight(r);
        const std::size_t n = after.size();
        // A fatal failure here leaves only this helper, not the calling test; it keeps the index
        // into before[r] within range.
        ASSERT_EQ(before[r].size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            // Compares the objects themselves, not their pictures. With 3 rows and a stack of 10,
            // the symbol at k = 8 must now be at (8 + 3) % 10 = 1, having wrapped round.
            EXPECT_EQ(after[(k + rows) % n], before[r][k]) << "reel " << r << " symbol " << k;
            const float e = s.reel(r)->getComponent<ReelComponent>()->endPointOfSymbol;
            // The height is cut to a whole number, so the expected grid has a whole-number pitch
            // and its lowest symbol sits one pitch above endPointOfSymbol.
            const float h = static_cast<float>(static_cast<std::int32_t>(b.singleSymbolHeight));
            EXPECT_FLOAT_EQ(after[k]->position().y, e + h * static_cast<float>(k + 1))
                << "reel " << r << " height " << k;
        }
        for (std::size_t row = 0; row < rows; ++row) {
            const std::int64_t id = b.spinView[r][row];
            // spinView counts rows from the top and the stack from the bottom: with 3 rows, row 0
            // is after[2].
            EXPECT_EQ(imageName(after[rows - 1 - row]), b.spinSymbolImages[static_cast<std::size_t>(id)].name)
                << "reel " << r << " row " << row;
        }
    }
}

std::vector<std::vector<rt::GameObject*>> heights(SlotScreen& s) {
    std::vector<std::vector<rt::GameObject*>> out;
    for (std::size_t r = 0; r < s.reelCount(); ++r) out.push_back(s.byHeight(r));
    return out;
}

struct TitleCase {
    std::int32_t slotId;
    bool allWays;
};

class SpinThroughTheHub : public ::testing::TestWithParam<TitleCase> {};

TEST_P(SpinThroughTheHub, ReelsStartApartTravelTheirCellsAndEndOnTheOutcome) {
    SlotScreen s;
    ASSERT_TRUE(s.open(GetParam().slotId));
    SlotMainBase& c = *s.controller();
    EXPECT_EQ(c.casinoFunc->allLines, GetParam().allWays);
    slottest::seedEngine(*c.casinoFunc, 11);
    const auto before = heights(s);
    const auto atStart = s.snapshot();

    const slottest::SpinRecord rec = s.spin(SlotScreen::replyWithWin(0));
    ReelsGenerationHelper& b = *s.builder();

    // Reported once, with the visible window as compact JSON (reel by reel, top row first).
    ASSERT_EQ(rec.reportWin.size(), 1u);
    EXPECT_EQ(rec.reportWin[0], b.spinWin);
    EXPECT_EQ(rec.extras, nlohmann::json(b.spinViewReal).dump());
    EXPECT_EQ(rec.lastFreeSpinsNumber, b.lastFreeSpinsNumber);
    // Frozen while the report is under way.
    EXPECT_EQ(s.positionsAtReply, atStart);

    // Reel i starts (i + 1) x 0.2 s after the reply: 12 frames apart at 60 Hz.
    for (std::size_t r = 0; r < s.reelCount(); ++r) {
        // A reel that never moved keeps -1, which would make the differences below meaningless.
        ASSERT_GE(rec.reelStartFrame[r], 0) << r;
        if (r > 0) {
            EXPECT_EQ(rec.reelStartFrame[r] - rec.reelStartFrame[r - 1], 12) << r;
        }
    }
    // The 0.2 s delay is 12 frames; up to two more are allowed before a changed position is seen.
    EXPECT_GE(rec.reelStartFrame[0] - rec.replyFrame, 12);
    EXPECT_LE(rec.reelStartFrame[0] - rec.replyFrame, 14);

    EXPECT_EQ(rec.reelStops, static_cast<int>(s.reelCount()));
    EXPECT_EQ(rec.spinAnimationEnds, 1);
    EXPECT_EQ(rec.spinEnds, 1);
    EXPECT_TRUE(SlotEventData::spinMainFuncComplete);
    // The spin loop also gives up after its frame limit, so this tells a finished spin from one
    // that ran out of frames.
    EXPECT_TRUE(SlotEventData::isAnimationComplete);
    expectLandedOnOutcome(s, before);
    EXPECT_TRUE(s.builder()->slotData()->slotDataModel->lastReelAnimationEnded);

    // A second spin starts from where the first ended.
    const auto again = heights(s);
    // The engine is not seeded again, so its generator carries on from the first spin.
    const slottest::SpinRecord second = s.spin(SlotScreen::replyWithWin(0));
    EXPECT_EQ(second.reelStops, static_cast<int>(s.reelCount()));
    expectLandedOnOutcome(s, again);
}

// The suffix depends on allWays alone, so a further case with the same value would need another
// naming rule, as test names must be unique.
INSTANTIATE_TEST_SUITE_P(PaylineAndAllWays, SpinThroughTheHub,
                         ::testing::Values(TitleCase{1, false}, TitleCase{8, true}),
                         [](const auto& info) { return info.param.allWays ? "AllWays" : "Payline"; });

TEST(SlotSpin, ForcedStopLandsEveryReelAtOnceAndReportsEachStop) {
    SlotScreen s;
    ASSERT_TRUE(s.open(1));
    slottest::seedEngine(*s.controller()->casinoFunc, 5);
    const auto before = heights(s);
    int stopsAtPress = -1;
    bool pressed = false;
    std::vector<std::vector<float>> atPress;
    slottest::SpinRecord rec = s.spin(SlotScreen::replyWithWin(0), 30, false, [&](std::int64_t) {
        // Compares the engine's own frame number, not frames since the reply; the flag limits the
        // press to one.
        if (pressed || s.engine.frame() < 60) return;
        pressed = true;
        stopsAtPress = 0;
        SlotUICallbacks::SetOnSpinClick(SlotState::State::Spinning, SlotState::State::Stop);
        atPress = s.snapshot();
    });
    ASSERT_TRUE(pressed);
    EXPECT_EQ(rec.reelStops, static_cast<int>(s.reelCount()));
    EXPECT_EQ(rec.spinAnimationEnds, 1);
    EXPECT_EQ(rec.spinEnds, 1);
    // All stops came in the frame of the press.
    for (std::int64_t f : rec.reelStopFrame) EXPECT_EQ(f, rec.reelStopFrame.front());
    // The first snapshot was taken right after the press, so equality means the reels landed
    // within that call and did not move again.
    EXPECT_EQ(atPress, s.snapshot());
    expectLandedOnOutcome(s, before);

    // Ignored while a report is pending.
    Api::spinClicked = true;
    // No frame is stepped between the two snapshots, so they show the effect of the press alone.
    const auto still = s.snapshot();
    SlotUICallbacks::SetOnSpinClick(SlotState::State::Spinning, SlotState::State::Stop);
    EXPECT_EQ(still, s.snapshot());
    Api::spinClicked = false;
}

}  // namespace
