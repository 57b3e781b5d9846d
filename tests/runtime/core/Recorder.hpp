// Test helper: a component that writes its lifecycle calls into a shared trace.
#pragma once

#include <string>
#include <vector>

#include "rt/Engine.hpp"

namespace rttest {

using Trace = std::vector<std::string>;

// The trace is borrowed and must outlive the component, whose last entries are written on
// destruction. A copy made by instantiating an object writes to the same trace under the same tag.
class Recorder : public rt::Cloneable<Recorder> {
  public:
    Recorder(Trace* trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}

    int updates = 0;
    int fixedUpdates = 0;

  protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update(float) override {
        ++updates;
        if (traceUpdates)
            note("update");
    }
    void fixedUpdate(float) override { ++fixedUpdates; }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

  public:
    // Off by default, so that traces show only lifecycle changes; the counters run either way.
    bool traceUpdates = false;

  private:
    void note(const char* what) { trace_->push_back(tag_ + ":" + what); }
    Trace* trace_;
    std::string tag_;
};

}  // namespace rttest
