#include "structures/substitution.h"

#include <string>
#include <vector>

#include "forms/compound.h"
#include "forms/inflection.h"
#include "support/test_support.h"
#include "util/random.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"

namespace {

using SubstitutionTest = ModuleTest;

// Every row goes through the passes and through the one walk, which must
// give the passes' text wherever it takes the line: it must take every line
// whose variables all hold text, and may leave a line to the passes only at
// an empty value. Rows whose values no producer can give (holding a
// variable character or a "[") are for the passes alone.
TEST_F(SubstitutionTest, OneWalkAndPassesAgree) {
  std::string long_value(200, 'a');
  std::string far(70, 'x');
  struct {
    std::string line;
    std::vector<std::string> values;  // "@", "#", "$", "%", "&", "*"
    std::string expected;
  } cases[] = {
      {"The @ sat on the @.", {"cat"}, "The cat sat on the cat."},
      {"*&%$#@", {"1", "2", "3", "4", "5", "6"}, "654321"},
      {"x @ y", {}, "x  y"},
      {"a [ b [x", {}, "a [ b [x"},
      // A variable character in a value is put in by the next pass...
      {"The @.", {"big #", "cat"}, "The big cat."},
      // ...or by a later test at the same position.
      {"@", {"#", "cat"}, "cat"},
      // Passes stop after 64, even while they still substitute.
      {"@", {"@x"}, "@" + std::string(64, 'x')},
      {"@ #", {"#", "@"}, "@ @"},
      {"@@@", {long_value}, std::string(255, 'a')},
      // "[" right before a variable is dropped for the value's article.
      {"[@ and @", {"apple"}, "an apple and apple"},
      {"[#", {"", "pear"}, "a pear"},
      {"[[@", {"egg"}, "[an egg"},
      {"[@", {}, "a "},
      // A variable character pushed past the cut is never reached: the "["
      // before it stays, and an article that is reached is cut with the rest.
      {"@[#", {std::string(254, 'a'), "egg"}, std::string(254, 'a') + "["},
      {"@[#", {std::string(252, 'a'), "egg"}, std::string(252, 'a') + "an "},
      // A variable character or a mark far into a value still sends the line
      // through the passes.
      {"@", {"abcdefghi#", "X"}, "abcdefghiX"},
      {"@#", {"abcdefghi[", "egg"}, "abcdefghian egg"},
      // The walk reads the marks of every 64 characters, and leaves a line
      // to the passes at the first empty value it meets.
      {far + "@" + far + "[#" + far + "$.",
       {"cat", "owl", "elk"},
       far + "cat" + far + "an owl" + far + "elk."},
      {"@ [# $", {"cat", "", "dog"}, "cat a  dog"},
      // Former bugs. A value cut inside a UTF-8 character ends the line:
      // the text after it must not take the freed byte, nor a "[" after
      // that lose a character of the value.
      {std::string(199, 'p') + " @.",
       {std::string(54, 'a') + "\xc3\xa9"
                               "bbb"},
       std::string(199, 'p') + " " + std::string(54, 'a')},
      {std::string(199, 'p') + " @x\xc3\xa9[#",
       {std::string(53, 'a'), "egg"},
       std::string(199, 'p') + " " + std::string(53, 'a') + "x"},
  };
  int walked = 0;
  for (const auto& c : cases) {
    ShortString values[k_variable_count];
    for (size_t v = 0; v < c.values.size(); ++v)
      values[v] = ShortString(std::string_view(c.values[v]));
    ShortString line{std::string_view(c.line)};
    EXPECT_EQ(c.expected,
              put_in_variables_by_passes_for_testing(line, values).view())
        << "passes: " << c.line;
    EXPECT_EQ(c.expected, put_in_variables_for_testing(line, values).view())
        << c.line;

    bool producible = true;
    for (const ShortString& value : values)
      if (value.view().find_first_of("@#$%&*[") != std::string_view::npos)
        producible = false;
    if (!producible) continue;
    bool all_held = true;
    for (int i = 0; i < line.length(); ++i) {
      int v = variable_index(line[i]);
      if (v >= 0 && values[v].empty()) all_held = false;
    }
    // The join straight into the piece takes every such line that stays
    // short of 255 characters; one cut there keeps at least 252.
    ShortString joined;
    bool joined_it = join_values_for_testing(line, values, &joined);
    EXPECT_TRUE(joined_it || !all_held || c.expected.size() >= 252)
        << "join: " << c.line;
    if (joined_it) {
      EXPECT_EQ(c.expected, joined.view()) << "join: " << c.line;
    }
    ShortString walk;
    bool took = put_in_one_walk_for_testing(line, values, &walk);
    EXPECT_TRUE(took || !all_held) << "one walk: " << c.line;
    if (!took) continue;
    ++walked;
    EXPECT_EQ(c.expected, walk.view()) << "one walk: " << c.line;
  }
  // Most rows a producer could give are taken by the walk.
  EXPECT_GE(walked, 10);
}

// A line takes its values in one walk because no producer returns a
// variable character or an article mark, however the words are written:
// the draws expand every slot code (the variable characters are all codes)
// and replace every mark, also where the nesting bounds cut them short.
TEST_F(SubstitutionTest, ProducedTextsHoldNoVariableCharacterOrMark) {
  std::string words;
  for (const char* word : {"@#$%&*", "[", "x[", "[@[", "a[#b", "<{/(", "^|?!"})
    words += "16383 " + std::string(word) + "\r\n";  // every category
  ASSERT_TRUE(load_word_file(run, data_text_source(words)).loaded());
  using Producer = ShortString (*)(::Run&);
  const Producer producers[] = {
      produce_noun,  produce_prep,   produce_exclam, produce_plural,
      produce_verb,  produce_adverb, produce_adj,    produce_name,
      produce_pverb, produce_snoun,  produce_place,  produce_trans,
      produce_obj,   produce_ness,   produce_phrase, produce_plverb,
  };
  set_random_seed(run.random, 1);
  for (size_t p = 0; p < std::size(producers); ++p) {
    // The first call spends the budget, the rest meet codes past it.
    restart_producer_budget(run);
    for (int call = 0; call < 50; ++call) {
      ShortString text = producers[p](run);
      EXPECT_EQ(std::string_view::npos, text.view().find_first_of("#$%&*@["))
          << "producer " << p << ": " << text.view();
    }
  }
}

}  // namespace
