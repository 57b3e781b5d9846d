/*
 * Runs timed animations of transforms, colours and plain values, in whole microseconds. Handles
 * and sequences hold just a manager and an id and look the record up on each call, so a call on an
 * ended tween does nothing. Each tick() adds frame time to the top-level records and passes the
 * time after the delay to seek(), which turns it into a ratio for apply(); a sequence passes its
 * own time on to its items instead. Callbacks may kill or create tweens midway, so while ticking_
 * is set records are just marked dead, and sweep() erases them afterwards.
 */
#include "rt/Tween.hpp"

#include <algorithm>
#include <limits>

#include "rt/Colored.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"

namespace rt {

// ------------------------------------------------------------------------------- handle

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto* d = manager ? manager->find(id) : nullptr) {
        d->ease = ease;
        // apply() prefers a curve to the ease, so a curve left here would hide the new ease.
        d->curve.reset();
    }
    return *this;
}
TweenHandle& TweenHandle::setEase(AnimationCurve curve) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->curve = std::make_shared<AnimationCurve>(std::move(curve));
    return *this;
}
TweenHandle& TweenHandle::setDelay(double seconds) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->delayUs = toMicros(seconds);
    return *this;
}
// The argument is the eased ratio, except for a single-float value tween, which passes the value
// itself. Delays and sequences do not reach apply() and so do not call it.
TweenHandle& TweenHandle::setOnUpdate(std::function<void(float)> fn) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->onUpdate = std::move(fn);
    return *this;
}
// On a delayedCall() this replaces the delayed function, which is stored in the same field.
TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->onComplete = std::move(fn);
    return *this;
}
// Read by tick() for top-level tweens; items of a sequence follow the sequence's clock.
TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->ignoreTimeScale = ignore;
    return *this;
}
TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
    if (auto* d = manager ? manager->find(id) : nullptr) {
        // Any negative count means endless and is stored as -1; 0 is raised to 1.
        d->loops = count < 0 ? -1 : std::max(count, 1);
        d->loopType = type;
    }
    return *this;
}
// Ties the tween to the object's life: it is dropped once the object is gone, and cancel() and
// isTweening() find it. For kinds that write to an object, this is also the object written to.
TweenHandle& TweenHandle::setTarget(const GameObject& target) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->target = target.id();
    return *this;
}
TweenHandle& TweenHandle::setPaused(bool paused) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        d->paused = paused;
    return *this;
}
void TweenHandle::kill() {
    if (manager)
        manager->kill(id);
}
void TweenHandle::complete() {
    if (manager)
        manager->complete(id);
}
bool TweenHandle::isActive() const {
    return manager && manager->find(id) != nullptr;
}
double TweenHandle::duration() const {
    const auto* d = manager ? manager->find(id) : nullptr;
    if (!d)
        return 0;
    // The length of one cycle, without delay or loops. A sequence is created with duration 0, so
    // its length has to come from its items.
    return double(d->kind == TweenManager::Kind::Sequence ? manager->sequenceDurationUs(*d) : d->durationUs) *
           1e-6;
}
// Not wrapped at loop ends: 2.5 s on the clock with a 0.5 s delay gives 2 s, even for a 1 s loop.
// During the delay it is 0.
double TweenHandle::elapsed() const {
    const auto* d = manager ? manager->find(id) : nullptr;
    return d ? double(std::max<std::int64_t>(0, d->elapsedUs - d->delayUs)) * 1e-6 : 0.0;
}

