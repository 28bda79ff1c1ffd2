// Simple tests of the forms the inflection rules make of a word, for the
// derived forms that are most likely not English: "strategicly",
// "lonelily", "shiness", "seing", "runing", "gos", "elfs", "heros".
#pragma once

#include <cstdint>
#include <string_view>

#include "util/short_string.h"

// The right form of a word the rules misspell, which an author can add
// as a word of its own: the form, its mask, and the category the word then
// leaves ("greyness", 256, "Adjectives"). Empty when there is none.
struct FormFix {
  std::string_view right;
  int32_t mask = 0;
  std::string_view category;
};

// what: the rule and the producer that uses it, e.g. "the plural (PLURAL)".
struct FormFinding {
  void (*take)(void* context, std::string_view what, std::string_view word,
               const ShortString& made, const FormFix& fix);
  void* context;
  void operator()(std::string_view what, std::string_view word,
                  const ShortString& made, const FormFix& fix) const {
    take(context, what, word, made, fix);
  }
};

// Calls found for each doubtful form of a word without slot codes, by the
// categories of mask.
void check_word_forms(std::string_view word, int mask, FormFinding found);
