/*
 * Checks the spelling rules that add an article or a suffix, first as plain functions from one
 * string to another, then through the producers that draw a word and inflect it. The rules go by
 * letters and not by sound or dictionary, so the expected forms include many that are not English.
 * The producer tests script the random values and compare the ranges asked for.
 */
#include "forms/inflection.h"

#include <string>
#include <vector>

#include "unit/vocabulary/word_fixture.h"

namespace {

TEST(Inflection, Rules) {
  using Rule = ShortString (*)(const ShortString&);
  // 255 characters in all. Turning y into i keeps that length and leaves no room for -ly or -ness,
  // while 254 characters still take the one s of a plural.
  const std::string long_y = std::string(254, 'a') + "y";
  // The rules differ in what they look at. The article skips a leading blank or backspace to find
  // the first letter, but not a tab. The -ing form trims the word and drops one final e, so see
  // gives seing. A capital Y turns to i before -ly but stays before -ness.
  struct {
    const char* rule_name;
    Rule rule;
    std::string word;
    std::string expected;
  } cases[] = {
      {"article", with_article, "apple", "an apple"},
      {"article", with_article, "Egg", "an Egg"},
      {"article", with_article, "unicorn", "an unicorn"},
      {"article", with_article, "hour", "a hour"},
      {"article", with_article, "yellow cat", "a yellow cat"},
      {"article", with_article, " owl", "an  owl"},  // the blank is kept
      {"article", with_article, "\bowl", "an \bowl"},
      {"article", with_article, "\towl", "a \towl"},
      {"article", with_article, "8 owls", "a 8 owls"},
      {"article", with_article, "", "a "},
      {"plural", plural_of, "bus", "buses"},
      {"plural", plural_of, "church", "churches"},
      {"plural", plural_of, "dish", "dishes"},
      {"plural", plural_of, "BOX", "BOXes"},
      {"plural", plural_of, "city", "cities"},
      {"plural", plural_of, "y", "ies"},
      {"plural", plural_of, "day", "days"},
      {"plural", plural_of, "key", "keys"},
      {"plural", plural_of, "cat", "cats"},
      {"plural", plural_of, "hero", "heros"},
      {"plural", plural_of, "quiz", "quizs"},
      {"plural", plural_of, "ways", "wayses"},
      {"plural", plural_of, "h", "hs"},
      {"plural", plural_of, "cat ", "cat s"},
      {"plural", plural_of, "", "s"},
      {"s-form", s_form_of, "carry", "carries"},
      {"s-form", s_form_of, "obey", "obeys"},
      {"s-form", s_form_of, "miss", "misses"},
      {"s-form", s_form_of, "play", "plays"},
      {"s-form", s_form_of, "sing", "sings"},
      {"s-form", s_form_of, "watch", "watchs"},
      {"s-form", s_form_of, "fix", "fixs"},
      {"s-form", s_form_of, "go", "gos"},
      {"s-form", s_form_of, "Y", "ies"},
      {"s-form", s_form_of, "run ", "run s"},
      {"s-form", s_form_of, "", "s"},
      {"-ing", ing_form_of, "make", "making"},
      {"-ing", ing_form_of, "see", "seing"},
      {"-ing", ing_form_of, "be", "bing"},
      {"-ing", ing_form_of, "run", "runing"},
      {"-ing", ing_form_of, "go", "going"},
      {"-ing", ing_form_of, " SHINE \b", "SHINing"},
      {"-ing", ing_form_of, "", "ing"},
      {"-ness", ness_form_of, "happy", "happiness"},
      {"-ness", ness_form_of, "dark", "darkness"},
      {"-ness", ness_form_of, "HAPPY", "HAPPYness"},
      {"-ness", ness_form_of, "", "ness"},
      {"-ly", ly_form_of, "happy", "happily"},
      {"-ly", ly_form_of, "HAPPY", "HAPPily"},
      {"-ly", ly_form_of, "quick", "quickly"},
      {"-ly", ly_form_of, "gentle", "gentlely"},
      {"-ly", ly_form_of, "tired", "tiredly"},
      {"-ly", ly_form_of, "", "ly"},
      // Past 255 characters the suffix is lost.
      {"-ly", ly_form_of, long_y, std::string(254, 'a') + "i"},
      {"-ness", ness_form_of, long_y, std::string(254, 'a') + "i"},
      {"plural", plural_of, std::string(254, 'a'), std::string(254, 'a') + "s"},
  };
  for (const auto& c : cases) {
    // The view may point into the ShortString the rule returns, which lives until the comparison
    // is done.
    EXPECT_EQ(c.expected,
              c.rule(ShortString(std::string_view(c.word))).view())
        << c.rule_name << " of \"" << c.word << "\"";
  }
}

using InflectionTest = WordTest;

TEST_F(InflectionTest, ProducersDrawTheirChoiceBeforeTheWord) {
  // Three verbs, and one word in each other category: a second draw out of 3 shows that the form
  // was made from a verb. For NESS both ways ask for 1, so only the text tells them apart.
  ASSERT_TRUE(load_words(
      "4 run\r\n4 carry\r\n4 make\r\n"
      "512 juggles\r\n32 humming\r\n16 happy\r\n256 kindness\r\n"));
  struct {
    const char* what;
    ShortString (*produce)(::Run&);
    std::vector<int> script;
    const char* expected;
    Asked asked;
  } cases[] = {
      {"PLVERB stored", produce_plverb, {0, 0}, "juggles", {5, 1}},
      {"PLVERB made", produce_plverb, {4, 1}, "carries", {5, 3}},
      {"PVERB made", produce_pverb, {0, 2}, "making", {5, 3}},
      {"PVERB stored", produce_pverb, {1, 0}, "humming", {5, 1}},
      {"NESS made", produce_ness, {0, 0}, "happiness", {4, 1}},
      {"NESS stored", produce_ness, {3, 0}, "kindness", {4, 1}},
  };
  for (const auto& c : cases) {
    script(c.script);
    EXPECT_EQ(c.expected, c.produce(run)) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
  }
}

TEST_F(InflectionTest, WordsAreInflectedAfterTheirCodesExpand) {
  // A verb that expands to several words takes its suffix on the last.
  ASSERT_TRUE(load_words("4 jump over %\r\n1 fence\r\n"));
  // The code in the verb becomes fence first and the suffix comes after; the other way round the s
  // would follow the code and not the word.
  script({1, 0, 0, 3, 0});
  EXPECT_EQ("jump over fences", produce_plverb(run));
}

}  // namespace
