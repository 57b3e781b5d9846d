/*
 * Suspends coroutines with a note of what they wait for, and resumes them when a frame phase finds
 * that wait met. Each awaiter writes a fresh WaitState into the promise; ready() later tests it
 * against the clock, and resume() clears it before the body continues. Entries are keyed by
 * ascending id, so map order is start order. Code run by a routine may change the map at any
 * point, so loops work from copied ids and look each one up again.
 */
#include "rt/Routine.hpp"

#include <exception>
#include <string>

#include "rt/Component.hpp"
#include "rt/Log.hpp"
#include "rt/RoutineScheduler.hpp"

namespace rt {

namespace detail {

void TimedAwait::await_suspend(Routine::Handle h) const noexcept {
    // The frame target makes even seconds(0) wait for the next frame. With scaled time at 2.0 s in
    // frame 10, seconds(0.5) needs both 2.5 s and frame 11.
    auto& p = h.promise();
    const FrameTime& c = p.scheduler->clock();
    p.wait = WaitState{};
    p.wait.kind = kind;
    p.wait.targetUs = (kind == WaitKind::Seconds ? c.scaledUs : c.realUs) + toMicros(seconds);
    p.wait.targetFrame = c.frame + 1;
}

void FramesAwait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitState{};
    p.wait.kind = WaitKind::Frames;
    p.wait.targetFrame = p.scheduler->clock().frame + frames;
}

void EndOfFrameAwait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitState{};
    p.wait.kind = WaitKind::EndOfFrame;
    // Awaited during update of frame 7, this targets frame 7; awaited inside the end-of-frame
    // phase of frame 7, it targets frame 8.
    p.wait.targetFrame = p.scheduler->clock().frame + (p.scheduler->inEndOfFramePhase() ? 1 : 0);
}

void UntilAwait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitState{};
    p.wait.kind = WaitKind::Until;
    // Only the pointer is kept, so the predicate object must live until the wait ends.
    // await_ready() has already tested it once in this frame, hence the next test is in the
    // following one.
    p.wait.predicate = predicate;
    p.wait.call = call;
    p.wait.targetFrame = p.scheduler->clock().frame + 1;
}

bool RoutineAwait::await_ready() const noexcept {
    // start() returns id 0 for a routine that finished before suspending, so waiting on it
    // continues at once. A stale nonzero id still suspends until the next frame.
    return id == 0;
}

void RoutineAwait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitState{};
    p.wait.kind = WaitKind::Routine;
    p.wait.routineId = id;
    p.wait.targetFrame = p.scheduler->clock().frame + 1;
}

}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    // A coroutine handle does not own its frame, so dropping the entries alone would leak the
    // frames and skip their locals' destructors.
    stopAll();
}

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
    Routine::Handle h = routine.release();
    if (!h)
        return {};
    const std::uint64_t id = nextId_++;
    // The promise must know its scheduler before the first resume, because the awaiters read the
    // clock through it.
    h.promise().scheduler = this;
    h.promise().id = id;
    auto entry = std::make_unique<Entry>();
    entry->id = id;
    entry->handle = h;
    entry->owner = owner;
    Entry& e = *entry;
    entries_.emplace(id, std::move(entry));
    resume(e);
    return isRunning(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::resume(Entry& e) {
    // The Entry reference survives map changes made by the body, since entries are heap-allocated
    // and stop() only marks a running one.
    const std::uint64_t id = e.id;
    e.running = true;
    e.handle.promise().wait = WaitState{};
    e.handle.resume();
    e.running = false;
    auto& p = e.handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            logError(std::string("routine stopped by an exception: ") + ex.what());
        } catch (...) {
            logError("routine stopped by an unknown exception");
        }
        p.error = nullptr;
        e.stopRequested = true;
    }
    if (e.handle.done() || e.stopRequested)
        finish(id);
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it != entries_.end())
        destroyEntry(it);
}

void RoutineScheduler::destroyEntry(std::map<std::uint64_t, std::unique_ptr<Entry>>::iterator it) {
    // Unlink before destroying the frame: the locals' destructors may call back into the scheduler.
    std::unique_ptr<Entry> e = std::move(it->second);
    entries_.erase(it);
    // The coroutine must be suspended here, as destroying an executing one is undefined. stop()
    // checks the running flag for that, and resume() calls finish() only after control has come
    // back.
    e->handle.destroy();
}

void RoutineScheduler::stop(RoutineHandle h) {
    auto it = entries_.find(h.id);
    if (it == entries_.end())
        return;
    if (it->second->running) {
        it->second->stopRequested = true;  // destroyed as soon as it suspends
        return;
    }
    destroyEntry(it);
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    // Ids are collected first because stop() erases from the map being walked. A null owner
    // selects the free routines.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, e] : entries_)
        if (e->owner == owner)
            ids.push_back(id);
    for (std::uint64_t id : ids)
        stop(RoutineHandle{id});
}

void RoutineScheduler::stopAll() {
    // A routine's destructors may start others: repeat until empty.
    for (int round = 0; round < 8 && !entries_.empty(); ++round) {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, e] : entries_)
            ids.push_back(id);
        for (std::uint64_t id : ids)
            stop(RoutineHandle{id});
    }
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    return h.id != 0 && entries_.count(h.id) != 0;
}

std::size_t RoutineScheduler::count() const {
    return entries_.size();
}

std::size_t RoutineScheduler::countOf(const Component* owner) const {
    std::size_t n = 0;
    for (const auto& [id, e] : entries_)
        n += e->owner == owner;
    return n;
}

bool RoutineScheduler::ready(const Entry& e, bool endPhase) const {
    const WaitState& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
            return !endPhase;
        case WaitKind::Seconds:
            return !endPhase && clock_.frame >= w.targetFrame && clock_.scaledUs >= w.targetUs;
        case WaitKind::SecondsRealtime:
            return !endPhase && clock_.frame >= w.targetFrame && clock_.realUs >= w.targetUs;
        case WaitKind::Frames:
            return !endPhase && clock_.frame >= w.targetFrame;
        case WaitKind::EndOfFrame:
            return endPhase && clock_.frame >= w.targetFrame;
        case WaitKind::Until:
            // The predicate comes last so that it is not called in the wrong phase or before its
            // target frame.
            return !endPhase && clock_.frame >= w.targetFrame && w.call(w.predicate);
        case WaitKind::Routine:
            return !endPhase && clock_.frame >= w.targetFrame && !isRunning(RoutineHandle{w.routineId});
    }
    return false;
}

void RoutineScheduler::runPhase(bool endPhase) {
    endPhase_ = endPhase;
    // Routines started during this pass are not in the snapshot and wait for a later pass; those
    // stopped during it are skipped by the lookup.
    std::vector<std::uint64_t> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, e] : entries_)
        ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto it = entries_.find(id);
        if (it == entries_.end())
            continue;
        Entry& e = *it->second;
        if (e.running)
            continue;
        bool go = false;
        try {
            go = ready(e, endPhase);
        } catch (const std::exception& ex) {
            logError(std::string("routine wait condition threw: ") + ex.what());
            destroyEntry(it);
            continue;
        }
        if (go)
            resume(e);
    }
    endPhase_ = false;
}

void RoutineScheduler::resumeFramePhase() {
    runPhase(false);
}
void RoutineScheduler::resumeEndOfFrame() {
    runPhase(true);
}

}  // namespace rt
