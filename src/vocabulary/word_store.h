// The word categories and the loaded vocabulary.
//
// Every stored word is held once in the heap arena as a length byte and its
// characters; each category keeps a list of references to the words its
// records name, allocated once at its final size. The store is filled by
// load_word_file and read-only after; others get copies, never references.
#pragma once

#include <bit>
#include <cstdint>

#include "util/short_string.h"

// Numbered by their bit in a word file mask.
enum class WordCategory : int {
  Nouns = 0,
  Plurals,
  Infinitives,
  Adverbs,
  Adjectives,
  PresentVerbs,
  States,
  Places,
  NessNouns,
  Plverbs,
  Names,
  Prepositions,
  Exclams,
  Transitions,
};
constexpr int k_category_count = 14;
static_assert(static_cast<int>(WordCategory::Transitions) ==
              k_category_count - 1);

// The bits of a word file mask that name categories; bit 14 names none.
constexpr int k_category_mask_bits = (1 << k_category_count) - 1;

constexpr bool names_category(int mask, WordCategory category) {
  return ((mask >> static_cast<int>(category)) & 1) != 0;
}

// Calls visit(k) for the number k of every category the mask names, lowest
// first; most masks name one.
template <typename Visit>
void for_each_category(int mask, Visit visit) {
  for (auto bits = static_cast<unsigned>(mask & k_category_mask_bits);
       bits != 0; bits &= bits - 1)
    visit(std::countr_zero(bits));
}

// The counts are 16-bit: a list of 16,375 references and its 8 spare ones
// still fit a signed 16-bit size.
constexpr int k_max_category_words = 16375;
constexpr int k_max_total_words = 32767;
// Room a list keeps beyond its counted words.
constexpr int k_spare_list_entries = 8;

// One mark for every reference the fullest list can hold, each category's
// marks a power of two apart, so that finding them takes a shift.
constexpr int k_plain_marks = 1 << 14;
static_assert(k_plain_marks >= k_max_category_words + k_spare_list_entries);

struct WordStore {
  // word_lists[k][i] points at a stored word: its length byte, then its
  // characters. Absent (nullptr) when word_count[k] is 0.
  const unsigned char** word_lists[k_category_count];
  int16_t word_count[k_category_count];    // accepted records naming k
  int16_t filled_count[k_category_count];  // references actually stored
  int32_t total_words;                     // words stored
  // plain[k][i] is 1 when word i of category k holds no slot code and no
  // article mark, found once as it is stored, so that a draw of it is a
  // copy. A byte, not a bit, as every draw reads one: one load and no
  // arithmetic. Held apart from the heap arena: it is an index, not part of
  // the vocabulary's memory; a category touches only the pages its words
  // fill.
  uint8_t plain[k_category_count][k_plain_marks];
};

// The store back to empty.
void init_word_store(WordStore& store);

// Whether some category holds a word; else every draw is a placeholder.
inline bool has_drawable_word(const WordStore& store) {
  for (int16_t n : store.filled_count)
    if (n > 0) return true;
  return false;
}
// The label of the words report: "Nouns", ..., "-ness's", ...
const char* category_report_name(WordCategory category);

// Whether word i of category k was stored as plain.
inline bool is_plain_word(const WordStore& store, int k, int i) {
  return store.plain[k][i] != 0;
}

// A copy of word i of category k. REQUIRES: 0 <= i < filled_count[k].
ShortString stored_word(const WordStore& store, WordCategory category, int i);
