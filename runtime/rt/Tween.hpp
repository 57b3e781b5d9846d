// Tweens: values, positions, scales, rotations, alpha and colours animated over a duration with
// a named ease or an authored AnimationCurve; sequences; delayed calls. Created through the
// world's TweenManager (world.tweens()) and configured through the returned handle:
//
//   world.tweens().moveLocal(obj, {0, 50, 0}, 1.0).setEase(rt::Ease::OutBack).setOnComplete(fn);
//   auto seq = world.tweens().sequence();
//   seq.append(world.tweens().scale(obj, {1, 1, 1}, 1.0)).appendInterval(0.6).appendCallback(fn);
//
// Contracts: a tween starts counting in the frame it is created (that frame advances it by 0
// and captures its start value), so a 1 s tween created in frame k ends in frame k + 60 at 60 Hz;
// its start value is taken when its delay has passed; it ends exactly on its end value; a
// duration of 0 jumps to the end at its first tick. A tween bound to an object (every object
// tween, and value tweens given setTarget) dies silently when the object is destroyed.
// kill() stops without completion callback, complete() jumps to the end and calls it.
// Handles are plain values; a stale handle does nothing. Scaled time unless setIgnoreTimeScale.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "rt/AnimationCurve.hpp"
#include "rt/Ease.hpp"
#include "rt/FrameTime.hpp"
#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"

namespace rt {

class GameObject;
class Colored;
class World;
class TweenManager;

enum class LoopType { Restart, PingPong };

struct TweenHandle {
    TweenManager* manager = nullptr;
    std::uint64_t id = 0;

    // --- configuration (before or while it runs) ---
    TweenHandle& setEase(Ease ease);
    TweenHandle& setEase(AnimationCurve curve);  // the curve maps normalised time to progress
    TweenHandle& setDelay(double seconds);
    // Value tweens: called with the value; other tweens: with the eased progress.
    TweenHandle& setOnUpdate(std::function<void(float)> fn);
    TweenHandle& setOnComplete(std::function<void()> fn);
    TweenHandle& setIgnoreTimeScale(bool ignore = true);
    // count -1 repeats forever; PingPong counts each direction as one loop.
    TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
    // Binds the tween's life to an object (value tweens, delayed calls, sequences).
    TweenHandle& setTarget(const GameObject& target);
    TweenHandle& setPaused(bool paused);

    // --- control ---
    void kill();
    void complete();
    bool isActive() const;
    double duration() const;  // one loop, without delay
    double elapsed() const;   // since the delay ended

    explicit operator bool() const { return isActive(); }
};

// A timeline of tweens, pauses and callbacks. Tweens added to a sequence are driven by it and no
// longer run on their own; killing the sequence kills them.
struct Sequence : TweenHandle {
    Sequence& append(TweenHandle tween);  // after everything so far
    Sequence& join(TweenHandle tween);    // at the start of the last appended item
    Sequence& insert(double atSeconds, TweenHandle tween);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(double atSeconds, std::function<void()> fn);
    double totalDuration() const;
};

class TweenManager {
  public:
    TweenManager(World& world, const FrameTime& clock) : world_(world), clock_(clock) {}
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    TweenHandle value(float from, float to, double duration, std::function<void(float)> onValue);
    TweenHandle value(Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> onValue);
    TweenHandle value(Color from, Color to, double duration, std::function<void(Color)> onValue);

    TweenHandle moveLocal(GameObject& target, Vec3 to, double duration);
    TweenHandle moveLocalX(GameObject& target, float x, double duration);
    TweenHandle moveLocalY(GameObject& target, float y, double duration);
    TweenHandle move(GameObject& target, Vec3 worldTo, double duration);
    TweenHandle moveX(GameObject& target, float worldX, double duration);
    TweenHandle moveY(GameObject& target, float worldY, double duration);
    TweenHandle scale(GameObject& target, Vec3 to, double duration);
    TweenHandle rotateLocal(GameObject& target, Vec3 toEulerDegrees, double duration);
    TweenHandle rotateZ(GameObject& target, float toDegrees, double duration);
    // On the object's first Colored component, or on a given one.
    TweenHandle alpha(GameObject& target, float to, double duration);
    TweenHandle alpha(Colored& target, float to, double duration);
    TweenHandle color(GameObject& target, Color to, double duration);
    TweenHandle color(Colored& target, Color to, double duration);

    // One-shot timer.
    TweenHandle delayedCall(double seconds, std::function<void()> fn);
    Sequence sequence();

    // Kills every tween bound to the object (sequences too).
    void cancel(const GameObject& target);
    void cancel(TweenHandle h) { kill(h.id); }
    bool isTweening(const GameObject& target) const;
    void killAll();
    std::size_t activeCount() const;

    // Frame phase, called by the world.
    void tick();

  private:
    friend struct TweenHandle;
    friend struct Sequence;

    enum class Kind : std::uint8_t {
        Value1,
        Value3,
        Value4,
        MoveLocal,
        MoveWorld,
        Scale,
        Rotate,
        Alpha,
        Color,
        Delay,
        Sequence
    };
    struct SeqItem {
        std::int64_t atUs = 0;
        std::uint64_t tweenId = 0;  // or a callback:
        std::function<void()> callback;
        std::int64_t lengthUs = 0;  // intervals
        bool fired = false;
    };
    struct Data {
        std::uint64_t id = 0;
        Kind kind = Kind::Value1;
        ObjectId target;
        const void* colored = nullptr;  // Alpha/Color on a given component
        std::int64_t createdFrame = 0;
        std::int64_t durationUs = 0, delayUs = 0, elapsedUs = 0;
        bool started = false, paused = false, ignoreTimeScale = false, dead = false;
        bool inSequence = false, completed = false;
        std::uint8_t axes = 7;  // moves: x=1, y=2, z=4
        Ease ease = Ease::Linear;
        std::shared_ptr<AnimationCurve> curve;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        float from[4] = {}, to[4] = {};
        std::function<void(float)> onValue1, onUpdate;
        std::function<void(Vec3)> onValue3;
        std::function<void(Color)> onValue4;
        std::function<void()> onComplete;
        std::vector<SeqItem> items;  // Sequence
        std::int64_t lastItemAtUs = 0;
        std::uint64_t parent = 0;
        int loopsDone = 0;
    };

    Data* find(std::uint64_t id);
    const Data* find(std::uint64_t id) const;
    TweenHandle create(Kind kind, double duration);
    TweenHandle objectTween(Kind kind, GameObject& target, double duration);
    void kill(std::uint64_t id);
    void complete(std::uint64_t id);
    bool targetAlive(const Data& d) const;
    Colored* coloredOf(const Data& d) const;
    void captureFrom(Data& d);
    void apply(Data& d, float ratio);  // ratio: un-eased normalised time
    // Advances to local time (since delay); returns true when finished.
    bool seek(Data& d, std::int64_t localUs);
    std::int64_t spanUs(const Data& d) const;  // delay + all loops, for sequences
    std::int64_t sequenceDurationUs(const Data& seq) const;
    bool seekSequence(Data& seq, std::int64_t localUs);
    void runItems(Data& seq, std::int64_t t);
    void adopt(Data& seq, std::uint64_t child, std::int64_t atUs);
    void remove(std::uint64_t id);
    void sweep();

    World& world_;
    const FrameTime& clock_;
    std::map<std::uint64_t, std::unique_ptr<Data>> tweens_;
    std::uint64_t nextId_ = 1;
    bool ticking_ = false;
};

}  // namespace rt
