#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "format/NumberFormat.hpp"

TEST(NumberFormat, IntegerPatterns) {
  struct Case {
    std::string_view pattern;
    std::int64_t value;
    const char* rank;
    const char* expected;
  };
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
  EXPECT_EQ(NumberFormat::f2(-0.001), "-0.00");
  EXPECT_EQ(NumberFormat::f2(1234567.891), "1234567.89");  // no grouping in F2
  // Integer patterns of a double round to the nearest whole number.
  EXPECT_EQ(NumberFormat::format("{0:n0}", 1234.5), "1,235");
  EXPECT_EQ(NumberFormat::format("{0:0,0}", 0.4), "00");
}

TEST(NumberFormat, UnknownPatternIsAnError) {
  EXPECT_THROW(NumberFormat::format("{0:N0}", std::int64_t{1}), std::invalid_argument);
  EXPECT_THROW(NumberFormat::format("F3", 1.0), std::invalid_argument);
}
