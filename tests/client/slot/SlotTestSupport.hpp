// A headless slot screen for the tests: the real "JadeCodex" scene, and two stand-ins for the
// companion scenes that announce themselves as the real ones do ("SlotUI" also holds the object
// "SpinButton"). Spins are driven through the slot hub the way the spin cycle drives them; the
// server's reply is a plain record handed in by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/MersenneTwister.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/Engine.hpp"
#include "rt/GameObject.hpp"
#include "rt/ui/AudioBackend.hpp"
#include "rt/ui/Button.hpp"
#include "slot/ReelComponent.hpp"
#include "slot/ReelsGenerationHelper.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/SlotMain.hpp"
#include "slot/SymbolComponent.hpp"
#include "slot/scenes/SlotScenes.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

namespace slottest {

// Announces its scene to the game's controller when it starts, like SlotsUIMain and CasinoLevelMain.
class SceneAnnouncer : public rt::Cloneable<SceneAnnouncer> {
public:
    std::string sceneName;

protected:
    void start() override { SlotUICallbacks::SetOnPreloadData(sceneName); }
};

// The outcome-shaping draw fixed at a value that shapes nothing.
class FixedRandom final : public SlotFunc::helper::Random {
public:
    explicit FixedRandom(std::int32_t v) : v_(v) {}
    std::int32_t Next() override { return v_; }
    std::int32_t Next(std::int32_t maxValue) override { return maxValue <= 0 ? 0 : v_ % maxValue; }
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override {
        return maxValue <= minValue ? minValue : minValue + v_ % (maxValue - minValue);
    }
    double NextDouble() override { return 0.5; }

private:
    std::int32_t v_;
};

inline void seedEngine(SlotFunc::CasinoFunc& e, std::int32_t seed) {
    e.setPRNG(std::make_unique<SlotFunc::helper::MersenneTwister>(seed));
    e.setShouldBeAWInRandom(std::make_unique<FixedRandom>(95));
}

struct SpinRecord {
    std::vector<std::int64_t> reportWin;
    std::string extras;
    std::string freeSpinData;
    std::int32_t lastFreeSpinsNumber = 0;
    std::int32_t freeSpinsLeft = 0;
    int reelStops = 0;
    int spinAnimationEnds = 0;
    int spinEnds = 0;
    std::int64_t replyFrame = 0;
    std::vector<std::int64_t> reelStartFrame;  // first frame each reel moved after the reply
    std::vector<std::int64_t> reelStopFrame;   // frame of each reel's stop, in stop order
    std::vector<bool> spinEndEnableComponents;
};

class SlotScreen {
public:
    SlotScreen() {
        UserPrefs::useInMemory();
        Api::resetForTests();
        SlotUICallbacks::reset();
        SlotEventData::reset();
        rt::silentAudio().clearLog();
        registerSlotScenes(engine.scenes());
        for (const char* name : {"SlotUI", "CasinoLobbyLevel"}) {
            engine.scenes().registerScene(name, [name](rt::Scene& s) {
                rt::GameObject& o = s.createObject(std::string(name) + "Stub");
                o.addComponent<SceneAnnouncer>().sceneName = name;
                if (std::string(name) == "SlotUI") s.createObject("SpinButton").addComponent<rt::Button>();
            });
        }
        UserPrefs::Bet.set(100);
        UserPrefs::AudioSettings.set(1);
    }
    ~SlotScreen() { SlotUICallbacks::reset(); }

    // Opens the slot scene for a server slot id and waits for the game's set-up.
    bool open(std::int32_t slotId) {
        UserPrefs::SlotId.set(slotId);
        engine.scenes().loadScene(kSlotSceneName);
        entry = catalogEntryForSlotId(slotId);
        if (entry == nullptr) return false;
        return engine.runUntil([this] { return controller() && controller()->areGameScenesLoaded; }, 120);
    }

    SlotMainBase* controller() {
        rt::GameObject* o = entry ? engine.world().find(entry->objectName) : nullptr;
        return o ? o->getComponent<SlotMainBase>() : nullptr;
    }
    ReelsGenerationHelper* builder() {
        rt::GameObject* c = engine.world().find("MainCamera");
        return c ? c->getComponent<ReelsGenerationHelper>() : nullptr;
    }
    rt::GameObject* reel(std::size_t i) { return engine.world().get(builder()->listOfReels[i]); }
    std::size_t reelCount() { return static_cast<std::size_t>(builder()->reels); }

