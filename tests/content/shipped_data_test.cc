// The shipped word and structure files, checked through the program's own
// loaders and inflection rules, so the data stays clean as it grows.
#include <string>
#include <vector>

#include "forms/inflection.h"
#include "structures/structure_file.h"
#include "support/test_support.h"
#include "util/settings.h"
#include "util/text.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

// Loads the default word file through the program's own loader before each test, then runs its
// stored words through the inflection rules and looks for forms those rules get wrong. The helpers
// after the class recognise spellings that the regular rules mishandle, so a failure calls for a
// change to a data record. Only the last test loads the structure file as well.
class ShippedDataTest : public ModuleTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, before anything uses run. A failed assertion here keeps the
    // test body from running on an unloaded store.
    ModuleTest::SetUp();
    ASSERT_TRUE(
        load_word_file(run, data_file_source(ShortString(
                                source_path("data/babblewright.dct").c_str())))
            .loaded());
  }

  // Bounded by filled_count, the range stored_word requires. Each word is copied into a string
  // because the ShortString behind the view is gone after the statement.
  std::vector<std::string> words_of(WordCategory category) {
    std::vector<std::string> words;
    int n = run.set->words.filled_count[static_cast<int>(category)];
    for (int i = 0; i < n; ++i)
      words.emplace_back(stored_word(run.set->words, category, i).view());
    return words;
  }
};

bool ends_with(const std::string& text, const std::string& end) {
  // The size check comes first: with a shorter text the unsigned subtraction would wrap and
  // compare would throw.
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool has_code(const std::string& word) { return needs_expansion(word); }

// Lower case only, and y counts as a consonant.
bool is_vowel(char c) { return std::string("aeiou").find(c) != std::string::npos; }

// A one-syllable verb ending consonant, vowel, consonant doubles its last
// letter before -ing ("knit", "run"), which the rule does not do.
bool needs_doubling(const std::string& verb) {
  // At least three letters, so that n - 3 cannot wrap below zero.
  if (verb.find(' ') != std::string::npos || verb.size() < 3) return false;
  size_t n = verb.size();
  char last = verb[n - 1];
  if (is_vowel(last) || last == 'w' || last == 'x' || last == 'y') return false;
  if (!is_vowel(verb[n - 2]) || is_vowel(verb[n - 3])) return false;
  // Runs of adjacent vowels stand for syllables: "knit" has one and is reported, "open" has two
  // and is not.
  int groups = 0;
  for (size_t i = 0; i < n; ++i)
    if (is_vowel(verb[i]) && (i == 0 || !is_vowel(verb[i - 1]))) ++groups;
  return groups == 1;
}

// Words whose first letter misleads the article rule.
bool misleads_article(const std::string& word) {
  // Matched as prefixes. "one " keeps its blank so that "onerous" does not match, which is why a
  // bare "one" is tested separately.
  static const char* const k_starts[] = {"hour", "honest", "honour", "honor",
                                         "heir", "uni",    "use",    "usu",
                                         "ute",  "eu",     "ewe",    "one ",
                                         "once", "uro"};
  std::string lower = word;
  for (char& c : lower) c = static_cast<char>(tolower(c));
  if (lower == "one") return true;
  for (const char* start : k_starts)
    if (starts_with(lower, start)) return true;
  return false;
}

}  // namespace

TEST_F(ShippedDataTest, EveryRecordLoadsAndEveryCategoryIsStocked) {
  int records =
      nonblank_line_count(read_file(source_path("data/babblewright.dct")));
  EXPECT_EQ(records, run.set->words.total_words) << "a record was skipped";
  EXPECT_GE(records, 4000);
  // In WordCategory order: 700 nouns, 300 plurals, down to 80 transitions. A category added
  // without a floor here would get 0, which every count passes.
  const int floors[k_category_count] = {700, 300, 300, 150, 500, 150, 100,
                                        200, 80,  120, 200, 40,  80,  80};
  for (int k = 0; k < k_category_count; ++k) {
    EXPECT_GE(run.set->words.filled_count[k], floors[k])
        << category_report_name(static_cast<WordCategory>(k));
  }
}

