#include "structures/sentence.h"

#include <string>
#include <vector>

#include "driver/driver.h"
#include "forms/compound.h"
#include "forms/inflection.h"
#include "structures/structure_file.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"

namespace {

using Pieces = std::vector<std::string>;

Pieces* captured_pieces = nullptr;
void capture_piece(::Run&, std::string_view piece) {
  captured_pieces->push_back(std::string(piece));
}

// Templates 1 and 2 end at the next header, so they make no draw.
const char k_three_templates[] =
    "-one\r\nOne.\r\n-two\r\nTwo.\r\n-three\r\nThree.\r\n";

class SentenceTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    captured_pieces = &pieces_;
    set_sentence_sink(run, capture_piece);
  }
  void TearDown() override {
    captured_pieces = nullptr;
    ModuleTest::TearDown();
  }

  void use_structures(const std::string& contents) {
    use_structure_file(write_temp_file("talk.sen", contents));
  }
  void use_structure_file(const std::string& path) {
    ASSERT_TRUE(load_structure_set(run, ShortString(std::string_view(path))));
  }

  // One produce_sentence call with a scripted random sequence; returns the
  // pieces passed and leaves the n of every draw in asked().
  Pieces produce(int16_t choice, std::vector<int> values = {}) {
    pieces_.clear();
    script(std::move(values));
    produce_sentence(run, choice);
    end_script();
    return pieces_;
  }

  Pieces pieces_;
};

TEST_F(SentenceTest, ChoiceNumbers) {
  use_structures(k_three_templates);
  struct {
    const char* what;
    int16_t choice;
    std::vector<int> script;
    Pieces expected;
    Asked asked;
  } cases[] = {
      {"load only", -1, {}, {}, {}},
      {"k = 1", 0, {0}, {"One. "}, {16}},
      {"k = 2", 0, {1}, {"Two. "}, {16}},
      {"a choice above 0 draws nothing", 2, {}, {"Two. "}, {}},
      // k = T + 1 to T + 3, here with a catchphrase(): random_below(5) != 0
      // repeats it, random_below(3) = 0 adds a second one.
      {"outburst", 0, {3, 1, 1}, {"Yikes! "}, {16, 5, 3}},
      {"outburst twice",
       0,
       {5, 3, 0, 4},
       {"Yikes! ", "Yikes! "},
       {16, 5, 3, 5}},
      {"outburst given as a choice", 5, {1, 1}, {"Yikes! "}, {5, 3}},
  };
  for (const auto& c : cases) {
    run.draw.catchphrase = "yikes";
    EXPECT_EQ(c.expected, produce(c.choice, c.script)) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
  }
  EXPECT_EQ(3, run.set->structures.table.template_count);
}

TEST_F(SentenceTest, ChoicesAboveTheOutburstsAreBuiltIn) {
  use_structures(k_three_templates);
  struct {
    int16_t choice;
    std::vector<int> script;
    Asked first_draws;
  } cases[] = {
      {0, {6}, {16, 6}},   // k = T + 4
      {0, {15}, {16, 6}},  // k = T + 13
      {7, {}, {6}},
      {500, {}, {6}},  // cut to T + 13
  };
  for (const auto& c : cases) {
    Pieces pieces = produce(c.choice, c.script);
    ASSERT_EQ(1u, pieces.size()) << c.choice;
    Asked draws = asked();
    draws.resize(c.first_draws.size());
    EXPECT_EQ(c.first_draws, draws) << c.choice;
  }
}

TEST_F(SentenceTest, WithoutTemplatesNothingIsPassed) {
  use_structures("; nothing but a forced choice\r\n:DO-1\r\n");
  EXPECT_EQ(Pieces(), produce(0, {0}));
  EXPECT_EQ(Asked({13}), asked());
  EXPECT_EQ(Pieces(), produce(14));
  EXPECT_EQ(0, pieces_passed(run));
}

TEST_F(SentenceTest, ForcedOutburst) {
  use_structure_file(source_path("tests/data/structures_forced_outburst.sen"));
  run.draw.catchphrase = "yikes";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Pieces({"Yikes! "}), produce(0, {i, 1, 1}));
    EXPECT_EQ(Asked({15, 5, 3}), asked());
  }
  EXPECT_EQ(3, pieces_passed(run));
}

TEST_F(SentenceTest, ForcedBuiltIn) {
  use_structure_file(source_path("tests/data/structures_forced_builtin.sen"));
  for (int k : {0, 1, 2, 14}) {
    Pieces pieces = produce(0, {k});
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(6, asked()[1]) << "forced past the templates, drawn " << k;
  }
}

TEST_F(SentenceTest, TemplateLines) {
  use_structure_file(source_path("tests/data/structures_template_lines.sen"));
  // An unassigned variable is empty; a line that expands to nothing is
  // passed as one space and takes the capital, so the next line has none.
  EXPECT_EQ(Pieces({" ", "second line. ", "third line. "}), produce(1));
  EXPECT_EQ(Pieces({"Only line. "}), produce(2));
  EXPECT_EQ(Pieces(), produce(3));  // assignments only
  EXPECT_EQ(4, pieces_passed(run));
}

