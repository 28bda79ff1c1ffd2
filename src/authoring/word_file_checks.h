// VERIFY's checks of the word file: each record as the loader decides it
// (stored, or skipped and why), the characters, lengths and forms of each
// stored word, and, once the file is loaded, the word lists as a whole
// (categories that nest without end, nouns also listed as plurals).
//
// State: the line of the last bad mask (its record is already reported)
// and room to sort the plurals.
#pragma once

#include "util/tool_hook.h"

struct Run;

void init_word_file_checks();

// Takes the word file's events; ignores the others. Stored words note the
// producers their slot codes need.
void check_word_file_event(Run& run, const ToolEvent& event);

// After the load, with the index complete.
void check_word_lists(Run& run);
