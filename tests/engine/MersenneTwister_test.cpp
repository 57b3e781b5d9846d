/*
 * Compares the generator with fixed outputs, with std::mt19937 and with a second instance of
 * itself, mostly by running two generators in step from one seed. An extra or missing draw
 * therefore shows up as a mismatch in the values that follow. Beyond the raw 32-bit outputs it
 * covers doubles, bounded integers, range errors and words taken in batches.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "SlotFunc/MersenneTwister.hpp"

using SlotFunc::helper::MersenneTwister;

TEST(MersenneTwister, MatchesReferenceOutputsForSeed5489) {
    MersenneTwister mt(5489);
    EXPECT_EQ(mt.GenerateUInt32(), 3499211612u);
    // One output is already taken, so i = 2 to 9999 discards 9998 more and the next call is the
    // 10000th, the one the C++ standard fixes for this seed.
    for (int i = 2; i < 10000; ++i) mt.GenerateUInt32();
    EXPECT_EQ(mt.GenerateUInt32(), 4123659995u);
}

TEST(MersenneTwister, MatchesStandardMt19937OverAMillionDraws) {
    for (int32_t seed : {0, 1, 5489, -1, 2147483647}) {
        MersenneTwister mt(seed);
        std::mt19937 reference(static_cast<uint32_t>(seed));
        for (int i = 0; i < 1'000'000; ++i) {
            ASSERT_EQ(mt.GenerateUInt32(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(MersenneTwister, NextDoubleUsesTwoOutputsWith53Bits) {
    MersenneTwister mt(42);
    std::mt19937 reference(42);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t a = reference() >> 5;
        const uint64_t b = reference() >> 6;
        // 27 high bits shifted up by 26 (67108864 is 2^26) plus 26 low bits make a 53-bit integer;
        // dividing by 2^53 keeps the result below 1.
        ASSERT_EQ(mt.NextDouble(), static_cast<double>(a * 67108864ull + b) / 9007199254740992.0);
    }
}

TEST(MersenneTwister, NextIsInclusiveOfItsUpperBound) {
    MersenneTwister mt(7);
    bool seen[11] = {};
    for (int i = 0; i < 5000; ++i) {
        const int32_t v = mt.Next(10);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 10);
        seen[v] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(mt.Next(0), 0);
        // The bound 1 is an exception to the inclusive rule: it gives only 0.
        EXPECT_EQ(mt.Next(1), 0);
        const int32_t r = mt.Next(3, 5);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 5);
        EXPECT_GE(mt.Next(), 0);
    }
}

TEST(MersenneTwister, NextOfZeroOrOneDrawsNothing) {
    MersenneTwister a(99), b(99);
    a.Next(0);
    a.Next(1);
    EXPECT_EQ(a.GenerateUInt32(), b.GenerateUInt32());
}

TEST(MersenneTwister, BadRangesAreErrors) {
    MersenneTwister mt(1);
    EXPECT_THROW(mt.Next(-1), std::out_of_range);
    EXPECT_THROW(mt.Next(3, 3), std::out_of_range);
    EXPECT_THROW(mt.Next(5, 3), std::out_of_range);
}

TEST(MersenneTwister, DrawsFromTakenWordsEqualOneNextEach) {
    // Groups of bounds above 1 over many blocks: a group that no longer fits the block is refused
    // without taking anything, and given-back words are drawn again.
    const int32_t bounds[] = {30, 2, 2147483647, 97, 5, 20, 3};
    MersenneTwister together(2024), single(2024);
    int refused = 0;
    for (int group = 0; group < 5000; ++group) {
        const size_t n = 1 + static_cast<size_t>(group) % 7;
        const uint32_t* words = together.takeDrawWords(n);
        if (words == nullptr) {
            ++refused;
            // The refusal consumed nothing, so single draws keep both generators in step across
            // the end of the block.
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(together.Next(bounds[i]), single.Next(bounds[i]));
            continue;
        }
        if (group % 3 == 0) {
            together.returnDrawWords(n);
            words = together.takeDrawWords(n);
            ASSERT_NE(words, nullptr);
        }
        for (size_t i = 0; i < n; ++i) {
            // A draw uses two words, so draw i starts at word 2 * i.
            ASSERT_EQ(MersenneTwister::drawFromWords(words + 2 * i, bounds[i]), single.Next(bounds[i]))
                << "group " << group << " draw " << i;
        }
    }
    // Without a refusal the fallback above would go untested.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(together.GenerateUInt32(), single.GenerateUInt32());
}
