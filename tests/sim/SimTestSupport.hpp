#pragma once
// Fixture games of the simulator tests and a way to capture what the tools print.
#include <sstream>
#include <string>

#include "SlotFunc/CasinoFunc.hpp"
#include "SlotFunc/SimulationSupport.hpp"
#include "sim/Runner.hpp"
#include "sim/Titles.hpp"

namespace simtest {

inline std::string fixture(const std::string& name) {
    return std::string(ORVANTA_TEST_FIXTURES_DIR) + "/sim/" + name + "/";
}

// Settings of a fixture game read through the file path (debug set-up).
inline SlotFunc::CasinoSettings settings(const std::string& name, std::initializer_list<const char*> flags = {},
                                         const std::string& generations = "20k", const std::string& progress = "5k") {
    SlotFunc::CasinoSettings s;
    s.pFolder(fixture(name));
    s.pBaseReelsSheetName("BaseReels");
    s.pFreeReelsSheetName("FreeSpinsReels");
    s.pGenerations(generations);
    s.pProgress(progress);
    for (const char* f : flags) orv::sim::setFlag(s, f);
    return s;
}

// What a run prints to the tools' output, with the engine's log lines.
struct Captured {
    std::string text;
    orv::sim::RunResult result;
};

inline Captured runCaptured(const orv::sim::RunOptions& options) {
    std::ostringstream out;
    Captured c;
    {
        SlotFunc::simulation::ScopedOutput scoped(out);
        c.result = orv::sim::run(options);
    }
    c.text = out.str();
    return c;
}

inline orv::sim::RunOptions runOptions(SlotFunc::CasinoSettings s, uint32_t seed, int32_t threads) {
    orv::sim::RunOptions o;
    o.settings = std::move(s);
    o.seed = seed;
    o.threads = threads;
    o.streams = threads;
    o.progressBar = false;
    return o;
}

}  // namespace simtest
