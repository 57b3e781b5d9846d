/*
 * Pins down how comma-separated text becomes rows of optional cells, and how cell text is then
 * read as numbers or symbol names. parseSheetText splits the raw text and keeps carriage returns,
 * while parseSheetLines drops line terminators first. Both end the sheet with an extra row holding
 * one absent cell per line, so sheet.size() is the line count plus one. Absent and empty cells are
 * different things, though both parse to 0.
 */
#include <gtest/gtest.h>

#include "SlotFunc/Sheet.hpp"

using namespace SlotFunc;

TEST(SheetReader, SplitsAtEveryCommaAndAddsARowOfAbsentCells) {
    const Sheet sheet = parseSheetText("a, b,,c\n'x'*,1\n3");
    ASSERT_EQ(sheet.size(), 4u);
    ASSERT_EQ(sheet[0].size(), 4u);
    EXPECT_EQ(*sheet[0][1], " b");  // cells are not trimmed
    EXPECT_EQ(*sheet[0][2], "");    // empty cells remain
    EXPECT_EQ(*sheet[1][0], "'x'*");
    ASSERT_EQ(sheet[3].size(), 3u);  // one absent cell per line
    for (const auto& cell : sheet[3]) EXPECT_FALSE(cell.has_value());
}

TEST(SheetReader, TrailingLineFeedAndCarriageReturnsInResourceText) {
    const Sheet sheet = parseSheetText("5\r\n3\r\n");
    ASSERT_EQ(sheet.size(), 4u);
    EXPECT_EQ(*sheet[0][0], "5\r");
    ASSERT_EQ(sheet[2].size(), 1u);
    EXPECT_EQ(*sheet[2][0], "");
    EXPECT_EQ(sheet[3].size(), 3u);
    EXPECT_EQ(parseInt32OrZero(sheet[0][0]), 5);
}

TEST(SheetReader, FileLinesLoseTheirTerminators) {
    const Sheet sheet = parseSheetLines("5\r\n3\n\n7\r");
    ASSERT_EQ(sheet.size(), 5u);
    EXPECT_EQ(*sheet[0][0], "5");
    EXPECT_EQ(*sheet[2][0], "");
    EXPECT_EQ(*sheet[3][0], "7");
    EXPECT_EQ(sheet[4].size(), 4u);
    // Empty input has no lines for the line reader, leaving just the absent-cell row, but counts
    // as one empty line for the text splitter.
    EXPECT_EQ(parseSheetLines("").size(), 1u);
    EXPECT_EQ(parseSheetText("").size(), 2u);
}

TEST(SheetReader, TolerantInt32Parsing) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Outer white space and a sign are accepted; overflow, inner blanks and trailing letters give
    // 0 instead of a partial number.
    for (const Case& c : {Case{" 42 ", 42}, Case{"\t-7\r", -7}, Case{"+3", 3}, Case{"2147483647", 2147483647},
                          Case{"-2147483648", INT32_MIN}, Case{"2147483648", 0}, Case{"12a", 0}, Case{"", 0},
                          Case{"-", 0}, Case{"1 2", 0}, Case{"99999999999999999999", 0}}) {
        EXPECT_EQ(parseInt32OrZero(std::string_view(c.text)), c.value) << "'" << c.text << "'";
    }
    EXPECT_EQ(parseInt32OrZero(SheetCell{}), 0);
}

TEST(SheetReader, TrimSets) {
    EXPECT_EQ(trimSymbolName("'*Cherry* '\n"), "Cherry");
    EXPECT_EQ(trimSymbolName("Cherry\r"), "Cherry\r");  // carriage returns are not in the trim set
    EXPECT_EQ(trimSymbolName("\tCherry"), "\tCherry");
    EXPECT_EQ(trimWhiteSpace(" \tCherry \r"), "Cherry");
}
