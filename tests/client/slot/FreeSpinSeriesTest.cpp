// Free-spin series on the real slot scene: the reels, the game's controller with its pop-up and
// animations, the slot hub, and a stand-in for the slot screen's side of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SlotTestSupport.hpp"
#include "format/NumberFormat.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "freespins/FreeSpinsAnimationComponent.hpp"
#include "freespins/FreeSpinsAnimationControllerComponent.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/ui/UI.hpp"

namespace {

using slottest::SlotScreen;
using H = SlotUICallbacks;

// The slot screen's answers, connected before the game is set up (as the slot interface is):
// every spin end is handed back at once, a large win's dialog closes at once, the pop-up
// callbacks run at once, and a restored series is announced when the engine is handed over.
struct SlotScreenAnswers {
    std::vector<std::string> events;  // "end", "end+" (enableComponents), "largeWin"
    int startClicks = 0;
    rt::ConnectionBag bag;

    SlotScreenAnswers() {
        bag += H::Slot_OnSpinEnd.connect(
            [this](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&, const H::WinnerLines&,
                   const H::WinnersAllLines*, bool, std::int64_t, bool, bool enable, bool, const H::Action& cb,
                   const SpinResponse*) {
                events.push_back(enable ? "end+" : "end");
                if (cb) cb();
            });
        bag += H::Slot_OnShowWinAnimation.set([this](const H::OnShowWinAnimationEndCallback& cb, std::int64_t) {
            events.push_back("largeWin");
            if (cb) cb();
        });
        bag += H::Slot_OnFreeSpinsTriggered.connect(
            [](const H::OnFreeSpinsTriggeredCallback& cb, const SymbolImages& images) { cb(images); });
        bag += H::Slot_OnExtraFreeSpinsTriggered.connect([](const H::OnExtraFreeSpinsTriggeredCallback& cb) { cb(); });
        bag += H::Slot_OnLastFreeSpin.connect([](const H::OnLastFreeSpinCallback& cb, HandleSlotData& d) { cb(d); });
        bag += H::Slot_OnStartFreeSpinsClick.connect([this] { ++startClicks; });
        bag += H::Slot_OnPreloadData.connect([](SlotFunc::CasinoFunc&) {
            if (UserPrefs::LoadedIsDataLoaded.get() == 1 && UserPrefs::LoadedNumberOfFreeSpins.get() > 0)
                H::SetOnLoadedDataContinueFreeSpins(UserPrefs::LoadedNumberOfFreeSpins.get());
        });
    }
    // Events since `from`, and how many large-win checks they hold.
    std::vector<std::string> since(std::size_t from) const { return {events.begin() + std::ptrdiff_t(from), events.end()}; }
};

struct Popup {
    rt::GameObject* object;
    FreeSpinPopupBase& component() const { return *object->getComponent<FreeSpinPopupBase>(); }
    bool open() const { return component().isOpen(); }
    std::string text() const { return object->findInChildren("popUpText")->getComponent<rt::Text>()->text(); }
    rt::Button& button() const { return *component().button(); }
};

Popup popupOf(SlotScreen& s) { return {s.engine.world().find("freeSpinsPopup")}; }

// Waits for the pop-up's start button and presses it.
bool pressStart(SlotScreen& s, const Popup& p) {
    s.engine.runUntil([&] { return p.button().isInteractable(); }, 600);
    return p.button().click();
}

rt::GameObject& holderOf(SlotScreen& s, std::size_t reel) {
    return *s.engine.world().find("freeSpinsAnimation")->child(reel);
}

std::size_t liveChildren(const rt::GameObject& o) {
    std::size_t n = 0;
    for (const rt::GameObject* c : o.children()) n += c->isDestroyed() ? 0 : 1;
    return n;
}

// Symbol pops of the reveal still standing (shown, not yet hidden by the next spin).
std::size_t poppedSymbols(SlotScreen& s) {
    std::size_t n = 0;
    for (std::size_t r = 0; r < 5; ++r)
        for (rt::GameObject* reveal : holderOf(s, r).children())
            for (rt::GameObject* pop : reveal->children())
                if (auto* p = pop->getComponent<FreeSpinsAnimationComponent>(); p && p->isVisible && pop->activeSelf()) ++n;
    return n;
}

std::vector<std::int32_t> reelsShowing(const ReelsGenerationHelper::SpinView& view, std::int64_t symbol) {
    std::vector<std::int32_t> out;
    for (std::size_t r = 0; r < view.size(); ++r)
        for (std::int64_t cell : view[r])
            if (cell == symbol) {
                out.push_back(static_cast<std::int32_t>(r));
                break;
            }
    return out;
}

// A bought series of the expanding-symbol game: the choice pop-up with its five candidates, the
// start button usable only once the fifth has faded in, the reveal reel by reel left to right with
// the spin handed on only after the last reel, and the series total in the closing pop-up.
TEST(SlotFreeSpinSeries, ExpandingSymbolChoiceRevealAndTotal) {
    bool revealed = false;
    for (std::int32_t seed = 1; seed <= 6 && !revealed; ++seed) {
        SCOPED_TRACE(seed);
        SlotScreen s;
        s.handBackSpinEnd = false;
        SlotScreenAnswers answers;
        ASSERT_TRUE(s.open(1));
        SlotFunc::CasinoFunc& e = *s.controller()->casinoFunc;
        slottest::seedEngine(e, seed);
        ReelsGenerationHelper& b = *s.builder();
        const Popup popup = popupOf(s);
        ASSERT_NE(popup.object, nullptr);
        const rt::Image& picture = *popup.object->findInChildren("freeSpinsPopUpSymbol")->getComponent<rt::Image>();

        std::vector<std::string> shown;
        std::int64_t fifthIn = -1, usable = -1, opened = -1;
        const auto watch = [&](std::int64_t frame) {
            if (!popup.open()) return;
            if (opened < 0) opened = frame;
            if (shown.empty() || shown.back() != picture.sprite().name) shown.push_back(picture.sprite().name);
            if (fifthIn < 0 && shown.size() == 5 && picture.color().a >= 1.0f) fifthIn = frame;
            if (usable < 0 && popup.button().isInteractable()) usable = frame;
        };
        s.spin(SlotScreen::replyWithWin(0), 30, true, watch);
        const auto model = b.slotData()->slotDataModel;
        ASSERT_TRUE(model->showFreeSpinsDialog);
        ASSERT_TRUE(popup.open());
        EXPECT_EQ(popup.text(), "10 Free Spins");
        for (int i = 0; i < 600 && usable < 0; ++i) {
            s.engine.step();
            watch(s.engine.frame());
        }
        const std::int64_t chosen = e.getJadeCodexGameSymbol();
        std::vector<std::string> candidates;
        for (const rt::Sprite& c : model->symbolImagesLoad) candidates.push_back(c.name);
        ASSERT_EQ(candidates.size(), 5u);
        EXPECT_EQ(shown, candidates);
        EXPECT_EQ(shown.back(), b.symbolImages[static_cast<std::size_t>(chosen)].name);
        EXPECT_GE(usable, fifthIn);
        EXPECT_GE(fifthIn, 0);
        EXPECT_NEAR(double(usable - opened) / 60.0, 6.3, 0.05);
        ASSERT_TRUE(popup.button().click());
        EXPECT_EQ(answers.startClicks, 1);

        std::int64_t total = 0;
        int spins = 0;
        while (e.getNumberOfFreeGames() > 0 && spins < 40) {
            std::vector<std::int32_t> order;  // reels in the order their reveal started
            const std::size_t from = answers.events.size();
            const auto rec = s.spin(SlotScreen::replyWithWin(0), 30, false, [&](std::int64_t) {
                for (std::size_t r = 0; r < 5; ++r)
                    for (rt::GameObject* o : holderOf(s, r).children()) {
                        auto* a = o->getComponent<FreeSpinsAnimationControllerComponent>();
                        if (a && a->isPlayAnimation && (order.empty() || order.back() != std::int32_t(r)))
                            order.push_back(std::int32_t(r));
                    }
            });
            ++spins;
            total += rec.reportWin.at(0);
            EXPECT_EQ(rec.freeSpinData, std::to_string(chosen));
            EXPECT_EQ(b.spinSymbolImages[static_cast<std::size_t>(chosen)], b.symbolFreeImages[static_cast<std::size_t>(chosen)]);
            const auto ends = answers.since(from);
            if (ends.size() >= 2 && ends[1] == "end+") {
                // Lines first; the rest of the spin end only after the last reel has revealed.
                revealed = true;
                EXPECT_EQ(ends[0], "end");
                EXPECT_EQ(order, reelsShowing(b.spinView, chosen));
                EXPECT_FALSE(order.empty());
                // The pops stay up until the next spin starts.
                EXPECT_GE(poppedSymbols(s), order.size());
            } else {
                EXPECT_TRUE(order.empty());
            }
            if (popup.open() && !b.slotData()->slotDataModel->isLastFreeSpin) {
            ASSERT_TRUE(pressStart(s, popup));
        }
        }
        EXPECT_TRUE(b.slotData()->slotDataModel->isLastFreeSpin);
        EXPECT_TRUE(popup.open());
        EXPECT_EQ(popup.text(), "You have won : " + NumberFormat::n0(total));
        EXPECT_EQ(s.controller()->lastPopUpText, popup.text());
        EXPECT_EQ(b.lastFreeSpinsNumber, -1);
        EXPECT_EQ(e.getJadeCodexGameSymbol(), -1);
    }
    EXPECT_TRUE(revealed) << "no free spin in the seeds tried paid the chosen symbol";
}

// The wild middle reel: nothing after the spin that starts the series, the overlay from the end
// of the first free spin on, gone at the end of the last. Its animation hands the spin end back at
// once, so the second spin end is raised inside the first: the large-win check still runs once.
TEST(SlotFreeSpinSeries, WildMiddleReelLivesForTheSeriesAndEachSpinChecksOneLargeWin) {
    SlotScreen s;
    s.handBackSpinEnd = false;
    SlotScreenAnswers answers;
    ASSERT_TRUE(s.open(9));
    SlotFunc::CasinoFunc& e = *s.controller()->casinoFunc;
    slottest::seedEngine(e, 5);
    const Popup popup = popupOf(s);
    const SpinResponse bigWin = SlotScreen::replyWithWin(1000);  // 10 x the bet of 100

    std::size_t from = answers.events.size();
    s.spin(bigWin, 30, true);
    ASSERT_TRUE(s.builder()->slotData()->slotDataModel->showFreeSpinsDialog);
    EXPECT_EQ(answers.since(from), (std::vector<std::string>{"end", "largeWin"}));
    EXPECT_EQ(liveChildren(holderOf(s, 2)), 0u);
    EXPECT_EQ(popup.text(), "3 Free Spins - Middle reel is full with wilds");
    ASSERT_TRUE(pressStart(s, popup));

    int spins = 0;
    while (e.getNumberOfFreeGames() > 0 && spins < 60) {
        from = answers.events.size();
        s.spin(bigWin);
        ++spins;
        EXPECT_EQ(answers.since(from), (std::vector<std::string>{"end", "end+", "largeWin"})) << spins;
        EXPECT_EQ(liveChildren(holderOf(s, 2)), e.getNumberOfFreeGames() > 0 ? 5u : 0u) << spins;
        for (std::size_t r : {0u, 1u, 3u, 4u}) EXPECT_EQ(liveChildren(holderOf(s, r)), 0u);
        if (popup.open() && !s.builder()->slotData()->slotDataModel->isLastFreeSpin) {
            ASSERT_TRUE(pressStart(s, popup));
        }
    }
    EXPECT_GE(spins, 2);
    EXPECT_EQ(popup.text().rfind("You have won : ", 0), 0u);
}

// The expanding wilds of the base game: the spin ends twice (lines, then the rest after the
// wilds have grown), the large-win check runs on the second only, the covered symbols are really
// hidden while the wilds stand, and the next spin's reply takes the wilds away again.
TEST(SlotFreeSpinSeries, ExpandingWildsEndTheSpinTwiceAndCoverTheirCells) {
    SlotScreen s;
    s.handBackSpinEnd = false;
    SlotScreenAnswers answers;
    rt::HeadlessRenderer renderer;
    s.engine.setRenderer(&renderer);
    ASSERT_TRUE(s.open(12));
    SlotFunc::CasinoFunc& e = *s.controller()->casinoFunc;
    // A seed whose first spin grows a wild over a whole reel.
    const auto wholeReel = [](const SlotFunc::SpinData& d) {
        if (!d.pAnimateSymbolIsAnimating()) return false;
        for (const auto& column : d.pAnimateSymbolsView())
            if (!column.empty() && std::find(column.begin(), column.end(), -1) == column.end()) return true;
        return false;
    };
    std::int32_t seed = 1;
    for (; seed < 2000; ++seed) {
        slottest::seedEngine(e, seed);
        e.spinButtonClick(false);
        if (wholeReel(e.getSpinData())) break;
    }
    ASSERT_LT(seed, 2000);
    slottest::seedEngine(e, seed);

    const auto rec = s.spin(SlotScreen::replyWithWin(1000));
    EXPECT_EQ(answers.events, (std::vector<std::string>{"end", "end+", "largeWin"}));
    EXPECT_EQ(rec.spinEnds, 2);
    const auto& wilds = s.builder()->slotData()->slotDataModel->spinData->pAnimateSymbolsView();
    std::size_t covered = 0;
    for (std::size_t r = 0; r < wilds.size(); ++r) {
        bool whole = !wilds[r].empty();
        for (std::int64_t cell : wilds[r]) whole = whole && cell != -1;
        EXPECT_EQ(liveChildren(holderOf(s, r)), whole ? 3u : 0u) << r;
        covered += whole ? 3 : 0;
    }
    ASSERT_GT(covered, 0u);
    s.engine.runFrames(1);
    EXPECT_EQ(renderer.frame().findAll("symbolImage").size(), 15 - covered);

    // The next spin's reply clears them at the end of its frame and shows the symbols again.
    std::size_t afterReply = 0, overlaysAfterReply = 99;
    s.spin(SlotScreen::replyWithWin(0), 30, false, [&](std::int64_t) {
        if (afterReply == 0) {
            afterReply = renderer.frame().findAll("symbolImage").size();
            overlaysAfterReply = 0;
            for (std::size_t r = 0; r < 5; ++r) overlaysAfterReply += liveChildren(holderOf(s, r));
        }
    });
    EXPECT_EQ(afterReply, 15u);
    EXPECT_EQ(overlaysAfterReply, 0u);
    s.engine.setRenderer(nullptr);
}

// A seed whose bought series retriggers, found by playing the engine the way the reel builder
// plays it (every spin then draws the off-screen symbols from the same generator).
std::int32_t seedForRetrigger(SlotFunc::CasinoFunc& e, std::int32_t fakes) {
    for (std::int32_t seed = 1; seed < 300; ++seed) {
        e.setNumberOfFreeGamesLeft(0);
        slottest::seedEngine(e, seed);
        e.forceScatterAll();
        e.spinButtonClick(true);
        (void)e.getNumberOfRandomSymbols(fakes);
        bool retriggered = false;
        for (int guard = 0; e.getNumberOfFreeGames() > 0 && guard < 100 && !retriggered; ++guard) {
            const std::int32_t before = e.getNumberOfFreeGames();
            e.spinButtonClick(false);
            (void)e.getNumberOfRandomSymbols(fakes);
            retriggered = e.getNumberOfFreeGames() >= before;
        }
        e.setNumberOfFreeGamesLeft(0);
        e.setTotalFreeSpinsMoneyWon(0);
        if (retriggered) return seed;
    }
    return -1;
}

// A retrigger inside a series shows the extra free spins pop-up and extends the series.
TEST(SlotFreeSpinSeries, RetriggerShowsTheExtraFreeSpinsPopUp) {
    SlotScreen s;
    s.handBackSpinEnd = false;
    SlotScreenAnswers answers;
    ASSERT_TRUE(s.open(3));
    SlotFunc::CasinoFunc& e = *s.controller()->casinoFunc;
    ReelsGenerationHelper& b = *s.builder();
    const std::int32_t seed = seedForRetrigger(e, b.numberOfFakeSymbolsToLoad);
    ASSERT_GT(seed, 0);
    slottest::seedEngine(e, seed);
    const Popup popup = popupOf(s);
    s.spin(SlotScreen::replyWithWin(0), 30, true);
    ASSERT_TRUE(b.slotData()->slotDataModel->showFreeSpinsDialog);
    EXPECT_EQ(popup.text(), "15 Free Spins - x3 multiplier");
    ASSERT_TRUE(pressStart(s, popup));

    bool extra = false;
    for (int spins = 0; e.getNumberOfFreeGames() > 0 && spins < 100 && !extra; ++spins) {
        const std::int32_t before = b.lastFreeSpinsNumber;
        s.spin(SlotScreen::replyWithWin(0));
        const auto model = b.slotData()->slotDataModel;
        extra = model->showExtraFreeSpinsDialog;
        if (!extra) continue;
        EXPECT_FALSE(model->showFreeSpinsDialog);
        EXPECT_EQ(b.lastFreeSpinsNumber, before + 14);
        EXPECT_TRUE(popup.open());
        EXPECT_EQ(popup.text(), "15 Extra free spins");
        EXPECT_TRUE(popup.button().isInteractable());
        EXPECT_TRUE(popup.button().click());
        EXPECT_EQ(answers.startClicks, 2);
    }
    EXPECT_TRUE(extra);
}

// A series interrupted by a restart continues from the stored "Loaded_" keys: the continuation
// pop-up, the remaining free spins with the chosen symbol's free picture, and the total of the
// whole series (the stored part plus the spins played now) in the closing pop-up.
TEST(SlotFreeSpinSeries, InterruptedSeriesContinuesFromTheStoredState) {
    SlotScreen s;
    s.handBackSpinEnd = false;
    SlotScreenAnswers answers;
    UserPrefs::LoadedIsDataLoaded.set(1);
    UserPrefs::LoadedIsFreeSpin.set(1);
    UserPrefs::LoadedIsLastFreeSpin.set(0);
    UserPrefs::LoadedNumberOfFreeSpins.set(3);
    UserPrefs::LoadedTotalFreeSpinsMoenyWon.set("5000");
    UserPrefs::LoadedFreeSpinsData.set("2");
    UserPrefs::LoadedExtrasData.set("[[0,1,2],[0,1,2],[0,1,2],[0,1,2],[0,1,2]]");
    ASSERT_TRUE(s.open(1));
    SlotFunc::CasinoFunc& e = *s.controller()->casinoFunc;
    ReelsGenerationHelper& b = *s.builder();
    EXPECT_EQ(b.lastFreeSpinsNumber, 3);
    EXPECT_EQ(e.getJadeCodexGameSymbol(), 2);

    const Popup popup = popupOf(s);
    ASSERT_TRUE(popup.open());
    EXPECT_EQ(popup.text(), "You have (3 ) free spins left. ");
    EXPECT_TRUE(popup.button().isInteractable());
    ASSERT_TRUE(popup.button().click());

    slottest::seedEngine(e, 11);
    std::int64_t total = 5000;
    std::vector<std::int32_t> reported;
    int spins = 0;
    while (e.getNumberOfFreeGames() > 0 && spins < 40) {
        const auto rec = s.spin(SlotScreen::replyWithWin(0));
        ++spins;
        total += rec.reportWin.at(0);
        reported.push_back(rec.lastFreeSpinsNumber);
        EXPECT_EQ(b.spinSymbolImages[2], b.symbolFreeImages[2]);
        if (popup.open() && !b.slotData()->slotDataModel->isLastFreeSpin) {
            ASSERT_TRUE(pressStart(s, popup));
        }
    }
    EXPECT_EQ(spins, 3);
    EXPECT_EQ(reported, (std::vector<std::int32_t>{2, 1, -1}));
    EXPECT_TRUE(b.slotData()->slotDataModel->isLastFreeSpin);
    EXPECT_EQ(popup.text(), "You have won : " + NumberFormat::n0(total));
}

// The open pop-up is drawn over the reels (layers Default < Slot < UI, the pop-up on "UI").
TEST(SlotFreeSpinSeries, PopUpIsDrawnAboveTheReels) {
    SlotScreen s;
    rt::HeadlessRenderer renderer;
    s.engine.setRenderer(&renderer);
    ASSERT_TRUE(s.open(1));
    EXPECT_LT(rt::SortingLayers::index("Default"), rt::SortingLayers::index("Slot"));
    EXPECT_LT(rt::SortingLayers::index("Slot"), rt::SortingLayers::index("UI"));
    H::SetOnLoadedDataContinueFreeSpins(4);
    s.engine.runFrames(70);  // scaled in
    const rt::DrawList& frame = renderer.frame();
    const rt::DrawItem* box = frame.find("popUpBox");
    const rt::DrawItem* text = frame.find("popUpText");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "You have (4 ) free spins left. ");
    const auto symbols = frame.findAll("symbolImage");
    ASSERT_EQ(symbols.size(), 15u);
    for (const rt::DrawItem* cell : symbols) EXPECT_LT(cell, box);
    s.engine.setRenderer(nullptr);
}

}  // namespace
