/*
 * Pins the exact text that NumberFormat writes for whole and fractional amounts, through the
 * pattern-driven format() as well as the direct helpers n0, f2, zeroGrouped and zeroGroupedRank.
 * The larger tests walk a table of inputs with their expected strings, so a new case is usually
 * one more row. Small values settle padding, signs and rounding; the last test moves to the int64
 * limits, where a detour through double would cost digits. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "format/NumberFormat.hpp"

TEST(NumberFormat, IntegerPatterns) {
  struct Case {
    std::string_view pattern;
    std::int64_t value;
    // Fills the {1} slot; rows whose pattern has no such slot pass an empty string.
    const char* rank;
    const char* expected;
  };
  // The two integer patterns differ below 10: 0,0 pads to two digits, so 5 gives 05 where n0 gives
  // 5, and the sign goes before the padding, so -5 gives -05. An empty rank still leaves the dot,
  // as in "2,500.". The int64 minimum has no positive counterpart in int64, so code that simply
  // negated it before grouping would overflow.
  const Case cases[] = {
      {"{0:n0}", 1234567, "", "1,234,567"},
      {"{0:n0}", 5, "", "5"},
      {"{0:n0}", 0, "", "0"},
      {"{0:n0}", 999, "", "999"},
      {"{0:n0}", 1000, "", "1,000"},
      {"{0:n0}", -1234567, "", "-1,234,567"},
      {"{0:n0}", std::numeric_limits<std::int64_t>::min(), "", "-9,223,372,036,854,775,808"},
      {"{0:0,0}", 1234567, "", "1,234,567"},
      {"{0:0,0}", 5, "", "05"},
      {"{0:0,0}", 7, "", "07"},
      {"{0:0,0}", 0, "", "00"},
      {"{0:0,0}", 12, "", "12"},
      {"{0:0,0}", -5, "", "-05"},
      {"{0:n0}.{1}", 2500, "R", "2,500.R"},
      {"{0:n0}.{1}", 0, "Gold", "0.Gold"},
      {"{0:n0}.{1}", 2500, "", "2,500."},
      {"{0:0,0}.{1}", 7, "R", "07.R"},
      {"{0:0,0}.{1}", 1234567, "Silver II", "1,234,567.Silver II"},
      {"F2", 3, "", "3.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFormat::format(c.pattern, c.value, c.rank), c.expected) << c.pattern << " " << c.value;
  }
}

TEST(NumberFormat, FixedPointAndDoubles) {
  EXPECT_EQ(NumberFormat::format("F2", 1.5), "1.50");
  EXPECT_EQ(NumberFormat::f2(1.234), "1.23");
  EXPECT_EQ(NumberFormat::f2(0.0), "0.00");
  EXPECT_EQ(NumberFormat::f2(-2.5), "-2.50");
  // Ties round away from zero, as the integer formats do; a value just below a tie stays below.
  EXPECT_EQ(NumberFormat::f2(0.125), "0.13");
  EXPECT_EQ(NumberFormat::f2(-0.125), "-0.13");
  EXPECT_EQ(NumberFormat::f2(2.675), "2.67");  // 2.67499999999999982236431605997495353221893310546875
  // The value rounds to zero but the sign of the input stays in the text.
  EXPECT_EQ(NumberFormat::f2(-0.001), "-0.00");
  EXPECT_EQ(NumberFormat::f2(1234567.891), "1234567.89");  // no grouping in F2
  // Integer patterns of a double round to the nearest whole number.
  EXPECT_EQ(NumberFormat::format("{0:n0}", 1234.5), "1,235");
  // Rounding comes first and padding second: 0.4 becomes 0, then 00.
  EXPECT_EQ(NumberFormat::format("{0:0,0}", 0.4), "00");
}

TEST(NumberFormat, UnknownPatternIsAnError) {
  // Patterns are matched by case and by digit count: n0 and F2 are known, while N0 and F3 throw
  // instead of falling back to a default text.
  EXPECT_THROW(NumberFormat::format("{0:N0}", std::int64_t{1}), std::invalid_argument);
  EXPECT_THROW(NumberFormat::format("F3", 1.0), std::invalid_argument);
}

// Amounts near 2^31, 2^53 and the top of int64 keep every digit; a double beyond the 64-bit range
// (an amount read from decimal text too large for it) is written as the nearest 64-bit amount.
TEST(NumberFormat, HugeAmountsKeepTheirDigitsAndClampAtTheTop) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  struct Whole {
    std::int64_t value;
    const char* n0;
    const char* zeroGroupedRank;
  };
  // 9007199254740993 is 2^53 + 1, which no double can hold; if an integer were formatted by way of
  // double, it would come out ending in 992. The rows at the top of int64 catch the same loss.
  const Whole wholes[] = {
      {2147483647, "2,147,483,647", "2,147,483,647.R"},
      {2147483648, "2,147,483,648", "2,147,483,648.R"},
      {4294967296, "4,294,967,296", "4,294,967,296.R"},
      {9007199254740992, "9,007,199,254,740,992", "9,007,199,254,740,992.R"},
      {9007199254740993, "9,007,199,254,740,993", "9,007,199,254,740,993.R"},
      {kTop - 1, "9,223,372,036,854,775,806", "9,223,372,036,854,775,806.R"},
      {kTop, "9,223,372,036,854,775,807", "9,223,372,036,854,775,807.R"},
      {-2147483649, "-2,147,483,649", "-2,147,483,649.R"},
  };
  for (const auto& w : wholes) {
    EXPECT_EQ(NumberFormat::n0(w.value), w.n0);
    // Equal to the n0 text because each value here has more than two digits, so no padding is
    // added.
    EXPECT_EQ(NumberFormat::zeroGrouped(w.value), w.n0);
    EXPECT_EQ(NumberFormat::format("{0:n0}.{1}", w.value, "R"), w.zeroGroupedRank);
    EXPECT_EQ(NumberFormat::zeroGroupedRank(w.value, "R"), w.zeroGroupedRank);
  }
  struct Real {
    double value;
    const char* n0;
  };
  // Casting a double outside the int64 range to an integer is undefined in C++, so the limit has
  // to be applied before the cast. Infinity does not clamp to the top like 1e30 does; it gives 0,
  // as NaN does.
  const Real reals[] = {
      {2147483648.0, "2,147,483,648"},
      {9007199254740992.0, "9,007,199,254,740,992"},
      {9223372036854774784.0, "9,223,372,036,854,774,784"},  // the largest double below 2^63
      {9223372036854775808.0, "9,223,372,036,854,775,807"},  // 2^63: one past the top
      {1e19, "9,223,372,036,854,775,807"},
      {1e30, "9,223,372,036,854,775,807"},
      {std::numeric_limits<double>::max(), "9,223,372,036,854,775,807"},
      {-9223372036854775808.0, "-9,223,372,036,854,775,808"},
      {-1e30, "-9,223,372,036,854,775,808"},
      {std::numeric_limits<double>::infinity(), "0"},  // not a number of coins
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto& r : reals) {
    EXPECT_EQ(NumberFormat::format("{0:n0}", r.value), r.n0) << r.value;
    // The infinity and NaN rows give 0, which this pattern pads to 00. The comparison goes through
    // std::string so that it compares characters and not pointers.
    EXPECT_EQ(NumberFormat::format("{0:0,0}.{1}", r.value, "R"), std::string(r.n0 == std::string("0") ? "00" : r.n0) + ".R")
        << r.value;
  }
  EXPECT_EQ(NumberFormat::n0(kBottom), "-9,223,372,036,854,775,808");
}
