// VERIFY's checks across the two files: every category that a needed
// producer draws from holds words. A producer is needed by a slot code of
// a stored word, by a keyword of the structure file, or by the built-in
// patterns and outbursts; the first such place is named in the finding.
#pragma once

#include <cstdint>

#include "vocabulary/producers.h"

struct Findings;

// Who first needs each producer, for the message about an empty category:
// a file line, or none for the built-in patterns. One VERIFY call's.
struct CrossFileChecks {
  struct Need {
    bool needed = false;
    bool in_words = false;  // else in the structure file
    int32_t line = 0;
  };
  Need needs[k_producer_count];
};

// producer: an index into the producer table; line 0 for the built-in
// patterns. A later need of the same producer is not kept.
void note_need(CrossFileChecks* checks, int producer, bool in_words,
               int32_t line);

// After both loads: an error for each empty category a needed producer
// draws from, and a warning when ADVERB is needed but has too few words.
void check_needed_categories(Run& run, CrossFileChecks* checks,
                             Findings* findings);
