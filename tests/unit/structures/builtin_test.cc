#include "structures/builtin.h"

#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/arena.h"
#include "structures/sentence.h"
#include "support/test_support.h"
#include "vocabulary/word_file.h"

namespace {

std::vector<std::string>* captured = nullptr;
void capture(::Run&, std::string_view piece) {
  captured->push_back(std::string(piece));
}

// Every category holds one word, so each draw_word makes one draw of
// random_below(1) and gives the same word: Nouns "teapot", Plurals
// "kettles", Infinitives "paint", Plverbs "paints", Adjectives "orange",
// Transitions "meanwhile". An adverbial drawn with random_below(10) = 0 is
// the -ly form "orangely".
class BuiltinTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    captured = &pieces_;
    set_sentence_sink(run, capture);
    use_words(read_file(source_path("tests/data/structures_one_word_each.dct")));
  }
  void TearDown() override {
    captured = nullptr;
    ModuleTest::TearDown();
  }

  void use_words(const std::string& contents) {
    init_all_modules(run);
    init_arena(run.loading->arena, 1 << 20);
    set_sentence_sink(run, capture);
    ASSERT_TRUE(load_word_file(run, data_text_source(contents)).loaded());
  }

  // The one sentence of a call with the scripted draws (0 once it runs out).
  std::string sentence(std::vector<int> values) {
    pieces_.clear();
    script(std::move(values));
    produce_builtin_sentence(run);
    end_script();
    EXPECT_EQ(1u, pieces_.size());
    return pieces_.empty() ? std::string() : pieces_[0];
  }

  std::vector<std::string> pieces_;
};

// The first produce_noun of a run finds the topic empty: random_below(8),
// its word, random_below(8), a renewal word and random_below(2) = 0.
#define FIRST_NOUN 0, 0, 0, 0, 0
// Later ones: 0 gives the topic, 0 renews nothing.
#define LATER_NOUN 0, 0

TEST_F(BuiltinTest, Patterns) {
  struct {
    const char* what;
    std::vector<int> script;
    const char* expected;
  } cases[] = {
      // Pattern, first adjective, second adjective, plural (random_below(4)
      // and its word), adverbial, verb, adverbial: 1 leaves a piece out.
      {"0, plain", {0, 1, 1, 0, 0, 1, 0, 1}, "The kettles paint. "},
      {"0, every piece", {0}, "The orange orange kettles orangely paint orangely. "},
      {"1", {1, 1, 1, 0, 0, 1, 0, 1}, "Why do kettles paint? "},
      {"1 ends with ? after an adverbial", {1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1},
       "Why do kettles paint orangely? "},
      // The opener: random_below(2), then the transition with its
      // random_below(10) = 1 that keeps it, or the adverb.
      {"2, transition", {2, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1},
       "Meanwhile the kettles paint. "},
      {"2, adverb", {2, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1},
       "Orangely the kettles paint. "},
      // The object is built before its verb.
      {"3", {3, 1, 1, 0, 0, 1, FIRST_NOUN, 1, 0, 1}, "Do kettles paint a teapot? "},
      {"3, object with adjective", {3, 1, 1, 0, 0, 1, FIRST_NOUN, 0, 0, 0, 1},
       "Do kettles paint an orange teapot? "},
      // Subject adjective, subject noun, adverbial, object, s-form
      // (random_below(5) = 0 and its word), adverbial.
      {"4", {4, 1, FIRST_NOUN, 1, LATER_NOUN, 1, 0, 0, 1},
       "A teapot paints a teapot. "},
      {"4, subject with adjective", {4, 0, 0, FIRST_NOUN, 1, LATER_NOUN, 1, 0, 0, 1},
       "An orange teapot paints a teapot. "},
      {"5", {5, 1, 1, FIRST_NOUN, 1, 0, 0, 1}, "The teapot paints. "},
  };
  for (const auto& c : cases) {
    use_words(read_file(source_path("tests/data/structures_one_word_each.dct")));
    EXPECT_EQ(c.expected, sentence(c.script)) << c.what;
  }
}

TEST_F(BuiltinTest, DrawOrderOfAPlainStatement) {
  sentence({0, 1, 1, 0, 0, 1, 0, 1});
  EXPECT_EQ(Asked({6, 2, 3, 4, 1, 2, 1, 2}), asked());
}

TEST_F(BuiltinTest, LongPhrases) {
  // A noun of 45 characters: the object keeps 40 of it (or 33 after the
  // adjective), the subject all of it.
  std::string noun(45, 'n');
  use_words("1 " + noun + "\r\n16 orange\r\n512 paints\r\n");
  EXPECT_EQ("An orange " + noun + " paints an orange " + std::string(33, 'n') +
                ". ",
            sentence({4, 0, 0, FIRST_NOUN, 1, LATER_NOUN, 0, 0, 0, 0, 1}));

  // A sentence that reaches 255 characters ends in its mark, in place of
  // its last character (all the bytes of one of UTF-8), and still gets
  // the blank that parts it from the next.
  std::string plural(250, 'k');
  use_words("2 " + plural + "\r\n4 paint\r\n");
  EXPECT_EQ("The " + plural + ". ", sentence({0, 1, 1, 0, 0, 1, 0, 1}));
  std::string accented = std::string(249, 'k') + "\xc3\xa9";
  use_words("2 " + accented + "\r\n4 paint\r\n");
  EXPECT_EQ("The " + std::string(249, 'k') + ". ",
            sentence({0, 1, 1, 0, 0, 1, 0, 1}));
}

}  // namespace
