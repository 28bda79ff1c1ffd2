// What a run's draws keep between calls (vocabulary/word_draw.h).
#pragma once

#include <cstdint>

#include "util/short_string.h"

struct WordDrawState {
  // The remembered exclamation or phrase that outbursts repeat. Written by
  // produce_exclam, produce_snoun, produce_adverb and the outbursts.
  ShortString catchphrase;
  int depth = 0;  // draws now expanding a stored word
  // Since the budget's restart; 64 bits never wrap, so it needs no test.
  int64_t producer_calls = 0;
};
