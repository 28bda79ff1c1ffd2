#include "vocabulary/word_draw.h"

#include <pthread.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/run.h"
#include "forms/compound.h"
#include "unit/vocabulary/word_fixture.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"

namespace {

using WordDrawTest = WordTest;

// Whether text is interjections ("<", capitals, ">"), each followed by a
// blank, the last of them perhaps shortened by the cut at 255 characters.
bool interjections_only(std::string_view text) {
  const bool cut = text.size() == ShortString::k_max_length;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') return false;
    size_t end = i + 1;
    while (end < text.size() && text[end] >= 'A' && text[end] <= 'Z') ++end;
    if (end + 2 > text.size()) return cut;
    if (text.substr(end, 2) != "> ") return false;
    i = end + 2;
  }
  return true;
}

struct DrawCase {
  const char* what;
  std::vector<int> script;
  const char* expected;
  Asked asked;
};

TEST_F(WordDrawTest, CodesExpandInOrderThenArticlesFollowTheNextCharacter) {
  ASSERT_TRUE(load_words(
      "128 plain words, as stored\r\n"  // 0
      "128 ^-&-^\r\n"                   // 1
      "128 [apple [Egg [hour [yak\r\n"  // 2
      "128 [ cat, [7, [.\r\n"           // 3
      "128 [^ [[a cat[\r\n"             // 4
      "128 &%!\r\n"                     // 5: interjections from inside
      "16 old\r\n16 red\r\n"
      "1024 Bob\r\n"));
  DrawCase cases[] = {
      {"no code", {0}, "plain words, as stored", {6}},
      {"codes in order", {1, 1, 0, 0}, "red-Bob-old", {6, 2, 1, 2}},
      {"vowel letters of either case", {2}, "an apple an Egg a hour a yak",
       {6}},
      {"blank, digit, punctuation", {3}, "a  cat, a 7, a .", {6}},
      {"the article of a code's text", {4, 0}, "an old a an a cata ", {6, 2}},
      {"the article of a code's text", {4, 1}, "a red a an a cata ", {6, 2}},
      // Bob, then NOUN and EXCLAM from empty categories: the "<" of an
      // interjection does not call OBJ, neither drawn nor appended.
      {"interjections are never expanded",
       {5, 0, 1, 0, 1, 2, 0, 3, 1},
       "Bob<COUGH><OUCH>",
       {6, 1, 8, 16, 8, 16, 2, 16, 5}},
  };
  for (const auto& c : cases) {
    init_compound(run);
    script(c.script);
    EXPECT_EQ(c.expected, draw_word(run, WordCategory::Places)) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
    // skip_word makes the same draws and producer calls, text aside.
    ShortString topic = run.topic_noun;
    init_compound(run);
    script(c.script);
    skip_word(run, WordCategory::Places);
    EXPECT_EQ(c.asked, asked()) << "skipped, " << c.what;
    EXPECT_EQ(topic, run.topic_noun) << "skipped, " << c.what;
  }
  EXPECT_EQ("<BOING>", run.topic_noun);
}

TEST_F(WordDrawTest, EmptyCategoryYieldsAnInterjection) {
  const char* expected[16] = {
      "<COUGH>", "<WHEEZE>",   "<BOING>",    "<OUCH>", "<OOF>",   "<BLEEP>",
      "<BLEEP>", "<BLIP>",     "<BLIP>",     "<CENSORED>", "<CENSORED>",
      "<BEEP>",  "<BEEP>",     "<BEEEP>",    "<BOOP>", "<YOW>",
  };
  ASSERT_TRUE(load_words("1 cat\r\n"));
  for (int v = 0; v < 16; ++v) {
    script({v});
    EXPECT_EQ(expected[v], draw_word(run, WordCategory::Plurals)) << v;
    EXPECT_EQ(Asked({16}), asked()) << v;
  }
  script({});
  skip_word(run, WordCategory::Plurals);
  EXPECT_EQ(Asked({16}), asked());
}

TEST_F(WordDrawTest, ExclamIsCutTo15AndMayBecomeTheCatchphrase) {
  ASSERT_TRUE(load_words("4096 Goodness gracious me\r\n"));
  script({0, 1});
  EXPECT_EQ("Goodness gracio", produce_exclam(run));
  EXPECT_EQ("", run.draw.catchphrase);
  script({0, 0});
  EXPECT_EQ("Goodness gracio", produce_exclam(run));
  EXPECT_EQ("Goodness gracio", run.draw.catchphrase);
  EXPECT_EQ(Asked({1, 5}), asked());

  init_word_store(run.loading->words);
  script({7, 0});
  EXPECT_EQ("<BLIP>", produce_exclam(run));
  EXPECT_EQ("<BLIP>", run.draw.catchphrase);
}