TEST_F(SentenceTest, DefaultSinkWritesLines) {
  init_sentences(run);
  use_structures(k_three_templates);
  produce(1);
  EXPECT_EQ("One. \r\n", output());
}

TEST_F(SentenceTest, CapitalizeFirst) {
  EXPECT_EQ("Abc", capitalize_first("abc"));
  EXPECT_EQ("", capitalize_first(""));
  EXPECT_EQ(" abc", capitalize_first(" abc"));
  EXPECT_EQ("\xe9t\xe9", capitalize_first("\xe9t\xe9"));  // Latin-1 stays
  // The two-byte UTF-8 letters a sentence may start with.
  const struct {
    const char* text;
    const char* expected;
  } letters[] = {
      {"\303\274ber", "\303\234ber"},  // u umlaut
      {"\xc3\xa0 la", "\xc3\x80 la"},  // a grave
      {"\xc3\xbe", "\xc3\x9e"},        // thorn, the last
      {"\xc3\xb7 x", "\xc3\xb7 x"},    // division sign: no letter
      {"\xc3\xbf", "\xc3\xbf"},        // y umlaut: capital elsewhere
      {"\xc3\x9f", "\xc3\x9f"},        // sharp s
      {"\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\xa9"},  // already a capital
      {"\xc3", "\xc3"},
  };
  for (const auto& c : letters)
    EXPECT_EQ(c.expected, capitalize_first(c.text)) << c.text;
}

// One word in every category, so that every draw_word gives the same word
// whatever it draws: Nouns "teapot", Adjectives "orange", States "-gloom",
// Places "garden", NessNouns 120 characters, Names "mabel", Exclams "gosh".
class SentenceWithWordsTest : public SentenceTest {
 protected:
  void SetUp() override {
    SentenceTest::SetUp();
    ASSERT_TRUE(
        load_word_file(
            run, data_file_source(ShortString(std::string_view(
                     source_path("tests/data/structures_one_word_each.dct")))))
            .loaded());
    clear_output();
  }
};

TEST_F(SentenceWithWordsTest, Templates) {
  std::string ness(100, ' ');
  for (int i = 0; i < 100; ++i) ness[i] = "kindness"[i % 8];
  ness[0] = 'K';
  struct {
    const char* what;
    const char* lines;
    std::vector<int> script;
    Pieces expected;
    Asked asked;  // every colon line draws a category, then draw_word 1
  } cases[] = {
      {"a variable used twice, once with an article", ":@=ADJ\n[@ cat and @ dog.\n",
       {}, {"An orange cat and orange dog. "}, {13, 1, 1}},
      {"a keyword in lower case", ":@=adj\n@.\n", {}, {"Orange. "},
       {13, 1, 1}},
      {"a space after = leaves the word of the drawn category", ":@= ADJ\n@.\n",
       {10}, {"Mabel. "}, {13, 1}},
      {"so does an unknown keyword", ":@=COLOUR\n@.\n", {7}, {"Garden. "},
       {13, 1}},
      {"the first line is capitalised, later ones are not",
       ":@=NAME\n@ sat.\n@ stood.\n", {}, {"Mabel sat. ", "mabel stood. "},
       {13, 1, 1}},
      {"a value is cut to 100 characters", ":@=NESS\n@\n", {0, 0, 1},
       {ness + " "}, {13, 1, 4, 1}},
      {"a line that expands to a leading - is not passed",
       ":@=SNOUN\n@ is not passed.\nthis is.\n", {}, {"This is. "},
       {13, 1, 1, 5}},
      {"colon lines without a variable still draw", ":NOUN\n:x=ADJ\nDone.\n",
       {}, {"Done. "}, {13, 1, 13, 1, 1}},
      {"a [ that is not before a variable stays", ":@=ADJ\n[ @ and [x.\n", {},
       {"[ orange and [x. "}, {13, 1, 1}},
      {"assignments only", ":@=ADJ\n:#=NAME\n", {}, {}, {13, 1, 1, 13, 1, 1}},
      {"a variable used before its assignment is empty",
       "@ first.\n:@=ADJ\n@ then.\n", {}, {"First. ", "orange then. "},
       {13, 1, 1}},
  };
  for (const auto& c : cases) {
    init_structure_file(run.loading->structures);
    use_structures(std::string("-t\n") + c.lines + "-next\n");
    EXPECT_EQ(c.expected, produce(1, c.script)) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
  }

  // A NUL byte after a keyword belongs to it.
  using namespace std::string_literals;
  init_structure_file(run.loading->structures);
  use_structures("-t\n:@=ADJ\0\n@.\n-next\n"s);
  EXPECT_EQ(Pieces({"Mabel. "}), produce(1, {10}));
}