// Starts at the end of the longest item so far: after a 1 s tween joined by a 2 s one, the next
// append starts at 2 s. The start is remembered for join().
Sequence& Sequence::append(TweenHandle tween) {
    if (auto* d = manager ? manager->find(id) : nullptr) {
        const std::int64_t at = manager->sequenceDurationUs(*d);
        d->lastItemAtUs = at;
        manager->adopt(*d, tween.id, at);
    }
    return *this;
}
Sequence& Sequence::join(TweenHandle tween) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        manager->adopt(*d, tween.id, d->lastItemAtUs);
    return *this;
}
// The time counts from the start of the sequence. The anchor used by join() stays where the last
// append put it.
Sequence& Sequence::insert(double atSeconds, TweenHandle tween) {
    if (auto* d = manager ? manager->find(id) : nullptr)
        manager->adopt(*d, tween.id, toMicros(atSeconds));
    return *this;
}
// An item with neither tween nor callback; runItems() skips it, and it matters just for its
// length. A following join() starts together with the interval.
Sequence& Sequence::appendInterval(double seconds) {
    if (auto* d = manager ? manager->find(id) : nullptr) {
        TweenManager::SeqItem item;
        item.atUs = manager->sequenceDurationUs(*d);
        item.lengthUs = toMicros(seconds);
        d->lastItemAtUs = item.atUs;
        d->items.push_back(std::move(item));
    }
    return *this;
}
// The item has no length, so whatever is appended next starts at the same moment.
Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (auto* d = manager ? manager->find(id) : nullptr) {
        TweenManager::SeqItem item;
        item.atUs = manager->sequenceDurationUs(*d);
        item.callback = std::move(fn);
        d->lastItemAtUs = item.atUs;
        d->items.push_back(std::move(item));
    }
    return *this;
}
// A callback placed past the last tween makes the sequence longer: 1 s of tweens and a callback at
// 3 s last 3 s.
Sequence& Sequence::insertCallback(double atSeconds, std::function<void()> fn) {
    if (auto* d = manager ? manager->find(id) : nullptr) {
        TweenManager::SeqItem item;
        item.atUs = toMicros(atSeconds);
        item.callback = std::move(fn);
        d->items.push_back(std::move(item));
    }
    return *this;
}
// One cycle only; loops and delay are not included.
double Sequence::totalDuration() const {
    return duration();
}

// ------------------------------------------------------------------------------ manager

TweenManager::~TweenManager() = default;

// A dead record counts as missing even before it is erased. The pointer survives insertions into
// the map, since the record is held by a unique_ptr, but not the sweep() that erases it.
TweenManager::Data* TweenManager::find(std::uint64_t id) {
    auto it = tweens_.find(id);
    return it == tweens_.end() || it->second->dead ? nullptr : it->second.get();
}
const TweenManager::Data* TweenManager::find(std::uint64_t id) const {
    auto it = tweens_.find(id);
    return it == tweens_.end() || it->second->dead ? nullptr : it->second.get();
}

TweenHandle TweenManager::create(Kind kind, double duration) {
    auto d = std::make_unique<Data>();
    // Ids must not be 0, because a sequence item uses tweenId 0 for "no tween".
    d->id = nextId_++;
    d->kind = kind;
    // Lets tick() add no time in the frame of creation, so the first value shown is the start
    // value.
    d->createdFrame = clock_.frame;
    d->durationUs = toMicros(duration);
    const std::uint64_t id = d->id;
    tweens_.emplace(id, std::move(d));
    return TweenHandle{this, id};
}

// Keeps the object's id rather than a pointer, so that a destroyed target can be noticed through
// the world.
TweenHandle TweenManager::objectTween(Kind kind, GameObject& target, double duration) {
    TweenHandle h = create(kind, duration);
    find(h.id)->target = target.id();
    return h;
}

TweenHandle TweenManager::value(float from, float to, double duration, std::function<void(float)> onValue) {
    TweenHandle h = create(Kind::Value1, duration);
    Data* d = find(h.id);
    d->from[0] = from;
    d->to[0] = to;
    d->onValue1 = std::move(onValue);
    return h;
}

TweenHandle TweenManager::value(Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> onValue) {
    TweenHandle h = create(Kind::Value3, duration);
    Data* d = find(h.id);
    d->from[0] = from.x, d->from[1] = from.y, d->from[2] = from.z;
    d->to[0] = to.x, d->to[1] = to.y, d->to[2] = to.z;
    d->onValue3 = std::move(onValue);
    return h;
}

