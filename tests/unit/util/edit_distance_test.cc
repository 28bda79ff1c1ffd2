/*
 * Checks edit_distance on pairs of short texts, in both argument orders, and at the length limit
 * k_max_edit_text.
 */
#include "util/edit_distance.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Swapping neighbours costs 1, but a swapped pair cannot be edited again: "ca" to "abc" is 3, not
// a swap plus an insertion between the two.
TEST(EditDistance, CountsEachKindOfEditOnce) {
  const struct {
    const char *a, *b;
    int distance;
  } cases[] = {
      {"NOUN", "NOUN", 0},   {"", "", 0},         {"", "ADJ", 3},
      {"NOUNN", "NOUN", 1},  // insertion
      {"PLAC", "PLACE", 1},  // deletion
      {"NOUM", "NOUN", 1},   // substitution
      {"NUON", "NOUN", 1},   // two neighbours swapped
      {"NAEM", "NAME", 1},   {"VREB", "VERB", 1}, {"PLVRB", "PLVERB", 1},
      {"ONUN", "NOUN", 1},   {"ca", "abc", 3},  // no character is edited twice
      {"VERB", "ADVERB", 2}, {"XYZ", "OBJ", 3},   {"kitten", "sitting", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.distance, edit_distance(c.a, c.b)) << c.a << " " << c.b;
    EXPECT_EQ(c.distance, edit_distance(c.b, c.a)) << c.b << " " << c.a;
  }
}

// Past the limit even equal texts give the limit plus one.
TEST(EditDistance, TextsPastTheLimitAreFarFromAll) {
  std::string longer(k_max_edit_text + 1, 'A');
  EXPECT_EQ(static_cast<int>(k_max_edit_text) + 1,
            edit_distance(longer, longer));
  EXPECT_EQ(0, edit_distance(std::string(k_max_edit_text, 'A'),
                             std::string(k_max_edit_text, 'A')));
}

}  // namespace
