// Owns every started routine of one world and resumes them at their resume points. Routines
// resume in the order they were started. A routine may start, stop or destroy anything while it
// runs, itself included: stopping a running routine destroys it as soon as it suspends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "rt/FrameTime.hpp"
#include "rt/Routine.hpp"

namespace rt {

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const FrameTime& clock) : clock_(clock) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Takes the routine and runs it up to its first suspension. owner may be null (a free routine).
    // Returns an invalid handle when the routine is empty or finished before suspending.
    RoutineHandle start(Routine routine, Component* owner = nullptr);
    void stop(RoutineHandle h);
    void stopAllOf(const Component* owner);
    void stopAll();
    bool isRunning(RoutineHandle h) const;
    std::size_t count() const;
    std::size_t countOf(const Component* owner) const;

    // Frame phases, called by the world.
    void resumeFramePhase();
    void resumeEndOfFrame();

    const FrameTime& clock() const { return clock_; }
    bool inEndOfFramePhase() const { return endPhase_; }

  private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        bool running = false;
        bool stopRequested = false;
    };

    void resume(Entry& e);
    void finish(std::uint64_t id);
    bool ready(const Entry& e, bool endOfFramePhase) const;
    void runPhase(bool endPhase);
    void destroyEntry(std::map<std::uint64_t, std::unique_ptr<Entry>>::iterator it);

    const FrameTime& clock_;
    std::map<std::uint64_t, std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    bool endPhase_ = false;
};

}  // namespace rt
