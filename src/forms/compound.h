// The compound producers: nouns with the remembered topic, plurals,
// objects, prepositional phrases and adverbials, each built from several
// draws in a fixed order.
#pragma once

#include "util/short_string.h"

// The remembered noun phrase. Written by produce_noun only.
extern ShortString topic_noun;

void init_compound();

ShortString produce_noun();
ShortString produce_plural();
ShortString produce_obj();
ShortString produce_phrase();
ShortString produce_adverb();
