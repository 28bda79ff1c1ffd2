/*
 * Feeds the word producers scripted random values and checks the text they build, the range of
 * each draw in order and the topic noun left behind. Tables of cases go through one checker, which
 * sets the topic, runs the producer on a small word store and then compares the record of draws
 * with the expected one.
 */
#include "forms/compound.h"

#include <string>
#include <vector>

#include "unit/vocabulary/word_fixture.h"
#include "vocabulary/word_draw.h"

namespace {

// Two words in most categories, so that every index drawn shows.
const char k_tiny_store[] =
    "1 apple\r\n1 cat\r\n"
    "2 dogs\r\n2 owls\r\n"
    "16 old\r\n16 red\r\n"
    "128 attic\r\n128 barn\r\n"
    "2048 under\r\n2048 beside\r\n"
    "8 oddly\r\n8 idly\r\n8 gently\r\n";

struct ProducerCase {
  const char* what;
  std::vector<int> script;
  const char* topic_before;
  const char* expected;
  // The size of each draw's range, in order: 8 means a value from 0 to 7.
  Asked asked;
  const char* topic_after;
};

class CompoundTest : public WordTest {
 protected:
  void SetUp() override {
    WordTest::SetUp();
    ASSERT_TRUE(load_words(k_tiny_store));
  }

