// VERIFY's checks across the two files: every category that a needed
// producer draws from holds words. A producer is needed by a slot code of
// a stored word, by a keyword of the structure file, or by the built-in
// patterns and outbursts; the first such place is named in the finding.
//
// State: the first need of each producer.
#pragma once

#include <cstdint>

struct Run;

void init_cross_file_checks();

// producer: an index into the producer table; line 0 for the built-in
// patterns. A later need of the same producer is not kept.
void note_need(int producer, bool in_words, int32_t line);

// After both loads: an error for each empty category a needed producer
// draws from, and a warning when ADVERB is needed but has too few words.
void check_needed_categories(Run& run);
