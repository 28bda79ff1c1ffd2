/*
 * Checks the text of write_word_report: a total, a rule, then one line per category in bit order,
 * with zero counts printed too. The fixture loads the words and the captured console output is
 * compared.
 */
#include "vocabulary/word_report.h"

#include <string>

#include "unit/vocabulary/word_fixture.h"

namespace {

using WordReportTest = WordTest;

TEST_F(WordReportTest, EmptyFile) {
  ASSERT_TRUE(load_words("", true));
  EXPECT_EQ(
      "Words loaded:      0\r\n"
      "~~~~~~~~~~~~~~~~~~~~\r\n"
      "Nouns:             0\r\n"
      "Plurals:           0\r\n"
      "Infinitives:       0\r\n"
      "Adverbs:           0\r\n"
      "Adjectives:        0\r\n"
      "PresentVerbs:      0\r\n"
      "States:            0\r\n"
      "Places:            0\r\n"
      "-ness's:           0\r\n"
      "Plverbs:           0\r\n"
      "Names:             0\r\n"
      "Prepositions:      0\r\n"
      "Exclams:           0\r\n"
      "Transitions:       0\r\n",
      output());
}

TEST_F(WordReportTest, CategoriesCountEveryWordThatNamesThem) {
  // "sheep" counts once in the total but under two categories, and "ghost" only in the total, so 1
  // + 1 + 12345 gives 12347.
  std::string file = "3 sheep\r\n16384 ghost\r\n";
  for (int i = 0; i < 12345; ++i) file += "8192 so\r\n";
  // Loaded without the fixture's own report, so the output holds just the one written next.
  ASSERT_TRUE(load_words(file));
  write_word_report(run);
  const std::string& out = output();
  EXPECT_EQ(0u, out.find("Words loaded:  12347\r\n"));
  EXPECT_NE(std::string::npos, out.find("\r\nNouns:             1\r\n"
                                        "Plurals:           1\r\n"
                                        "Infinitives:       0\r\n"));
  EXPECT_NE(std::string::npos, out.find("\r\nTransitions:   12345\r\n"));
}

}  // namespace
