#include "vocabulary/producers.h"

#include "util/text.h"

int keyword_index(std::string_view text) {
  for (int k = 0; k < k_producer_count; ++k) {
    std::string_view keyword = k_producers[k].keyword;
    if (text.size() != keyword.size()) continue;
    size_t i = 0;
    while (i < text.size() && upper_char(text[i]) == keyword[i]) ++i;
    if (i == text.size()) return k;
  }
  return -1;
}

int slot_code_index(char c) {
  for (int k = 0; k < k_producer_count; ++k)
    if (k_producers[k].code == c) return k;
  return -1;
}