TweenHandle TweenManager::value(Color from, Color to, double duration, std::function<void(Color)> onValue) {
    TweenHandle h = create(Kind::Value4, duration);
    Data* d = find(h.id);
    d->from[0] = from.r, d->from[1] = from.g, d->from[2] = from.b, d->from[3] = from.a;
    d->to[0] = to.r, d->to[1] = to.g, d->to[2] = to.b, d->to[3] = to.a;
    d->onValue4 = std::move(onValue);
    return h;
}

namespace {
void setTo(float* to, Vec3 v) {
    to[0] = v.x, to[1] = v.y, to[2] = v.z;
}
}  // namespace

// Only the end is stored; captureFrom() reads the start when the tween first runs. In a sequence
// it therefore starts from wherever the earlier items left the object.
TweenHandle TweenManager::moveLocal(GameObject& t, Vec3 to, double duration) {
    TweenHandle h = objectTween(Kind::MoveLocal, t, duration);
    setTo(find(h.id)->to, to);
    return h;
}
TweenHandle TweenManager::moveLocalX(GameObject& t, float x, double duration) {
    TweenHandle h = moveLocal(t, {x, 0, 0}, duration);
    // axes is a bit mask: 1 is x, 2 is y, 4 is z. Components outside it keep the object's current
    // value, so the zeros passed above are not written, and an x and a y tween can run side by
    // side.
    find(h.id)->axes = 1;
    return h;
}
TweenHandle TweenManager::moveLocalY(GameObject& t, float y, double duration) {
    TweenHandle h = moveLocal(t, {0, y, 0}, duration);
    find(h.id)->axes = 2;
    return h;
}
TweenHandle TweenManager::move(GameObject& t, Vec3 to, double duration) {
    TweenHandle h = objectTween(Kind::MoveWorld, t, duration);
    setTo(find(h.id)->to, to);
    return h;
}
TweenHandle TweenManager::moveX(GameObject& t, float x, double duration) {
    TweenHandle h = move(t, {x, 0, 0}, duration);
    find(h.id)->axes = 1;
    return h;
}
TweenHandle TweenManager::moveY(GameObject& t, float y, double duration) {
    TweenHandle h = move(t, {0, y, 0}, duration);
    find(h.id)->axes = 2;
    return h;
}
TweenHandle TweenManager::scale(GameObject& t, Vec3 to, double duration) {
    TweenHandle h = objectTween(Kind::Scale, t, duration);
    setTo(find(h.id)->to, to);
    return h;
}
// Each angle is interpolated as a plain number, with no search for the shorter way: from 350 to 10
// degrees it turns back through 180.
TweenHandle TweenManager::rotateLocal(GameObject& t, Vec3 to, double duration) {
    TweenHandle h = objectTween(Kind::Rotate, t, duration);
    setTo(find(h.id)->to, to);
    return h;
}
TweenHandle TweenManager::rotateZ(GameObject& t, float degrees, double duration) {
    TweenHandle h = rotateLocal(t, {0, 0, degrees}, duration);
    find(h.id)->axes = 4;
    return h;
}
TweenHandle TweenManager::alpha(GameObject& t, float to, double duration) {
    TweenHandle h = objectTween(Kind::Alpha, t, duration);
    find(h.id)->to[0] = to;
    return h;
}
TweenHandle TweenManager::color(GameObject& t, Color to, double duration) {
    TweenHandle h = objectTween(Kind::Color, t, duration);
    Data* d = find(h.id);
    d->to[0] = to.r, d->to[1] = to.g, d->to[2] = to.b, d->to[3] = to.a;
    return h;
}
TweenHandle TweenManager::alpha(Colored& c, float to, double duration) {
    TweenHandle h = create(Kind::Alpha, duration);
    Data* d = find(h.id);
    d->colored = &c;
    // If the holder is a component, its object's id lets the tween end with it. Any other holder
    // is reached through the raw pointer and must outlive the tween.
    if (auto* comp = dynamic_cast<Component*>(&c))
        d->target = comp->objectId();
    d->to[0] = to;
    return h;
}
TweenHandle TweenManager::color(Colored& c, Color to, double duration) {
    TweenHandle h = create(Kind::Color, duration);
    Data* d = find(h.id);
    d->colored = &c;
    if (auto* comp = dynamic_cast<Component*>(&c))
        d->target = comp->objectId();
    d->to[0] = to.r, d->to[1] = to.g, d->to[2] = to.b, d->to[3] = to.a;
    return h;
}

