// The word draw with its slot codes, and the eight simple producers.
//
// draw_word(category) draws random_below(filled_count) and copies that
// word; an empty category yields instead the interjection drawn by
// random_below(16), never expanded. The copy is expanded in two passes:
// every slot code is replaced by what its producer returns, the producers
// running (and drawing) in the order the codes stand, each to its end; the
// texts they return are not looked at again. Then every "[" becomes "an "
// when the character after it is a vowel letter of either case, else "a "
// (also at the end of the text). Every other character is copied. A text
// that would pass 255 characters is cut; producers of codes past the cut
// still run. The codes and their producers are the producer table's.
//
// Nesting is bounded: a slot code met while k_max_draw_depth draws are
// expanding stored words (the outermost counting 1), or once
// k_producer_budget producer calls were made since the budget's restart,
// yields the empty text and calls nothing. Producers called directly
// always run.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/run.h"
#include "util/random.h"
#include "util/short_string.h"
#include "vocabulary/word_store.h"

// What a draw reports to a listening tool.
enum class DrawEvent : uint16_t {
  // number (the category), record (the stored word, nullptr for an
  // interjection), text (the word as stored, or the interjection).
  Word = 0x0400,
  SlotCodeStart,  // number: the producer
  SlotCodeDone,   // number: the producer
  NestingBound,   // number: the producer not called
  // number (the limit: 15, 79 or 255), text (the whole text, or for 255
  // the text as kept).
  TextCut,
  TransitionReplaced,  // the drawn transition is dropped: the new one's draws
  TransitionKept,      // text: the transition that replaced it
};

void init_word_draw(Run& run);

ShortString draw_word(Run& run, WordCategory category);

// An empty category yields one of this many interjections.
constexpr int k_interjection_count = 16;

// The expansion of a stored word that is drawn only to be replaced.
void expand_skipped_word(Run& run, const unsigned char* word);

// The draws of draw_word(category), and every producer its word's codes
// call, without the text: for a word that is drawn only to be replaced.
// Inline: a colon line makes one for every fallback, and a plain word is
// not even read.
inline void skip_word(Run& run, WordCategory category) {
  const WordStore& store = run.set->words;
  int k = static_cast<int>(category);
  int n = store.filled_count[k];
  if (n <= 0) {
    random_below(run.random, k_interjection_count);
    return;
  }
  int i = random_below(run.random, n);
  if (!is_plain_word(store, k, i))
    expand_skipped_word(run, store.word_lists[k][i]);
}

// Whether a stored word holds a slot code or an article mark, that is,
// whether a draw of it must expand it. The loader asks once per word.
bool needs_expansion(std::string_view word);

// The character that asks for "a " or "an " before what follows it.
constexpr char k_article_mark = '[';

// The bytes an exclamation and a transition keep, cut by cut_whole: an
// outburst is a shout, a transition a clause before the sentence.
constexpr int k_exclam_length = 15;
constexpr int k_trans_length = 79;

// Each first draws its word (with all the draws of its expansion), then
// makes its own draws in the order given.
// Exclams cut to 15; random_below(5) = 0: catchphrase becomes the cut word.
ShortString produce_exclam(Run& run);
// Transitions cut to 79; random_below(10) = 0: replaced, by random_below(2)
// = 0 with produce_adverb, else with catchphrase, either cut to 79.
ShortString produce_trans(Run& run);
ShortString produce_prep(Run& run);   // Prepositions
ShortString produce_place(Run& run);  // Places
ShortString produce_adj(Run& run);    // Adjectives
ShortString produce_name(Run& run);   // Names
ShortString produce_verb(Run& run);   // Infinitives
ShortString produce_snoun(Run& run);  // States; random_below(5) = 0:
                                      // catchphrase becomes the word

// Every producer call, whoever makes it, spends one unit of the budget;
// the sentence producer restarts it for each sentence.
void count_producer_call(Run& run);
void restart_producer_budget(Run& run);

// Deep enough for any word file written by hand; 64 levels of the longest
// producer chain stay far inside a default stack.
constexpr int k_max_draw_depth = 64;
// A sentence of a sound word file makes a few hundred calls. Fuzzing
// builds set a far smaller budget, so that an input which spends it all
// costs little more than one that does not.
#ifndef BABBLEWRIGHT_PRODUCER_BUDGET
#define BABBLEWRIGHT_PRODUCER_BUDGET 100000
#endif
constexpr int k_producer_budget = BABBLEWRIGHT_PRODUCER_BUDGET;
