// A base game after set-up must not touch the heap. This binary replaces the global allocation
// functions to count every allocation made while spins run.
#include <gtest/gtest.h>

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "../EngineTestSupport.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace SlotFunc;
using namespace enginetest;

namespace {
long allocationsDuring(CasinoFunc& engine, int spins) {
    allocations = 0;
    counting = true;
    for (int i = 0; i < spins; ++i) {
        engine.spinButtonClick(false);
        // Read the results as a client would (references only).
        (void)engine.getSpinView()[0][0];
        (void)engine.getWinners().size();
        (void)engine.getGlobalSymbolsAllLines();
    }
    counting = false;
    return allocations.load();
}
}  // namespace

TEST(AllocationFree, PaylineSpinsAllocateNothing) {
    CasinoSettings s = settingsFor([](CasinoSettings& x) { x.pFlintSpray(true); });
    auto e = fixtureEngine("paylines", s);
    EXPECT_EQ(allocationsDuring(*e, 20000), 0);  // free games included
    EXPECT_GT(e->getStatistics().totalNumberOfFreeGames, 0);
}

TEST(AllocationFree, AllWaysSpinsAllocateNothing) {
    CasinoSettings s = settingsFor([](CasinoSettings& x) {
        x.pOmnipathFruits(true);
        x.pAllLines(true);
    });
    auto e = fixtureEngine("allways", s);
    EXPECT_EQ(allocationsDuring(*e, 20000), 0);
}

TEST(AllocationFree, ExpandingWildTitlesAllocateNothingAfterTheFirstExpansion) {
    CasinoSettings s = settingsFor([](CasinoSettings& x) { x.pCinderlineTallreach(true); });
    auto e = fixtureEngine("shaping", s);
    allocationsDuring(*e, 200);
    EXPECT_EQ(allocationsDuring(*e, 20000), 0);
}

TEST(AllocationFree, CountingWorks) {
    counting = true;
    allocations = 0;
    auto* p = new std::vector<int>(100);
    counting = false;
    delete p;
    EXPECT_GE(allocations.load(), 1);
}