// A tween without a value: seek() just waits for the time to pass, and the function runs as its
// completion callback.
TweenHandle TweenManager::delayedCall(double seconds, std::function<void()> fn) {
    TweenHandle h = create(Kind::Delay, seconds);
    find(h.id)->onComplete = std::move(fn);
    return h;
}

// Add the items before the tick that first runs it, because an empty sequence finishes at once.
Sequence TweenManager::sequence() {
    TweenHandle h = create(Kind::Sequence, 0);
    Sequence s;
    s.manager = this;
    s.id = h.id;
    return s;
}

void TweenManager::adopt(Data& seq, std::uint64_t childId, std::int64_t atUs) {
    Data* child = find(childId);
    // A tween has at most one parent; a second one would drive it with a different time.
    if (!child || child == &seq || child->inSequence) {
        logWarning(
            "tween sequence: item ignored (unknown tween, the sequence itself, or already in a sequence)");
        return;
    }
    // Takes the child out of tick()'s list, so from here on the sequence alone advances it. Its
    // own delay and loops still count.
    child->inSequence = true;
    child->parent = seq.id;
    SeqItem item;
    item.atUs = atUs;
    item.tweenId = childId;
    seq.items.push_back(std::move(item));
}

void TweenManager::remove(std::uint64_t id) {
    auto it = tweens_.find(id);
    if (it == tweens_.end() || it->second->dead)
        return;
    Data& d = *it->second;
    d.dead = true;
    for (const SeqItem& item : d.items)
        if (item.tweenId)
            remove(item.tweenId);
    if (!ticking_)
        sweep();
}

void TweenManager::sweep() {
    std::erase_if(tweens_, [](const auto& p) { return p.second->dead; });
}

// Ends the tween where it stands: no final value is applied and onComplete is not called.
void TweenManager::kill(std::uint64_t id) {
    remove(id);
}

// Items of sequences are in the same map, so marking every record reaches them too.
void TweenManager::killAll() {
    for (auto& [id, d] : tweens_)
        d->dead = true;
    if (!ticking_)
        sweep();
}

void TweenManager::cancel(const GameObject& target) {
    // Ids are gathered first because remove() can erase from the map, which would break a loop
    // over it. Tweens inside sequences match as well.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, d] : tweens_)
        if (!d->dead && d->target == target.id())
            ids.push_back(id);
    for (std::uint64_t id : ids)
        remove(id);
}

// Tweens that are paused, delayed or waiting in a sequence count too.
bool TweenManager::isTweening(const GameObject& target) const {
    for (const auto& [id, d] : tweens_)
        if (!d->dead && d->target == target.id())
            return true;
    return false;
}

// A sequence and its items count separately, so a sequence of three tweens adds four.
std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (const auto& [id, d] : tweens_)
        n += !d->dead;
    return n;
}

bool TweenManager::targetAlive(const Data& d) const {
    if (d.kind == Kind::Alpha || d.kind == Kind::Color) {
        if (!d.target.valid() && d.colored)
            return true;  // a colour holder outside the object tree
        // For a colour tween a living object is not enough: the coloured component itself must
        // still be there.
        return coloredOf(d) != nullptr;
    }
    return !d.target.valid() || world_.alive(d.target);
}

