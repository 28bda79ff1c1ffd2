// What a run's draws keep between calls (vocabulary/word_draw.h).
#pragma once

#include <cstdint>

#include "util/short_string.h"

struct WordDrawState {
  ShortString catchphrase;
  int depth = 0;  // draws now expanding a stored word
  // Since the budget's restart; 64 bits never wrap, so it needs no test.
  int64_t producer_calls = 0;
};
