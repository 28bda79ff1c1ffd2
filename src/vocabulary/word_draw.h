// The word draw with its slot codes, and the eight simple producers.
//
// draw_word takes one random word of a category and expands it: every slot
// code calls its producer in the order the codes stand (each to its end,
// with all its draws), then every "[" becomes "a " or "an " by the
// character after it. An empty category yields an interjection drawn by
// random_below(16), never expanded.
//
// Nesting is bounded: a slot code met while 64 or more expanding draws are
// active, or once the producer budget of the current sentence is spent,
// yields the empty text and calls nothing.
#pragma once

#include "util/short_string.h"
#include "vocabulary/word_store.h"

// The remembered exclamation or phrase that outbursts repeat. Written by
// produce_exclam, produce_snoun, produce_adverb and the outbursts.
extern ShortString catchphrase;

void init_word_draw();

ShortString draw_word(WordCategory category);

ShortString produce_exclam();  // Exclams, cut to 15; 1 in 5 -> catchphrase
ShortString produce_trans();   // Transitions, cut to 79; 1 in 10 replaced
ShortString produce_prep();
ShortString produce_place();
ShortString produce_adj();
ShortString produce_name();
ShortString produce_verb();
ShortString produce_snoun();   // States; 1 in 5 -> catchphrase

// Every producer call, whoever makes it, spends one unit of the budget;
// the sentence producer restarts it for each sentence.
void count_producer_call();
void restart_producer_budget();

constexpr int k_max_draw_depth = 64;
constexpr int k_producer_budget = 100000;