Colored* TweenManager::coloredOf(const Data& d) const {
    GameObject* o = world_.get(d.target);
    // The pointer was stored from a Colored*, so casting the void pointer back to that same type
    // is valid.
    if (!o)
        return d.target.valid() ? nullptr : static_cast<Colored*>(const_cast<void*>(d.colored));
    if (!d.colored)
        return o->getComponent<Colored>();
    // The component may have gone while its object lives on, so the stored pointer is only
    // compared with the present components and not dereferenced.
    for (const auto& c : o->components()) {
        if (c->isDestroyed())
            continue;
        if (auto* col = dynamic_cast<Colored*>(c.get()); col && col == d.colored)
            return col;
    }
    return nullptr;
}

void TweenManager::captureFrom(Data& d) {
    GameObject* o = world_.get(d.target);
    auto put = [&](Vec3 v) { d.from[0] = v.x, d.from[1] = v.y, d.from[2] = v.z; };
    switch (d.kind) {
        case Kind::MoveLocal:
            if (o)
                put(o->localPosition());
            break;
        case Kind::MoveWorld:
            if (o)
                put(o->position());
            break;
        case Kind::Scale:
            if (o)
                put(o->localScale());
            break;
        case Kind::Rotate:
            if (o)
                put(o->localEulerAngles());
            break;
        case Kind::Alpha:
            if (Colored* c = coloredOf(d))
                d.from[0] = c->alpha();
            break;
        case Kind::Color:
            if (Colored* c = coloredOf(d)) {
                const Color col = c->color();
                d.from[0] = col.r, d.from[1] = col.g, d.from[2] = col.b, d.from[3] = col.a;
            }
            break;
        // Value tweens received their start at creation and must keep it.
        default:
            break;
    }
}

void TweenManager::apply(Data& d, float ratio) {
    // k may leave the range 0 to 1 when the curve overshoots, hence the unclamped lerp: from 0 to
    // 10 with k = 1.1 gives 11.
    const float k = d.curve ? d.curve->evaluate(ratio) : evaluate(d.ease, ratio);
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = lerpUnclamped(d.from[i], d.to[i], k);
    // Reads the current vector at each step: with axes 2, a current (5, 1, 0) and v[1] = 3, the
    // result is (5, 3, 0).
    auto merged = [&](Vec3 cur) {
        return Vec3{(d.axes & 1) ? v[0] : cur.x, (d.axes & 2) ? v[1] : cur.y, (d.axes & 4) ? v[2] : cur.z};
    };
    GameObject* o = world_.get(d.target);
    switch (d.kind) {
        case Kind::Value1:
            if (d.onValue1)
                d.onValue1(v[0]);
            if (d.onUpdate)
                d.onUpdate(v[0]);
            return;
        case Kind::Value3:
            if (d.onValue3)
                d.onValue3({v[0], v[1], v[2]});
            break;
        case Kind::Value4:
            if (d.onValue4)
                d.onValue4({v[0], v[1], v[2], v[3]});
            break;
        case Kind::MoveLocal:
            if (o)
                o->setLocalPosition(merged(o->localPosition()));
            break;
        case Kind::MoveWorld:
            if (o)
                o->setPosition(merged(o->position()));
            break;
        case Kind::Scale:
            if (o)
                o->setLocalScale(merged(o->localScale()));
            break;
        case Kind::Rotate:
            if (o)
                o->setLocalEulerAngles(merged(o->localEulerAngles()));
            break;
        case Kind::Alpha:
            if (Colored* c = coloredOf(d))
                c->setAlpha(v[0]);
            break;
        case Kind::Color:
            if (Colored* c = coloredOf(d))
                c->setColor({v[0], v[1], v[2], v[3]});
            break;
        default:
            return;
    }
    // A value callback above may have killed this tween; the record can still be read because
    // tick() and complete() hold ticking_ meanwhile.
    if (d.onUpdate)
        d.onUpdate(k);
}

