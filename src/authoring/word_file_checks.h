// VERIFY's checks of the word file: each record as the loader decides it
// (stored, or skipped and why), the characters, lengths and forms of each
// stored word, and, once the file is loaded, the word lists as a whole
// (categories that nest without end, nouns also listed as plurals).
#pragma once

#include <cstdint>

#include "util/tool_hook.h"
#include "vocabulary/word_store.h"

struct VerifyChecks;

// One VERIFY call's record of the word file: the line of the last bad mask
// (its record is already reported), room to sort the plurals, and every
// stored word for the repeated records.
struct WordFileChecks {
  // Twice as many slots as the file can give words, a power of two.
  static constexpr int k_repeat_slots = 1 << 16;
  int32_t bad_mask_line = 0;
  int32_t word_line = 0;  // of the record being checked
  // The plurals in text order, for the noun-and-plural check.
  const unsigned char* plurals[k_max_category_words + k_spare_list_entries];
  // Every stored word with its mask and line, for the repeated records.
  struct Stored {
    const unsigned char* word;
    int32_t mask;
    int32_t line;
  };
  Stored stored[k_max_total_words];
  int32_t stored_count = 0;
  int32_t repeat_slots[k_repeat_slots];
};

// Takes the word file's events; ignores the others. Stored words note the
// producers their slot codes need.
void check_word_file_event(VerifyChecks* checks, const ToolEvent& event);

// After the load, with the index complete.
void check_word_lists(Run& run, VerifyChecks* checks);
