// The compound producers: nouns with the remembered topic, plurals,
// objects, prepositional phrases and adverbials, each built from several
// draws in a fixed order. Parts of a result are produced left to right,
// and every random_below below is drawn even where its value ends up not
// mattering.
#pragma once

#include "util/short_string.h"

struct Run;

void init_compound(Run& run);

// produce_adverb draws a stored adverb only from a list of this many on.
constexpr int k_min_stored_adverbs = 3;

// random_below(8) = 0 with a topic: the topic, else draw_word(Nouns). Then
// random_below(8) = 1, or no topic: the topic becomes a fresh
// draw_word(Nouns), and while random_below(2) = 1 it gets produce_adj()
// and " " put in front.
ShortString produce_noun(Run& run);
// random_below(4) < 3: draw_word(Plurals). Else random_below(8) = 0 with a
// topic: the plural of the topic, else of produce_noun().
ShortString produce_plural(Run& run);
// random_below(2) = 0: produce_place(), else produce_noun(); no article.
ShortString produce_obj(Run& run);
// random_below(8) = v, then the preposition; odd v put an adjective and a
// space before the rest, which is v / 2 = 0: noun, 1 and 3: object,
// 2: plural. v < 4 join it with " " and its article, v >= 4 with " the ".
ShortString produce_phrase(Run& run);
// random_below(10) = r. r < 2: the -ly form of produce_adj(), an adjective
// ending in -ed being drawn again while random_below(3) != 0. r < 7:
// random_below(m) + 3 <= m, m the word_count of Adverbs: draw_word(Adverbs);
// else random_below(2) = 0: "inside " and the article of adjective + " " +
// noun, or "throughout the " + place. Else produce_phrase(). Last,
// random_below(5) = 0 makes the result the catchphrase.
ShortString produce_adverb(Run& run);
