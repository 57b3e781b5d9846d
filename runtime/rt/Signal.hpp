// Events between components: Signal<Args...> (any number of listeners, called in connection
// order) and SoleSignal<Args...> (at most one listener; setting replaces the previous one).
//
// connect()/set() return a move-only Connection; dropping it disconnects. The connection keeps a
// weak link to the signal's state, so it may outlive the signal (static hubs, scene teardown).
// Emitting walks the listeners by index up to the count at the start of the emit and skips the
// ones removed meanwhile; listeners added during an emit are called from the next emit on. The
// list is compacted when the outermost emit ends. A listener may disconnect itself or others,
// connect new ones, or destroy the signal's owner while it runs. Emitting with no listener does
// nothing. Single-threaded, like the rest of the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

namespace detail {

struct SignalStateBase {
    virtual ~SignalStateBase() = default;
    virtual void disconnect(std::uint64_t id) = 0;
    virtual bool connected(std::uint64_t id) const = 0;
};

template <class... Args>
struct SignalState final : SignalStateBase {
    struct Slot {
        std::uint64_t id;  // 0 once removed
        std::function<void(Args...)> fn;
    };
    // Shared so that a running listener stays alive while it disconnects itself or the list grows.
    std::vector<std::shared_ptr<Slot>> slots;
    std::uint64_t nextId = 1;
    int emitting = 0;
    bool dirty = false;

    std::uint64_t add(std::function<void(Args...)> fn) {
        const std::uint64_t id = nextId++;
        slots.push_back(std::make_shared<Slot>(Slot{id, std::move(fn)}));
        return id;
    }
    void disconnect(std::uint64_t id) override {
        if (id == 0)
            return;
        for (auto& s : slots) {
            if (s->id == id) {
                s->id = 0;
                settle();
                return;
            }
        }
    }
    bool connected(std::uint64_t id) const override {
        if (id == 0)
            return false;
        for (const auto& s : slots)
            if (s->id == id)
                return true;
        return false;
    }
    void clear() {
        for (auto& s : slots)
            s->id = 0;
        settle();
    }
    void settle() {
        if (emitting > 0)
            dirty = true;
        else
            compact();
    }
    void compact() {
        std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return s->id == 0; });
        dirty = false;
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& s : slots)
            n += s->id != 0;
        return n;
    }
    template <class... CallArgs>
    void emit(CallArgs&&... args) {
        const std::size_t n = slots.size();
        ++emitting;
        struct Guard {
            SignalState* st;
            ~Guard() {
                if (--st->emitting == 0 && st->dirty)
                    st->compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < n && i < slots.size(); ++i) {
            std::shared_ptr<Slot> slot = slots[i];
            if (slot->id == 0)
                continue;
            slot->fn(args...);
        }
    }
};

}  // namespace detail

// Move-only RAII link to one listener. Destroying or reset() disconnects; release() lets the
// listener live as long as the signal.
class [[nodiscard]] Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalStateBase> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            reset();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~Connection() { reset(); }

    void reset() {
        if (id_ != 0) {
            if (auto s = state_.lock())
                s->disconnect(id_);
        }
        state_.reset();
        id_ = 0;
    }
    // Forget the link without disconnecting.
    void release() {
        state_.reset();
        id_ = 0;
    }
    bool connected() const {
        auto s = state_.lock();
        return s && s->connected(id_);
    }

  private:
    std::weak_ptr<detail::SignalStateBase> state_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        if (state_)
            state_->clear();
    }

    Connection connect(Handler fn) {
        if (!fn)
            return {};
        return Connection(state_, state_->add(std::move(fn)));
    }
    // Raises the event; the state is held for the whole emit so the signal itself may be destroyed
    // by a listener.
    template <class... CallArgs>
    void emit(CallArgs&&... args) const {
        auto keep = state_;
        keep->emit(std::forward<CallArgs>(args)...);
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        emit(std::forward<CallArgs>(args)...);
    }
    std::size_t listenerCount() const { return state_->count(); }
    bool empty() const { return listenerCount() == 0; }
    void disconnectAll() { state_->clear(); }

  private:
    std::shared_ptr<detail::SignalState<Args...>> state_ = std::make_shared<detail::SignalState<Args...>>();
};

// A slot with exactly one handler: set() replaces whatever was there (the replaced handler's
// Connection becomes inert).
template <class... Args>
class SoleSignal {
  public:
    using Handler = std::function<void(Args...)>;

    SoleSignal() = default;
    SoleSignal(const SoleSignal&) = delete;
    SoleSignal& operator=(const SoleSignal&) = delete;
    ~SoleSignal() {
        if (state_)
            state_->clear();
    }

    Connection set(Handler fn) {
        state_->clear();
        if (!fn)
            return {};
        return Connection(state_, state_->add(std::move(fn)));
    }
    void clear() { state_->clear(); }
    bool hasHandler() const { return state_->count() != 0; }

    template <class... CallArgs>
    void emit(CallArgs&&... args) const {
        auto keep = state_;
        keep->emit(std::forward<CallArgs>(args)...);
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        emit(std::forward<CallArgs>(args)...);
    }

  private:
    std::shared_ptr<detail::SignalState<Args...>> state_ = std::make_shared<detail::SignalState<Args...>>();
};

// Holds a component's connections. Declare it as the last member so that it is destroyed first
// and no listener can run on a half-destroyed component.
class ConnectionBag {
  public:
    ConnectionBag() = default;
    ConnectionBag(const ConnectionBag&) = delete;
    ConnectionBag& operator=(const ConnectionBag&) = delete;
    ConnectionBag(ConnectionBag&&) noexcept = default;
    ConnectionBag& operator=(ConnectionBag&&) noexcept = default;
    ~ConnectionBag() { clear(); }

    void add(Connection c) { connections_.push_back(std::move(c)); }
    ConnectionBag& operator+=(Connection c) {
        add(std::move(c));
        return *this;
    }
    // Disconnects in reverse order of adding.
    void clear() {
        while (!connections_.empty())
            connections_.pop_back();
    }
    std::size_t size() const { return connections_.size(); }

  private:
    std::vector<Connection> connections_;
};

}  // namespace rt