TEST_F(SentenceWithWordsTest, EveryKeywordCallsItsProducer) {
  std::string ness(100, ' ');
  for (int i = 0; i < 100; ++i) ness[i] = "kindness"[i % 8];
  // With every draw 1 each producer gives a text of its own; its first draw
  // follows the fallback category and word.
  struct {
    const char* keyword;  // in mixed case: the lookup upper-cases
    std::string value;
    int first_draw;
  } cases[] = {
      {"Noun", "teapot", 8},
      {"pRep", "beneath", 1},
      {"ExClAm", "gosh", 1},
      {"plural", "kettles", 4},
      {"VERB", "paint", 1},
      {"adVERB", "orangely", 10},
      {"adj", "orange", 1},
      {"NaMe", "mabel", 1},
      {"pverb", "singing", 5},
      {"SNOUN", "-gloom", 1},
      {"Place", "garden", 1},
      {"trans", "meanwhile", 1},
      {"obj", "teapot", 2},
      {"NESS", ness, 4},
      {"phrase", "beneath an orange teapot", 8},
      {"PLverb", "paints", 5},
  };
  for (const auto& c : cases) {
    init_structure_file(run.loading->structures);
    use_structures(std::string("-t\n:@=") + c.keyword + "\nWord: @.\n-next\n");
    EXPECT_EQ(Pieces({"Word: " + c.value + ". "}),
              produce(1, std::vector<int>(40, 1)))
        << c.keyword;
    Asked draws = asked();
    ASSERT_LE(3u, draws.size()) << c.keyword;
    EXPECT_EQ(Asked({13, 1, c.first_draw}),
              Asked(draws.begin(), draws.begin() + 3))
        << c.keyword;
  }
}

TEST_F(SentenceWithWordsTest, EveryExpansionStartsWithEmptyVariables) {
  use_structures("-a\n:@=ADJ\n@.\n-b\n@ too.\n-c\n");
  EXPECT_EQ(Pieces({"Orange. "}), produce(1));
  EXPECT_EQ(Pieces({"Too. "}), produce(2));
  EXPECT_EQ(Pieces({"Orange. "}), produce(1));
}

TEST_F(SentenceWithWordsTest, TheEndRecordEndsTheLastTemplate) {
  // It is a colon line like any other and makes the fallback draw.
  use_structures("-only\nOne.\n");
  EXPECT_EQ(Pieces({"One. "}), produce(1));
  EXPECT_EQ(Asked({13, 1}), asked());
}

TEST_F(SentenceWithWordsTest, OutburstKeepsItsFirstWordAsCatchphrase) {
  use_structure_file(source_path("tests/data/structures_forced_outburst.sen"));
  struct {
    const char* what;
    std::vector<int> script;
    Pieces expected;
    const char* catchphrase;
  } cases[] = {
      // random_below(2) = 0: an exclamation (its own 1-in-5 draw aside).
      {"empty catchphrase, exclamation", {0, 0, 0, 1, 1}, {"Gosh! "}, "Gosh"},
      {"the catchphrase repeated", {0, 1, 1}, {"Gosh! "}, "Gosh"},
      // outburst_word: random_below(5) = 0, then 1: exclamation and "!".
      {"a fresh exclamation", {0, 0, 1, 0, 1, 1}, {"Gosh!! "}, "Gosh"},
      {"a second piece", {0, 1, 0, 0, 0, 0, 0, 1}, {"Gosh! ", "Orangely! "},
       "Gosh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, produce(0, c.script)) << c.what;
    EXPECT_EQ(c.catchphrase, run.draw.catchphrase) << c.what;
  }

  // random_below(2) = 1: an adverb, here the -ly form of the adjective.
  run.draw.catchphrase.clear();
  EXPECT_EQ(Pieces({"Orangely! "}), produce(0, {0, 1, 0, 0, 1, 1}));
  EXPECT_EQ("Orangely", run.draw.catchphrase);
}

}  // namespace

namespace {

TEST_F(SentenceTest, NobuiltinAndDoChooseAmongTheTemplatesOnly) {
  run.settings.no_builtin = true;
  use_structures(k_three_templates);
  EXPECT_EQ(Pieces{"Three. "}, produce(0, {2}));
  EXPECT_EQ(3, asked()[0]);  // T, not T + 13

  // DO= wins over the file's own forced choice.
  run.settings.do_given = true;
  run.settings.do_choice = 2;
  use_structures(std::string(":DO-1\r\n") + k_three_templates);
  EXPECT_EQ(Pieces{"Two. "}, produce(0, {0}));
  // Past the templates, with no built-ins, nothing is passed.
  run.settings.do_choice = 4;
  use_structures(k_three_templates);
  EXPECT_EQ(Pieces{}, produce(0, {0}));
}

}  // namespace
