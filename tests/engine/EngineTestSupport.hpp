#pragma once
// Shared helpers of the engine tests: fixture games, scripted random sources, quiet engines.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SlotFunc/CasinoFunc.hpp"

namespace enginetest {

inline std::string fixtureDir(const std::string& name) {
    return std::string(ORVANTA_TEST_FIXTURES_DIR) + "/engine/" + name + "/";
}

// Plays back a list of values (cycling); each draw is clamped into the requested range.
class ScriptedRandom : public SlotFunc::helper::Random {
public:
    explicit ScriptedRandom(std::vector<int32_t> values) : values_(std::move(values)) {}
    int32_t Next() override { return take(); }
    int32_t Next(int32_t maxValue) override { return maxValue <= 0 ? 0 : std::clamp(take(), 0, maxValue - 1); }
    int32_t Next(int32_t minValue, int32_t maxValue) override {
        return maxValue <= minValue ? minValue : std::clamp(take(), minValue, maxValue - 1);
    }
    double NextDouble() override { return 0.5; }
    size_t draws() const { return pos_; }

private:
    int32_t take() { return values_.empty() ? 0 : values_[pos_++ % values_.size()]; }
    std::vector<int32_t> values_;
    size_t pos_ = 0;
};

inline SlotFunc::CasinoSettings settingsFor(void (*flag)(SlotFunc::CasinoSettings&) = nullptr) {
    SlotFunc::CasinoSettings s;
    s.pBaseReelsSheetName("BaseReels");
    s.pFreeReelsSheetName("FreeSpinsReels");
    if (flag) flag(s);
    return s;
}

// An engine with a fixed MT seed, no console output, sheets read from tests/fixtures/engine/<name>/.
inline std::unique_ptr<SlotFunc::CasinoFunc> quietEngine(int32_t seed = 1) {
    auto engine = std::make_unique<SlotFunc::CasinoFunc>(seed);
    engine->setLogSink([](const std::string&) {});
    engine->setShouldBeAWInRandom(std::make_unique<ScriptedRandom>(std::vector<int32_t>{99}));
    return engine;
}

inline std::unique_ptr<SlotFunc::CasinoFunc> fixtureEngine(const std::string& name, SlotFunc::CasinoSettings settings,
                                                           int32_t seed = 1) {
    auto engine = quietEngine(seed);
    engine->setResourceFolderOverride(fixtureDir(name));
    engine->SetupGame(settings, false);
    return engine;
}

// Writes a view given reel by reel.
inline void setView(SlotFunc::CasinoFunc& engine, const SlotFunc::View& v) {
    for (size_t r = 0; r < v.size(); ++r) engine.view[r] = v[r];
}

}  // namespace enginetest
