// Checks of single words of the word file: characters that are slot codes
// or the article mark where the writer most likely meant the character,
// "[" before a plural, the article, -ly and plural forms the rules get
// wrong for a reason a simple test can see, and words too long for a
// template variable.

#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/finding.h"

struct StructureChecks;

// The long words met while loading, for the check that needs the structure
// file too: one VERIFY call's.
struct WordFormChecks {
  // Such words are rare; more than this many are not looked at.
  static constexpr int k_max_long_words = 64;
  struct LongWord {
    int32_t line;
    const unsigned char* word;
    int mask;
  };
  LongWord long_words[k_max_long_words];
  int long_word_count = 0;
};

// The slot codes and article marks of a stored word that stand where a
// writer means the character ("cannon (loaded)", "#1 fan", "$5 coin",
// "{curly}", "pipe | tobacco", "[sic]"), and "[" before "@" (a plural).
void check_word_characters(int32_t line, std::string_view word,
                           FindingSink sink);

// Whether "a"/"an" by the first letter is wrong for text: a vowel letter
// with a consonant sound (one, once, use, unicorn, eu-, ewe) or a silent h
// (hour, honest, honour, heir).
bool article_rule_fails(std::string_view text);
// Whether an adjective's -ly form is no English adverb: most adjectives in
// -ed and -en ("shipwreckedly", "one-eyedly", "goldenly") and colours
// ("crimsonly"), but for those with a real one ("wickedly", "suddenly").
bool has_no_ly_form(std::string_view adjective);
// Whether a noun phrase's plural belongs to a word before its last one:
// "bottle of rum", "message in a bottle".
bool is_phrase_with_inner_plural(std::string_view noun);

// A stored word (length byte, then text) past the 100 bytes a template
// variable keeps; it is reported once the templates are known.
void note_long_word(WordFormChecks* checks, int32_t line,
                    const unsigned char* word, int mask);
// Reports every noted word that some assignment of the structure file (at
// structure_file:LINE) can draw into a variable.
void check_long_words(const WordFormChecks& checks,
                      const StructureChecks& structure,
                      std::string_view structure_file, FindingSink sink);