  void check(ShortString (*produce)(::Run&), const ProducerCase& c) {
    run.topic_noun = c.topic_before;
    script(c.script);
    EXPECT_EQ(c.expected, produce(run)) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
    EXPECT_EQ(c.topic_after, run.topic_noun) << c.what;
    // A script longer than the draws made fails here, so a branch that draws too little is caught.
    EXPECT_EQ(static_cast<int>(c.script.size()), values_used()) << c.what;
  }
};

TEST_F(CompoundTest, Noun) {
  // In the first row 0 asks for the topic, but as that is empty apple is drawn. Then 1 picks cat
  // for the topic, 1 0 adds old, 1 1 puts red before it and 0 ends, which gives red old cat.
  ProducerCase cases[] = {
      // The first call: a fresh word, and the topic filled.
      {"no topic yet", {0, 0, 5, 1, 1, 0, 1, 1, 0}, "", "apple",
       {8, 2, 8, 2, 2, 2, 2, 2, 2}, "red old cat"},
      {"the topic", {0, 3}, "big owl", "big owl", {8, 8}, "big owl"},
      {"a fresh word", {4, 1, 3}, "big owl", "cat", {8, 2, 8}, "big owl"},
      {"the topic, renewed", {0, 1, 1, 0}, "big owl", "big owl",
       {8, 8, 2, 2}, "cat"},
  };
  for (const auto& c : cases) check(produce_noun, c);
}

TEST_F(CompoundTest, Plural) {
  // In the second row 3 of 4 makes a plural and 0 of 8 takes the topic, so old city becomes old
  // cities without drawing a noun.
  ProducerCase cases[] = {
      {"stored", {2, 1}, "hat", "owls", {4, 2}, "hat"},
      {"of the topic", {3, 0}, "old city", "old cities", {4, 8}, "old city"},
      {"of a noun", {3, 4, 4, 1, 3}, "hat", "cats", {4, 8, 8, 2, 8}, "hat"},
      {"of a noun, no topic", {3, 0, 0, 0, 0, 0, 0}, "", "apples",
       {4, 8, 8, 2, 8, 2, 2}, "apple"},
  };
  for (const auto& c : cases) check(produce_plural, c);
}

TEST_F(CompoundTest, Obj) {
  ProducerCase cases[] = {
      {"a place", {0, 1}, "hat", "barn", {2, 2}, "hat"},
      {"a noun", {1, 3, 0, 3}, "hat", "apple", {2, 8, 2, 8}, "hat"},
  };
  for (const auto& c : cases) check(produce_obj, c);
}

TEST_F(CompoundTest, Phrase) {
  // The preposition first, then the adjective, then the rest.
  ProducerCase cases[] = {
      {"0", {0, 1, 3, 0, 3}, "hat", "beside an apple", {8, 2, 8, 2, 8}, "hat"},
      {"1", {1, 0, 0, 3, 1, 3}, "hat", "under an old cat",
       {8, 2, 2, 8, 2, 8}, "hat"},
      {"2", {2, 0, 0, 0}, "hat", "under an attic", {8, 2, 2, 2}, "hat"},
      {"3", {3, 1, 1, 1, 3, 0, 3}, "hat", "beside a red apple",
       {8, 2, 2, 2, 8, 2, 8}, "hat"},
      {"4", {4, 0, 0, 1}, "hat", "under the owls", {8, 2, 4, 2}, "hat"},
      {"5", {5, 1, 0, 1, 0}, "hat", "beside the old dogs", {8, 2, 2, 4, 2},
       "hat"},
      {"6", {6, 0, 0, 1}, "hat", "under the barn", {8, 2, 2, 2}, "hat"},
      {"7", {7, 1, 1, 0, 0}, "hat", "beside the red attic", {8, 2, 2, 2, 2},
       "hat"},
      {"5, plural of the topic", {5, 0, 1, 3, 0}, "hat", "under the red hats",
       {8, 2, 2, 4, 8}, "hat"},
  };
  for (const auto& c : cases) check(produce_phrase, c);
}

TEST_F(CompoundTest, Adverb) {
  ProducerCase cases[] = {
      {"-ly", {1, 0, 4}, "hat", "oldly", {10, 2, 5}, "hat"},
      {"stored", {2, 0, 2, 1}, "hat", "gently", {10, 3, 3, 5}, "hat"},
      {"inside", {6, 1, 0, 1, 3, 0, 3, 1}, "hat", "inside a red apple",
       {10, 3, 2, 2, 8, 2, 8, 5}, "hat"},
      {"throughout", {4, 2, 1, 1, 1}, "hat", "throughout the barn",
       {10, 3, 2, 2, 5}, "hat"},
      {"a phrase", {7, 6, 0, 0, 1, 1}, "hat", "under the barn",
       {10, 8, 2, 2, 2, 5}, "hat"},
  };
  for (const auto& c : cases) check(produce_adverb, c);
  // Each row above ends on a draw out of 5 that is not 0, so no text is kept as the catchphrase;
  // the script below ends on 0 and its text is.
  EXPECT_EQ("", run.draw.catchphrase);

  script({9, 6, 0, 0, 0, 0});
  EXPECT_EQ("under the attic", produce_adverb(run));
  EXPECT_EQ("under the attic", run.draw.catchphrase);
}

TEST_F(CompoundTest, AdverbDrawsEdAdjectivesAgain) {
  // The words from SetUp must go first, or old and red would widen the adjective draw beyond 3.
  init_word_store(run.loading->words);
  ASSERT_TRUE(load_words("16 tired\r\n16 bored\r\n16 odd\r\n"));
  // An adjective in -ed needs a 0 out of 3 to pass: in the second row bored meets 2, tired meets
  // 1, and odd, which needs no such draw, becomes oddly.
  ProducerCase cases[] = {
      {"accepted at once", {0, 0, 0, 1}, "", "tiredly", {10, 3, 3, 5}, ""},
      {"drawn again", {1, 1, 2, 0, 1, 2, 1}, "", "oddly",
       {10, 3, 3, 3, 3, 3, 5}, ""},
  };
  for (const auto& c : cases) check(produce_adverb, c);
}

TEST_F(CompoundTest, FewerThanThreeAdverbsAreNeverDrawn) {
  init_word_store(run.loading->words);
  ASSERT_TRUE(load_words("8 oddly\r\n8 idly\r\n128 barn\r\n"));
  // With two adverbs the draw is out of 2, and neither value gives a stored one.
  for (int k = 0; k < 2; ++k) {
    script({5, k, 1, 0, 1});
    EXPECT_EQ("throughout the barn", produce_adverb(run)) << k;
    EXPECT_EQ(Asked({10, 2, 2, 1, 5}), asked()) << k;
  }
}

}  // namespace
