// Waiting routines: C++20 coroutines resumed by the frame loop.
//
//   rt::Routine MyComponent::blink() {
//       for (int i = 0; i < 3; ++i) {
//           co_await rt::seconds(0.5);      // scaled time
//           co_await rt::frames(1);         // next frame
//       }
//   }
//   rt::RoutineHandle h = startRoutine(blink());   // runs up to its first co_await right away
//   stopRoutine(h);
//
// A routine started by a component belongs to it: it is stopped (its frame destroyed, its
// locals' destructors run) when the component or its object is destroyed or the object is
// deactivated, or by handle. Resume points: seconds/secondsRealtime/frames/until/waitRoutine are
// checked in the routines phase of a frame (after update), endOfFrame() just before the destroy
// flush. A wait always lasts at least until the next frame, except endOfFrame() called before
// the end of the current frame.
//
// Rules for coroutine bodies (g++ 12): write routines as member functions, not capturing
// lambdas; never write a lambda inside a co_await expression: make it a named local and pass it
// to until(). Awaiters hold only numbers and plain pointers.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rt {

class Component;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, Seconds, SecondsRealtime, Frames, EndOfFrame, Until, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    std::int64_t targetUs = 0;        // Seconds / SecondsRealtime
    std::int64_t targetFrame = 0;     // Frames (and the earliest frame for the time waits)
    const void* predicate = nullptr;  // Until
    bool (*call)(const void*) = nullptr;
    std::uint64_t routineId = 0;  // Routine
};

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    // A routine never started is destroyed here; a started one belongs to the scheduler.
    ~Routine() {
        if (h_)
            h_.destroy();
    }

    bool valid() const { return bool(h_); }
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

// Identifies a started routine. Stale handles are harmless.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    explicit operator bool() const { return valid(); }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {

// Filled in by the scheduler of the routine being suspended.
struct TimedAwait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct FramesAwait {
    std::int64_t frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrameAwait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct UntilAwait {
    const void* predicate;
    bool (*call)(const void*);
    bool await_ready() const { return call(predicate); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct RoutineAwait {
    std::uint64_t id;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

// Waits t seconds of scaled time (stopped while timeScale is 0).
inline detail::TimedAwait seconds(double t) {
    return {WaitKind::Seconds, t};
}
// Waits t seconds of real (unscaled) time.
inline detail::TimedAwait secondsRealtime(double t) {
    return {WaitKind::SecondsRealtime, t};
}
// Waits n frames; frames(1) resumes in the next frame.
inline detail::FramesAwait frames(std::int64_t n = 1) {
    return {n < 1 ? 1 : n};
}
inline detail::FramesAwait nextFrame() {
    return {1};
}
// Resumes at the end of the current frame (after update, routines and tweens, before the
// destroy flush and render); called from within the end-of-frame phase, at the end of the next.
inline detail::EndOfFrameAwait endOfFrame() {
    return {};
}
// Resumes in the first routines phase where pred() is true; does not suspend if it already is.
// pred must be a named object that outlives the wait (a local of the routine).
template <class F>
detail::UntilAwait until(const F& pred) {
    return {&pred, [](const void* p) -> bool { return (*static_cast<const F*>(p))(); }};
}
template <class F>
detail::UntilAwait until(const F&& pred) = delete;  // name the predicate first (see above)
// Waits until another routine has finished or been stopped.
inline detail::RoutineAwait waitRoutine(RoutineHandle h) {
    return {h.id};
}

}  // namespace rt