// Time taken inside a sequence: a 0.5 s delay and three loops of 1 s make 3.5 s. An endless tween
// counts as one pass, which keeps the sequence's length finite.
std::int64_t TweenManager::spanUs(const Data& d) const {
    const std::int64_t one = d.kind == Kind::Sequence ? sequenceDurationUs(d) : d.durationUs;
    return d.delayUs + one * std::max(1, d.loops);
}

// Worked out anew on each call, since an item's delay or loops may change after it was added.
// Nested sequences recurse through spanUs().
std::int64_t TweenManager::sequenceDurationUs(const Data& seq) const {
    std::int64_t end = 0;
    for (const SeqItem& item : seq.items) {
        std::int64_t len = item.lengthUs;
        if (item.tweenId) {
            auto it = tweens_.find(item.tweenId);
            if (it != tweens_.end())
                len = spanUs(*it->second);
        }
        end = std::max(end, item.atUs + len);
    }
    return end;
}

void TweenManager::runItems(Data& seq, std::int64_t t) {
    // Goes by index and rereads the size, because a callback may add items and move the vector's
    // storage.
    for (std::size_t i = 0; i < seq.items.size(); ++i) {
        if (find(seq.id) == nullptr)
            return;  // killed by a callback
        SeqItem& item = seq.items[i];
        if (t < item.atUs)
            continue;
        if (item.callback) {
            if (!item.fired) {
                // Set before the call, so that a callback which completes this sequence does not
                // run itself again.
                item.fired = true;
                // A copy, since the callback may move the item's storage while it runs, and the
                // next cycle needs the original.
                auto fn = item.callback;
                fn();
            }
            continue;
        }
        if (!item.tweenId)
            continue;
        Data* c = find(item.tweenId);
        if (!c || c->completed)
            continue;
        if (!targetAlive(*c)) {
            remove(c->id);
            continue;
        }
        // Clamped to the item's span so that a long frame still lands on its end. An item at 1 s
        // with a 0.5 s delay and 1 s duration, seen at t = 4 s, gets min(3, 1.5) - 0.5 = 1 s.
        const std::int64_t local = std::min(t - item.atUs, spanUs(*c)) - c->delayUs;
        if (local < 0)
            continue;
        if (seek(*c, local)) {
            c->completed = true;
            if (c->onComplete) {
                // Copied rather than moved, because a looping sequence calls it again in the next
                // cycle.
                auto fn = c->onComplete;
                fn();
            }
        }
    }
}

// Plays out each cycle that a long frame has passed, so no callback is skipped. With a 1 s cycle,
// three loops and local time 2.5 s, two cycles are finished and the third runs at 0.5 s. Every
// cycle plays forward; loopType is not read.
bool TweenManager::seekSequence(Data& seq, std::int64_t localUs) {
    const std::int64_t dur = sequenceDurationUs(seq);
    const std::uint64_t id = seq.id;
    for (;;) {
        const std::int64_t cycleStart = dur * seq.loopsDone;
        const bool lastCycle = seq.loops >= 0 && seq.loopsDone + 1 >= seq.loops;
        const std::int64_t t = localUs - cycleStart;
        if (t < dur || (lastCycle && t >= dur)) {
            runItems(seq, std::min(t, dur));
            if (!find(id))
                return false;
            return lastCycle && t >= dur;
        }
        // finish this cycle and start the next one
        runItems(seq, dur);
        // A cycle of zero length uses up no time, so an endless sequence would otherwise stay in
        // this loop forever.
        if (!find(id) || dur == 0)
            return true;
        ++seq.loopsDone;
        // The started flag is left set, so tween items replay from the start values captured the
        // first time.
        for (SeqItem& item : seq.items) {
            item.fired = false;
            if (Data* c = find(item.tweenId))
                c->completed = false;
        }
    }
}

