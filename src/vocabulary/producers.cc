/*
 * Looks up a producer's index in k_producers by keyword or slot code.
 */
#include "vocabulary/producers.h"

#include "util/text.h"

int keyword_index(std::string_view text) {
  for (int k = 0; k < k_producer_count; ++k) {
    // Whole keywords only: "noun" gives 0, "nouns" -1.
    if (equals_upper(text, k_producers[k].keyword)) return k;
  }
  return -1;
}

int slot_code_index(char c) {
  for (int k = 0; k < k_producer_count; ++k)
    if (k_producers[k].code == c) return k;
  return -1;
}
