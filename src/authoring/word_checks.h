// Simple tests of the forms the inflection rules make of a word, for the
// derived forms that are most likely not English: "strategicly",
// "lonelily", "shiness", "seing", "runing", "gos", "elfs", "heros".
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FormFinding {
  std::string message;  // names the rule and shows the form
};

// The findings for a word without slot codes, by the categories of mask.
std::vector<FormFinding> check_word_forms(std::string_view word, int mask);
