/*
 * Checks the text helpers by tables of input and expected result: number conversion, padding,
 * trimming and cutting, then the UTF-8 tests and cuts, and last the escaping of control characters
 * for display.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/utf8.h"

// Failure has no signal of its own: it gives 0, like a real zero. Leading spaces are skipped, but
// a tab or a trailing blank fails. A decimal magnitude may reach 2147483647, so "-2147483648"
// gives 0, while "$" takes a full 32-bit pattern and "$80000000" is INT32_MIN.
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

// INT32_MIN is written in full, though text_to_number does not read that text back.
TEST(Text, NumberToText) {
  EXPECT_EQ("0", number_to_text(0));
  EXPECT_EQ("-5", number_to_text(-5));
  EXPECT_EQ("32768", number_to_text(32768));
  EXPECT_EQ("-2147483648", number_to_text(INT32_MIN));
}

// The width is a minimum: longer texts are never cut, and a negative width pads nothing.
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
  EXPECT_EQ("x", trim(" \bx  "));
  EXPECT_EQ("x", trim("  x\b "));
}

// Counts outside the text are brought into range: below 0 gives nothing, past the end the whole
// text.
TEST(Text, Parts) {
  EXPECT_EQ("abc", left_part("abc", 5));
  EXPECT_EQ("", left_part("abc", 0));
  EXPECT_EQ("", left_part("abc", -1));
  EXPECT_EQ("ab", left_part("abc", 2));
  EXPECT_EQ("ef", right_part("abcdef", 2));
  EXPECT_EQ("", right_part("abcdef", 0));
  EXPECT_EQ("abcdef", right_part("abcdef", 9));
}

TEST(Utf8, WhatCountsAsMultibyteUtf8) {
  const struct {
    const char* text;
    bool multibyte;
    int characters;
  } cases[] = {
      {"plain ascii", false, 11},
      {"caf\xc3\xa9", true, 4},
      {"\xe2\x82\xac 5", true, 3},
      {"\xf0\x9f\x98\x80", true, 1},
      {"caf\xe9", false, 4},           // Latin-1
      {"\xc3", false, 1},              // cut short
      {"\xc0\xaf", false, 1},          // overlong
      {"\xed\xa0\x80", false, 1},      // a surrogate
      {"\xf4\x90\x80\x80", false, 1},  // past U+10FFFF
      {"\xe2\x82x", false, 2},
  };
  for (const auto& c : cases) {
    size_t n = strlen(c.text);
    EXPECT_EQ(c.multibyte, is_multibyte_utf8(c.text, n)) << c.text;
    // The character counts of the other rows are not checked.
    if (c.multibyte) {
      EXPECT_EQ(c.characters, utf8_character_count(c.text, static_cast<int>(n)))
          << c.text;
    }
    bool high = false;
    for (size_t i = 0; i < n; ++i) high |= (c.text[i] & 0x80) != 0;
    EXPECT_EQ(high, has_high_byte(c.text, n)) << c.text;
  }
}

// A limit of 4 in "ab" plus a three-byte character would keep two of its bytes, so the cut falls
// back to 2. Stray bytes without a lead byte belong to no character and are cut at the limit.
TEST(Utf8, CutsFallBeforeASplitCharacter) {
  const struct {
    const char* text;
    int limit;
    int expected;
  } cases[] = {
      {"ab\xc3\xa9", 3, 2},
      {"ab\xc3\xa9", 4, 4},
      {"ab\xe2\x82\xac", 3, 2},
      {"ab\xe2\x82\xac", 4, 2},
      {"\xf0\x9f\x98\x80x", 3, 0},
      {"ab\xc3\xa9\xa9", 4, 4},  // a stray byte after a whole character
      {"ab\x80\x80", 3, 3},
      {"abc", 2, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected,
              whole_character_limit(c.text, c.limit,
                                    static_cast<int>(strlen(c.text))))
        << c.text << " at " << c.limit;
}

// Whole UTF-8 characters pass, except those that encode a control, like U+009B, whose two bytes
// are both escaped; so are high bytes that form no character. The "csi" literal is split because
// "\x9b2" would be read as one hex escape.
TEST(WithoutControls, EscapesWhatATerminalWouldObey) {
  const struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {"space", "space"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"a\x1b]0;title\x07z", "a\\x1B]0;title\\x07z"},
      {"cr\rlf\n\x7f", "cr\\x0Dlf\\x0A\\x7F"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xC2\\x9B2J"},  // U+009B
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
      {"latin\x9b\xe9", "latin\\x9B\\xE9"},
      {"cut\xc2", "cut\\xC2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.shown, without_controls(c.text)) << c.shown;
}