TEST_F(WordDrawTest, TransIsCutTo79AndSometimesReplaced) {
  const std::string long_trans(100, 't');
  const std::string long_adverb(100, 'a');
  const std::string long_catchphrase(100, 'c');
  ASSERT_TRUE(load_words("8192 " + long_trans + "\r\n8 " + long_adverb +
                         "\r\n8 b\r\n8 c\r\n"));
  struct {
    const char* what;
    std::vector<int> script;
    std::string catchphrase;
    std::string expected;
    Asked asked;
  } cases[] = {
      {"the word", {0, 1}, "", std::string(79, 't'), {1, 10}},
      // ADVERB: r = 2, then random_below(3) + 3 <= 3 draws a stored adverb.
      {"an adverb",
       {0, 0, 0, 2, 0, 0, 1},
       "",
       std::string(79, 'a'),
       {1, 10, 2, 10, 3, 3, 5}},
      {"the catchphrase",
       {0, 0, 1},
       long_catchphrase,
       std::string(79, 'c'),
       {1, 10, 2}},
      {"no catchphrase yet: the word stays",
       {0, 0, 1},
       "",
       std::string(79, 't'),
       {1, 10, 2}},
      // The 79th byte would begin a two-byte character: it goes whole.
      {"a cut between the bytes of a character",
       {0, 0, 1},
       std::string(78, 'c') + "\xc3\xa9",
       std::string(78, 'c'),
       {1, 10, 2}},
  };
  for (const auto& c : cases) {
    run.draw.catchphrase = ShortString(std::string_view(c.catchphrase));
    script(c.script);
    EXPECT_EQ(c.expected, produce_trans(run).view()) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
    EXPECT_EQ(c.catchphrase, run.draw.catchphrase.view()) << c.what;
  }
}

TEST_F(WordDrawTest, SimpleProducersDrawTheirCategory) {
  ASSERT_TRUE(load_words(
      "2048 under\r\n128 barn\r\n16 old\r\n1024 Bob\r\n4 run\r\n64 glee\r\n"));
  struct {
    ShortString (*produce)(::Run&);
    const char* expected;
  } cases[] = {
      {produce_prep, "under"}, {produce_place, "barn"}, {produce_adj, "old"},
      {produce_name, "Bob"},   {produce_verb, "run"},   {produce_snoun, "glee"},
  };
  for (const auto& c : cases) {
    script({0, 1});
    EXPECT_EQ(c.expected, c.produce(run));
  }
  EXPECT_EQ("", run.draw.catchphrase);
  script({0, 0});
  EXPECT_EQ("glee", produce_snoun(run));
  EXPECT_EQ(Asked({1, 5}), asked());
  EXPECT_EQ("glee", run.draw.catchphrase);
}

TEST_F(WordDrawTest, NestingStopsAt64ExpandingDraws) {
  ASSERT_TRUE(load_words("1024 x&\r\n"));
  script({});
  EXPECT_EQ(std::string(64, 'x'), produce_name(run).view());
  EXPECT_EQ(64, asked_count());
}

TEST_F(WordDrawTest, BudgetStopsSlotCodesButNotDirectCalls) {
  // Sixteen codes that lead to sixteen more each: only the budget ends it.
  ASSERT_TRUE(load_words("1024 x&&&&&&&&&&&&&&&&\r\n4 run\r\n"));
  script({});
  restart_producer_budget(run);
  EXPECT_EQ(std::string(255, 'x'), draw_word(run, WordCategory::Names).view());
  EXPECT_EQ(1 + k_producer_budget, asked_count());

  // Spent: the codes yield nothing, a producer called directly still runs.
  script({});
  EXPECT_EQ("x", draw_word(run, WordCategory::Names));
  EXPECT_EQ("x", produce_name(run));
  EXPECT_EQ(2, asked_count());

  // Direct calls spend it too.
  restart_producer_budget(run);
  for (int i = 0; i < k_producer_budget - 1; ++i) produce_verb(run);
  script({});
  EXPECT_EQ("xx", draw_word(run, WordCategory::Names));
  EXPECT_EQ(2, asked_count());
}

TEST_F(WordDrawTest, EveryNounHoldingNounEndsAtOnce) {
  ASSERT_TRUE(load_words("1 %\r\n"));
  restart_producer_budget(run);
  script({});
  EXPECT_EQ("", produce_noun(run));
  // Two draws of a noun, the two of random_below(8) and the one that ends
  // the topic's renewal, for each of the calls the budget allows.
  EXPECT_EQ(5 * k_producer_budget, asked_count());

  // The same with the real generator, whose topic may pick up an
  // interjection for an adjective: whatever it draws, the noun is made of
  // interjections, each followed by a space, and nothing else, up to the
  // cut at 255 characters.
  end_script();
  for (int sentence = 0; sentence < 20; ++sentence) {
    restart_producer_budget(run);
    std::string noun(produce_noun(run).view());
    EXPECT_TRUE(interjections_only(noun)) << noun;
  }
}

