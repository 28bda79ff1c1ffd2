// The sixteen producers: one per structure-file keyword and per slot code,
// in one table that the draw, the structure loader, template expansion and
// the authoring tools all read. The order is the keyword order of the
// structure file; a keyword's index is its producer's number everywhere.
//
// Beside each producer stand the categories it draws from itself and the
// producers it calls itself, so that a tool can tell which categories a
// keyword needs without running it.
#pragma once

#include <cstdint>
#include <string_view>

#include "forms/compound.h"
#include "forms/inflection.h"
#include "util/short_string.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

using Producer = ShortString (*)(Run& run);

constexpr int k_producer_count = 16;

enum class ProducerId : int8_t {
  Noun = 0,
  Prep,
  Exclam,
  Plural,
  Verb,
  Adverb,
  Adj,
  Name,
  Pverb,
  Snoun,
  Place,
  Trans,
  Obj,
  Ness,
  Phrase,
  Plverb,
};

struct ProducerEntry {
  char code;                 // the slot code in words
  std::string_view keyword;  // after ":V=" in assignment lines, upper case
  Producer produce;
  uint16_t draws;  // bits of the categories it draws from directly
  uint16_t calls;  // bits of the producers it calls directly
  // The category it draws from whatever its own draws give, or -1: a word
  // of that category holding this code always nests into it again.
  int8_t always_draws;
};

// Bit sets for the table below.
template <typename... Categories>
constexpr uint16_t categories(Categories... c) {
  return static_cast<uint16_t>((0u | ... | (1u << static_cast<int>(c))));
}
template <typename... Ids>
constexpr uint16_t producers(Ids... id) {
  return static_cast<uint16_t>((0u | ... | (1u << static_cast<int>(id))));
}
constexpr int8_t always(WordCategory c) { return static_cast<int8_t>(c); }
constexpr int8_t k_no_category = -1;

inline constexpr ProducerEntry k_producers[k_producer_count] = {
    {'%', "NOUN", produce_noun, categories(WordCategory::Nouns),
     producers(ProducerId::Adj), always(WordCategory::Nouns)},
    {'~', "PREP", produce_prep, categories(WordCategory::Prepositions), 0,
     always(WordCategory::Prepositions)},
    {'!', "EXCLAM", produce_exclam, categories(WordCategory::Exclams), 0,
     always(WordCategory::Exclams)},
    {'@', "PLURAL", produce_plural, categories(WordCategory::Plurals),
     producers(ProducerId::Noun), k_no_category},
    {'#', "VERB", produce_verb, categories(WordCategory::Infinitives), 0,
     always(WordCategory::Infinitives)},
    {'$', "ADVERB", produce_adverb, categories(WordCategory::Adverbs),
     producers(ProducerId::Adj, ProducerId::Noun, ProducerId::Place,
               ProducerId::Phrase),
     k_no_category},
    {'^', "ADJ", produce_adj, categories(WordCategory::Adjectives), 0,
     always(WordCategory::Adjectives)},
    {'&', "NAME", produce_name, categories(WordCategory::Names), 0,
     always(WordCategory::Names)},
    {'*', "PVERB", produce_pverb, categories(WordCategory::PresentVerbs),
     producers(ProducerId::Verb), k_no_category},
    {'+', "SNOUN", produce_snoun, categories(WordCategory::States), 0,
     always(WordCategory::States)},
    {'|', "PLACE", produce_place, categories(WordCategory::Places), 0,
     always(WordCategory::Places)},
    {'?', "TRANS", produce_trans, categories(WordCategory::Transitions),
     producers(ProducerId::Adverb), always(WordCategory::Transitions)},
    {'<', "OBJ", produce_obj, 0, producers(ProducerId::Place, ProducerId::Noun),
     k_no_category},
    {'{', "NESS", produce_ness, categories(WordCategory::NessNouns),
     producers(ProducerId::Adj), k_no_category},
    {'/', "PHRASE", produce_phrase, 0,
     producers(ProducerId::Prep, ProducerId::Adj, ProducerId::Noun,
               ProducerId::Plural, ProducerId::Obj),
     k_no_category},
    {'(', "PLVERB", produce_plverb, categories(WordCategory::Plverbs),
     producers(ProducerId::Verb), k_no_category},
};

// The table's order is the enum's.
constexpr bool table_follows_ids() {
  constexpr std::string_view keywords[k_producer_count] = {
      "NOUN", "PREP", "EXCLAM", "PLURAL", "VERB",  "ADVERB",
      "ADJ",  "NAME", "PVERB",  "SNOUN",  "PLACE", "TRANS",
      "OBJ",  "NESS", "PHRASE", "PLVERB"};
  for (int k = 0; k < k_producer_count; ++k)
    if (k_producers[k].keyword != keywords[k]) return false;
  return static_cast<int>(ProducerId::Plverb) == k_producer_count - 1;
}
static_assert(table_follows_ids());

// The producers the built-in sentence patterns and the outbursts call.
constexpr uint16_t k_builtin_calls = producers(
    ProducerId::Adj, ProducerId::Adverb, ProducerId::Plural, ProducerId::Verb,
    ProducerId::Trans, ProducerId::Noun, ProducerId::Plverb);
constexpr uint16_t k_outburst_calls =
    producers(ProducerId::Exclam, ProducerId::Adverb);

// The index of a keyword, compared upper-cased (a to z only), or -1.
int keyword_index(std::string_view text);
// The producer a character stands for as a slot code, or -1.
int slot_code_index(char c);