// Takes the time after the delay and returns true when the tween has finished; the caller then
// handles onComplete.
bool TweenManager::seek(Data& d, std::int64_t localUs) {
    if (d.kind == Kind::Sequence)
        return seekSequence(d, localUs);
    if (d.kind == Kind::Delay)
        return localUs >= d.durationUs;
    if (!d.started) {
        d.started = true;
        captureFrom(d);
    }
    // Jumps to the end whatever the loop count, and keeps the divisions below from dividing by
    // zero.
    if (d.durationUs == 0) {
        apply(d, 1.0f);
        return true;
    }
    const bool pingPong = d.loopType == LoopType::PingPong;
    if (d.loops >= 0 && localUs >= d.durationUs * d.loops) {
        // An even number of ping-pong passes ends back at the start: two loops finish at ratio 0,
        // three at 1.
        apply(d, pingPong && d.loops % 2 == 0 ? 0.0f : 1.0f);
        return true;
    }
    const std::int64_t cycle = localUs / d.durationUs;
    // The remainder is taken in integers, so precision does not fade as a loop runs on. With
    // ping-pong, 1.25 s into 1 s passes is cycle 1 with r = 0.25, turned into 0.75.
    float r = float(double(localUs % d.durationUs) / double(d.durationUs));
    if (pingPong && cycle % 2 == 1)
        r = 1.0f - r;
    apply(d, r);
    return false;
}

void TweenManager::complete(std::uint64_t id) {
    Data* d = find(id);
    // An item of a sequence cannot be completed by itself; its parent decides its time.
    if (!d || d->inSequence)
        return;
    // Makes the current cycle of an endless tween the last, since seek() would otherwise not reach
    // an end.
    if (d->loops < 0)
        d->loops = d->loopsDone + 1;
    // When called from a callback inside tick(), the flag must stay set afterwards, as tick() is
    // still using the records.
    const bool wasTicking = ticking_;
    ticking_ = true;  // keep the record while its callbacks run
    std::function<void()> fn;
    if (targetAlive(*d)) {
        seek(*d, std::numeric_limits<std::int64_t>::max() / 4);
        // If a callback killed the tween during the seek, or its target was already gone,
        // onComplete is not called.
        if (find(id))
            fn = std::move(d->onComplete);
    }
    remove(id);
    ticking_ = wasTicking;
    if (!ticking_)
        sweep();
    // Called after the record is gone, so the callback can start or kill tweens freely; the
    // function was moved out for that.
    if (fn)
        fn();
}

void TweenManager::tick() {
    ticking_ = true;
    // Works on a snapshot because callbacks may insert into the map. Tweens created during this
    // pass wait for the next tick.
    std::vector<std::uint64_t> ids;
    ids.reserve(tweens_.size());
    for (const auto& [id, d] : tweens_)
        if (!d->dead && !d->inSequence)
            ids.push_back(id);
    for (std::uint64_t id : ids) {
        Data* d = find(id);
        // An earlier callback in this pass may have killed the tween or put it into a sequence.
        if (!d || d->inSequence)
            continue;
        // A tween whose target is gone is dropped without onComplete.
        if (!targetAlive(*d)) {
            remove(id);
            continue;
        }
        // Checked before time is added, so a paused tween resumes where it stopped.
        if (d->paused)
            continue;
        if (d->createdFrame != clock_.frame)
            d->elapsedUs += d->ignoreTimeScale ? clock_.realDeltaUs : clock_.scaledDeltaUs;
        const std::int64_t local = d->elapsedUs - d->delayUs;
        // The start value is not captured until the delay is over.
        if (local < 0)
            continue;
        const bool finished = seek(*d, local);
        if (!finished || !find(id))
            continue;
        // The callback is moved out and the tween removed before the call, so inside it the tween
        // already counts as ended and a successor on the same object can be started.
        auto fn = std::move(d->onComplete);
        remove(id);
        if (fn)
            fn();
    }
    ticking_ = false;
    sweep();
}

}  // namespace rt
