/*
 * Checks who gets called when a signal is emitted and for how long a connection keeps its listener
 * attached. Handlers append to local lists or counters, which are then compared with the expected
 * calls. The harder cases change the listeners, destroy the signal or emit again from inside a
 * running handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/Signal.hpp"

namespace {

TEST(Signal, CallsInConnectionOrderAndDisconnectsWithTheConnection) {
    rt::Signal<int> s;
    std::vector<std::string> calls;
    s.emit(1);  // nobody listening: nothing happens
    {
        rt::Connection a = s.connect([&](int v) { calls.push_back("a" + std::to_string(v)); });
        rt::Connection b = s.connect([&](int v) { calls.push_back("b" + std::to_string(v)); });
        s.emit(2);
        EXPECT_EQ(s.listenerCount(), 2u);
        // Moving hands the listener over without disconnecting it: the count stays 2 and only the
        // moved-from handle reports itself as unconnected.
        rt::Connection moved = std::move(a);
        EXPECT_TRUE(moved.connected());
        EXPECT_FALSE(a.connected());
    }
    // Both handles left scope above, which removed their listeners, so 3 reaches nobody.
    s.emit(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
    EXPECT_EQ(s.listenerCount(), 0u);
}

TEST(Signal, ChangesDuringAnEmitAreSafe) {
    rt::Signal<> s;
    std::vector<std::string> calls;
    // Declared ahead of the handlers, which capture them by reference and reset or assign them
    // while the emit is running.
    rt::Connection self, other, added;
    self = s.connect([&] {
        calls.push_back("self");
        self.reset();                                          // disconnects itself while running
        other.reset();                                         // and a later listener: skipped in this emit
        added = s.connect([&] { calls.push_back("added"); });  // runs from the next emit on
    });
    other = s.connect([&] { calls.push_back("other"); });
    rt::Connection last = s.connect([&] { calls.push_back("last"); });
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"}));
    calls.clear();
    s.emit();
    // The listener added during the first emit joins at the end, so it runs after "last".
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
}

TEST(Signal, OwnerDestroyedDuringAnEmitAndConnectionsOutlivingTheSignal) {
    auto owner = std::make_unique<rt::Signal<int>>();
    int after = 0;
    // The handler destroys the very signal that is calling it, so emit must not touch the signal's
    // members once this returns.
    rt::Connection kill = owner->connect([&](int) { owner.reset(); });
    rt::Connection later = owner->connect([&](int) { ++after; });
    owner->emit(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);  // the signal went away: remaining listeners are skipped
    EXPECT_FALSE(later.connected());
    // both connections now outlive their signal; destroying them is harmless
}

TEST(Signal, NestedEmitSeesTheSameListeners) {
    rt::Signal<int> s;
    std::vector<int> seen;
    rt::Connection c = s.connect([&](int depth) {
        seen.push_back(depth);
        // Bounds the recursion: emit(0) leads to 1 and then 2, where it stops.
        if (depth < 2)
            s.emit(depth + 1);
    });
    s.emit(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(SoleSignal, SettingReplacesAndTheOldConnectionBecomesInert) {
    rt::SoleSignal<int> s;
    s.emit(5);  // no handler: nothing
    int first = 0, second = 0;
    rt::Connection a = s.set([&](int v) { first += v; });
    rt::Connection b = s.set([&](int v) { second += v; });
    EXPECT_FALSE(a.connected());
    s.emit(2);
    // A stale handle must know it was replaced. The second handler therefore still gets both
    // values, 2 + 3 = 5.
    a.reset();  // must not remove the newer handler
    s.emit(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 5);
    b.reset();
    EXPECT_FALSE(s.hasHandler());
}

TEST(ConnectionBag, ReleasesEverythingItHolds) {
    rt::Signal<> s;
    int n = 0;
    {
        rt::ConnectionBag bag;
        bag += s.connect([&] { ++n; });
        bag.add(s.connect([&] { ++n; }));
        // The only emit that reaches the bag's two listeners, hence n == 2 after the bag has gone.
        s.emit();
    }
    s.emit();
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(s.empty());
}

}  // namespace
