// The judgements the VERIFY checks rest on, case by case: where a
// character is meant as text, which articles and -ly forms the rules get
// wrong, and what is not UTF-8.
#include <gtest/gtest.h>

#include <string_view>

#include "authoring/structure_checks.h"
#include "authoring/text_checks.h"
#include "authoring/word_form_checks.h"

namespace {

// `at` is the byte offset of the character judged: in "It is 100% sure." the % stands at 9. The
// same character goes both ways by its surroundings, as # does in "Fan #1." and "# laughed.".
TEST(VerifyChecks, VariableCharacterMeantAsText) {
  const struct {
    std::string_view line;
    size_t at;
    bool literal;
  } cases[] = {
      {"It is 100% sure.", 9, true}, {"Fan #1.", 4, true},
      {"It costs $5.", 9, true},     {"R&D", 1, true},
      {"*sigh* says @.", 0, true},   {"The @'s hat.", 4, false},
      {"[@ sings.", 1, false},       {"Two @s.", 4, false},
      {"# laughed.", 0, false},      {"@, # and $.", 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.literal, is_literal_variable(c.line, c.at)) << c.line;
}

// The failing words start with a letter that misleads about the sound: "one" and "useful" take
// "a", "hour" and "heir" take "an". "onerous" and "uninvited" begin with the same letters as "one"
// and "unicorn" yet must pass, so a prefix match alone is not enough.
TEST(VerifyChecks, ArticleRuleFails) {
  const struct {
    std::string_view word;
    bool fails;
  } cases[] = {
      {"one", true},         {"one-eyed pirate", true}, {"once-proud", true},
      {"useful", true},      {"usual", true},           {"unicorn", true},
      {"uniform", true},     {"European", true},        {"ewe", true},
      {"hour", true},        {"honest", true},          {"honourable", true},
      {"heir", true},        {"utility", true},         {"onerous", false},
      {"uninvited", false},  {"unidentified", false},   {"umbrella", false},
      {"usher", false},      {"utter", false},          {"urchin", false},
      {"house", false},      {"honey", false},          {"apple", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fails, article_rule_fails(c.word)) << c.word;
}

// Endings do not settle it: "golden" has no such form but "sudden" does, and "one-eyed" has none
// but "half-hearted" does.
TEST(VerifyChecks, AdjectiveWithoutAnLyForm) {
  const struct {
    std::string_view adjective;
    bool none;
  } cases[] = {
      {"crimson", true},   {"shipwrecked", true}, {"one-eyed", true},
      {"golden", true},    {"very wooden", false}, {"wicked", false},
      {"half-hearted", false}, {"sudden", false}, {"green", false},
      {"black", false},    {"common", false},     {"excited", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.none, has_no_ly_form(c.adjective)) << c.adjective;
}

// The preposition must be a word of its own with something after it, which rules out "to-do list"
// and "bottle of".
TEST(VerifyChecks, NounPhraseWithItsPluralInside) {
  EXPECT_TRUE(is_phrase_with_inner_plural("bottle of rum"));
  EXPECT_TRUE(is_phrase_with_inner_plural("message in a bottle"));
  EXPECT_FALSE(is_phrase_with_inner_plural("old bottle"));
  EXPECT_FALSE(is_phrase_with_inner_plural("to-do list"));
  EXPECT_FALSE(is_phrase_with_inner_plural("bottle of"));
}

// The expected offset is where the bad sequence begins, not the byte that breaks it: "ab\xE2\x80"
// gives 2. The second row holds valid sequences of two, three and four bytes.
TEST(VerifyChecks, FirstByteThatIsNotUtf8) {
  const struct {
    std::string_view text;
    size_t at;
  } cases[] = {
      {"plain", std::string_view::npos},
      {"caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8D\xB5", std::string_view::npos},
      {"caf\xE9", 3},
      {"\xC0\xAF", 0},          // an overlong "/"
      {"a\xED\xA0\x80", 1},     // a surrogate
      {"ab\xE2\x80", 2},        // cut short
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.at, first_non_utf8(c.text)) << c.text;
}

TEST(VerifyChecks, Utf16ByMarkOrNulPattern) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of each literal; without it a view would end at the first NUL.
  EXPECT_TRUE(guess_utf16("\xFF\xFE"sv).by_mark);
  EXPECT_TRUE(guess_utf16("\xFE\xFF"sv).big_endian);
  // Without a mark the side of the NULs decides: here they follow the characters, so the low byte
  // comes first.
  Utf16Guess le = guess_utf16("1\0 \0c\0a\0t\0"sv);
  EXPECT_TRUE(le.utf16 && !le.big_endian && !le.by_mark);
  // An octal escape takes at most three digits, so "\0001" is a NUL and then the character 1.
  EXPECT_TRUE(guess_utf16("\0001\0 \0c\0a\0t"sv).big_endian);
  EXPECT_FALSE(guess_utf16("1 cat\n2 dogs\n"sv).utf16);
  // The literal is split because a hex escape has no length limit and would swallow the 1 after
  // \xBF.
  EXPECT_FALSE(guess_utf16("\xEF\xBB\xBF" "1 cat\n"sv).utf16);
  EXPECT_FALSE(guess_utf16("1"sv).utf16);
}

}  // namespace