    // Symbols of a reel from the lowest up.
    std::vector<rt::GameObject*> byHeight(std::size_t r) {
        std::vector<rt::GameObject*> out(reel(r)->children().begin(), reel(r)->children().end());
        std::sort(out.begin(), out.end(), ReelComponent::YPositionComparison);
        return out;
    }

    // Starts a spin as the spin cycle does and answers it after `replyAfterFrames` frames with
    // `reply`; steps until the spin ends (or maxFrames). `duringRun(frame)` runs after every frame
    // once the reply is delivered.
    SpinRecord spin(const SpinResponse& reply, int replyAfterFrames = 30, bool buyFreeSpins = false,
                    const std::function<void(std::int64_t)>& duringRun = {}, int maxFrames = 900) {
        SpinRecord rec;
        rec.reelStartFrame.assign(reelCount(), -1);
        auto stops = SlotUICallbacks::Slot_OnReelStop.connect([&] {
            ++rec.reelStops;
            rec.reelStopFrame.push_back(engine.frame());
        });
        auto animEnd = SlotUICallbacks::Slot_OnSpinAnimationEnd.connect([&] { ++rec.spinAnimationEnds; });
        auto end = SlotUICallbacks::Slot_OnSpinEnd.connect(
            [&](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&, const SlotUICallbacks::WinnerLines&,
                const SlotUICallbacks::WinnersAllLines*, bool, std::int64_t, bool, bool enable, bool showAll,
                const SlotUICallbacks::Action& cb, const SpinResponse*) {
                ++rec.spinEnds;
                rec.spinEndEnableComponents.push_back(enable || showAll);
                // The slot screen hands the callback back once it has shown the win.
                if (handBackSpinEnd) pendingCallback = cb;
            });
        SlotUICallbacks::SetOnSpinBeforeApiRequest(
            [&](std::int64_t win, std::int32_t last, std::int64_t, std::int32_t left, const std::string& extras,
                const std::string& special) {
                rec.reportWin.push_back(win);
                rec.lastFreeSpinsNumber = last;
                rec.freeSpinsLeft = left;
                rec.extras = extras;
                rec.freeSpinData = special;
                Api::spinClicked = true;  // the report is under way
            },
            buyFreeSpins);
        engine.runFrames(replyAfterFrames);
        positionsAtReply = snapshot();
        Api::spinClicked = false;
        rec.replyFrame = engine.frame();
        SlotUICallbacks::SetOnSpinClick(SlotState::State::Idle, SlotState::State::Spinning, &reply);
        auto last = snapshot();
        for (int i = 0; i < maxFrames && (rec.spinEnds == 0 || engine.world().tweens().activeCount() > 0 || pendingCallback ||
                                        !SlotEventData::isAnimationComplete);
             ++i) {
            engine.step();
            auto now = snapshot();
            for (std::size_t r = 0; r < reelCount(); ++r)
                if (rec.reelStartFrame[r] < 0 && now[r] != last[r]) rec.reelStartFrame[r] = engine.frame();
            last = std::move(now);
            if (duringRun) duringRun(engine.frame());
            if (pendingCallback) {
                auto cb = std::move(pendingCallback);
                pendingCallback = {};
                cb();
            }
        }
        return rec;
    }

    std::vector<std::vector<float>> snapshot() {
        std::vector<std::vector<float>> out(reelCount());
        for (std::size_t r = 0; r < reelCount(); ++r)
            for (rt::GameObject* c : reel(r)->children()) out[r].push_back(c->position().y);
        return out;
    }

    static SpinResponse replyWithWin(std::int64_t currentWin) {
        SpinResponse r;
        r.status = "200";
        r.data.spin.userData.current_win = currentWin;
        return r;
    }

    rt::Engine engine;
    const SlotCatalogEntry* entry = nullptr;
    // Whether spin() hands the spin-end callback back (on the next frame); a test that stands in
    // for the slot screen itself clears it.
    bool handBackSpinEnd = true;
    SlotUICallbacks::Action pendingCallback;
    std::vector<std::vector<float>> positionsAtReply;
};

}  // namespace slottest