// The longest chain of producers between two draws, 64 levels deep: an
// adjective "?" calls TRANS, whose 1-in-20 case calls ADVERB, then PHRASE
// (value 4), PLURAL (value 3), NOUN, whose topic renewal calls ADJ again.
std::vector<int> longest_chain_script() {
  const std::vector<int> down = {0, 0, 0, 7, 4, 0, 3, 1, 1, 0, 1, 0, 1, 0};
  const std::vector<int> up = {0, 1};  // end the renewal; no catchphrase()
  std::vector<int> values = {0};
  for (int level = 1; level < k_max_draw_depth; ++level)
    values.insert(values.end(), down.begin(), down.end());
  for (int level = 1; level < k_max_draw_depth; ++level)
    values.insert(values.end(), up.begin(), up.end());
  return values;
}

struct StackRun {
  ::Run* run;  // its sequence goes on in the thread
  ShortString result;
};

void* run_longest_chain(void* context) {
  auto* stack_run = static_cast<StackRun*>(context);
  stack_run->result = produce_adj(*stack_run->run);
  return nullptr;
}

TEST_F(WordDrawTest, DeepestNestingFitsInHalfAMegabyte) {
  ASSERT_TRUE(load_words(
      "16 ?\r\n8192 t\r\n2048 p\r\n1 n\r\n2 unused\r\n8 a\r\n8 b\r\n8 c\r\n"));
  std::vector<int> values = longest_chain_script();
  script(values);

  // A stack painted with a pattern shows afterwards how deep it was used.
  constexpr size_t k_stack_bytes = 4 << 20;
  constexpr unsigned char k_paint = 0xA5;
  std::vector<unsigned char> stack(k_stack_bytes + 4096);
  unsigned char* base = stack.data() + (4096 - reinterpret_cast<uintptr_t>(
                                                   stack.data()) % 4096);
  std::memset(base, k_paint, k_stack_bytes);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, base, k_stack_bytes);
  StackRun chain{&run, ShortString()};
  pthread_t thread;
  ASSERT_EQ(0, pthread_create(&thread, &attributes, run_longest_chain, &chain));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  size_t untouched = 0;
  while (untouched < k_stack_bytes && base[untouched] == k_paint) ++untouched;
  size_t used = k_stack_bytes - untouched;

  EXPECT_EQ(static_cast<int>(values.size()), values_used());
  EXPECT_EQ("p the ns", chain.result);
  RecordProperty("stack_bytes", std::to_string(used));
  EXPECT_LT(used, 512u << 10);
}

}  // namespace

namespace {

uint16_t drawn_categories = 0;
void note_draw(::Run&, void*, const ToolEvent& event) {
  if (event.is(DrawEvent::Word))
    drawn_categories =
        static_cast<uint16_t>(drawn_categories | (1u << event.number));
}

// The categories a producer may draw, itself or through those it calls, as
// the table says.
uint16_t table_draws_through(int p) {
  uint16_t draws = k_producers[p].draws;
  for (int q = 0; q < k_producer_count; ++q)
    if ((k_producers[p].calls >> q) & 1) draws |= table_draws_through(q);
  return draws;
}

}  // namespace

// The table's draws and calls columns, which VERIFY reads to tell what a
// keyword needs, against what each producer draws when it runs: over many
// scripted runs every category the columns lead to, and no other, is
// drawn. Three plain words in every category, so that every branch can
// draw a stored word.
TEST_F(WordDrawTest, ProducerTableSaysWhatEachProducerDraws) {
  std::string words;
  for (int k = 0; k < k_category_count; ++k)
    for (const char* w : {"one", "two", "three"})
      words += std::to_string(1 << k) + " " + w + "\r\n";
  ASSERT_TRUE(load_words(words));
  run.tool_listener = {note_draw, nullptr};
  uint32_t lcg = 1;
  for (int p = 0; p < k_producer_count; ++p) {
    uint16_t drawn = 0;
    for (int round = 0; round < 4000; ++round) {
      std::vector<int> values;
      for (int i = 0; i < 40; ++i) {
        lcg = lcg * 1103515245u + 12345u;
        values.push_back(static_cast<int>((lcg >> 16) & 0x7fff));
      }
      init_compound(run);
      if (round % 2 == 1) run.draw.catchphrase = "hey";
      script(values);
      drawn_categories = 0;
      k_producers[p].produce(run);
      drawn |= drawn_categories;
    }
    EXPECT_EQ(table_draws_through(p), drawn) << k_producers[p].keyword;
  }
  run.tool_listener = {};
}
