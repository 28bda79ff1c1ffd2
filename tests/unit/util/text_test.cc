#include "util/text.h"

#include <gtest/gtest.h>

TEST(Text, TextToNumber) {
  struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"  42", 42},         {"42 ", 0},          {"+7", 7},
      {"-0", 0},            {"$1f", 31},         {"$1F", 31},
      {"-$10", -16},        {"2147483647", 2147483647},
      {"2147483648", 0},    {"-2147483648", 0},  {"12ab", 0},
      {"\t5", 0},           {"", 0},             {"   ", 0},
      {"-", 0},             {"$", 0},            {"+$", 0},
      {"$FFFFFFFF", -1},    {"$100000000", 0},   {"$0000000001", 1},
      {"-2147483647", -2147483647},               {"$80000000", INT32_MIN},
      {"00000000000000000042", 42},
      // Former bugs.
      {"99999999999", 0},  {"4294967297", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, text_to_number(c.text)) << "text: \"" << c.text
                                                   << "\"";
  }
}

TEST(Text, NumberToText) {
  EXPECT_EQ("0", number_to_text(0));
  EXPECT_EQ("-5", number_to_text(-5));
  EXPECT_EQ("32768", number_to_text(32768));
  EXPECT_EQ("-2147483648", number_to_text(INT32_MIN));
}

TEST(Text, Padding) {
  EXPECT_EQ("  x", pad_left("x", 3));
  EXPECT_EQ("abcd", pad_left("abcd", 3));
  EXPECT_EQ("x", pad_left("x", -2));
  EXPECT_EQ("x  ", pad_right("x", 3));
  EXPECT_EQ("abcd", pad_right("abcd", 0));
}

TEST(Text, SpacesAndUpperCase) {
  EXPECT_EQ("", spaces(0));
  EXPECT_EQ(255, spaces(255).length());
  EXPECT_EQ("ABC{1}\xe9", upper_case("abC{1}\xe9"));
}

TEST(Text, TrimmingTouchesOnlySpacesAndBackspaces) {
  EXPECT_EQ("", trim(" \b \b"));
  EXPECT_EQ("\tword", trim("\tword \b"));
  EXPECT_EQ("two   words", trim("  two   words  "));
  EXPECT_EQ("x  ", trim_left(" \bx  "));
  EXPECT_EQ("  x", trim_right("  x\b "));
}

TEST(Text, Parts) {
  EXPECT_EQ("abc", left_part("abc", 5));
  EXPECT_EQ("", left_part("abc", 0));
  EXPECT_EQ("", left_part("abc", -1));
  EXPECT_EQ("ab", left_part("abc", 2));
  EXPECT_EQ("ef", right_part("abcdef", 2));
  EXPECT_EQ("", right_part("abcdef", 0));
  EXPECT_EQ("abcdef", right_part("abcdef", 9));
}