TEST_F(ShippedDataTest, InfinitivesInflectRightly) {
  for (const std::string& verb : words_of(WordCategory::Infinitives)) {
    // A word with a slot code is not yet final text, so its ending says nothing about the
    // inflected form.
    if (has_code(verb)) continue;
    std::string s_form(s_form_of(ShortString(verb.c_str())).view());
    std::string ing_form(ing_form_of(ShortString(verb.c_str())).view());
    for (const char* bad : {"chs", "shs", "xs", "zs"})
      EXPECT_FALSE(ends_with(s_form, bad)) << verb << " -> " << s_form;
    // Tested on the verb itself; ing_form only serves the failure message. Dropping the final e
    // would spoil such verbs, as in "seing" from "see".
    for (const char* bad : {"ee", "ie", "ye", "oe"})
      EXPECT_FALSE(ends_with(verb, bad)) << verb << " -> " << ing_form;
    EXPECT_FALSE(needs_doubling(verb)) << verb << " -> " << ing_form;
    EXPECT_NE("be", verb);
  }
}

TEST_F(ShippedDataTest, NounsTakeTheirPluralAndArticleRightly) {
  for (const std::string& noun : words_of(WordCategory::Nouns)) {
    std::string plural(plural_of(ShortString(noun.c_str())).view());
    for (const char* bad : {"zs", "ifes"})
      EXPECT_FALSE(ends_with(plural, bad)) << noun << " -> " << plural;
    // Without a blank, rfind gives npos and adding 1 wraps to 0, so the whole noun is taken.
    // Comparing whole words keeps "human" from passing for "man".
    std::string last_word = noun.substr(noun.rfind(' ') + 1);
    for (const char* irregular :
         {"man", "woman", "child", "foot", "tooth", "goose", "mouse", "person"})
      EXPECT_NE(irregular, last_word) << noun << " -> " << plural;
    EXPECT_FALSE(misleads_article(noun)) << with_article(noun.c_str()).view();
  }
  for (WordCategory category : {WordCategory::Adjectives, WordCategory::Places,
                                WordCategory::Plurals}) {
    for (const std::string& word : words_of(category))
      EXPECT_FALSE(misleads_article(word)) << with_article(word.c_str()).view();
  }
}

TEST_F(ShippedDataTest, AdjectivesMakeRealAdverbs) {
  for (const std::string& adjective : words_of(WordCategory::Adjectives)) {
    std::string ly(ly_form_of(ShortString(adjective.c_str())).view());
    // "gentlely", "fullly", "basicly"; "palely" is right.
    size_t n = adjective.size();
    // The stem has to be looked at, since "gentlely" and "palely" both end in "lely": the letter
    // before "le" is t in "gentle" but a vowel in "pale".
    bool consonant_le = n > 2 && ends_with(adjective, "le") &&
                        !is_vowel(adjective[n - 3]);
    EXPECT_FALSE(consonant_le || ends_with(ly, "llly") || ends_with(ly, "icly"))
        << adjective << " -> " << ly;
  }
}

// Lengths are those of the stored text, with any slot codes unexpanded.
TEST_F(ShippedDataTest, ExclamationsTransitionsAndPlacesFitTheirSlots) {
  for (const std::string& exclam : words_of(WordCategory::Exclams))
    EXPECT_LE(exclam.size(), 15u) << exclam;
  for (const std::string& transition : words_of(WordCategory::Transitions))
    EXPECT_LE(transition.size(), 79u) << transition;
  // Places follow "the", "a" or "an": common nouns, not proper names.
  for (const std::string& place : words_of(WordCategory::Places))
    EXPECT_FALSE(isupper(static_cast<unsigned char>(place[0]))) << place;
}

TEST_F(ShippedDataTest, StructuresUseEveryKeywordAndVariable) {
  std::string path = source_path("data/babblewright.sen");
  load_structure_file(run, data_file_source(ShortString(path.c_str())));
  EXPECT_GE(run.set->structures.table.template_count, 200);
  std::string file = read_file(path);
  // The keyword search below also relies on this, as it expects the line feed directly after the
  // keyword.
  EXPECT_EQ(std::string::npos, file.find('\r')) << "plain LF line ends";
  std::string upper = file;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  // The "=" before and the line end after make the match whole, so a longer keyword containing
  // this one does not count as its use.
  for (const ProducerEntry& producer : k_producers) {
    std::string keyword(producer.keyword);
    EXPECT_NE(std::string::npos, upper.find("=" + keyword + "\n")) << keyword;
  }
  for (char variable : std::string("@#$%&*"))
    EXPECT_NE(std::string::npos, file.find(std::string(":") + variable + "="))
        << variable;
}
