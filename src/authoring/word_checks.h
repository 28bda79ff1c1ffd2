// Simple tests of the forms the inflection rules make of a word, for the
// derived forms that are most likely not English: "strategicly",
// "lonelily", "shiness", "seing", "runing", "gos", "elfs", "heros".
#pragma once

#include <string_view>

#include "util/short_string.h"

// what: the rule and the producer that uses it, e.g. "the plural (PLURAL)".
using FormFinding = void (*)(std::string_view what, std::string_view word,
                             const ShortString& made);

// Calls found for each doubtful form of a word without slot codes, by the
// categories of mask.
void check_word_forms(std::string_view word, int mask, FormFinding found);
