#include "vocabulary/word_store.h"

#include <cstring>

namespace {

constexpr const char* k_report_names[k_category_count] = {
    "Nouns",        "Plurals",      "Infinitives", "Adverbs",     "Adjectives",
    "PresentVerbs", "States",       "Places",      "-ness's",     "Plverbs",
    "Names",        "Prepositions", "Exclams",     "Transitions",
};
static_assert(k_report_names[k_category_count - 1] != nullptr);

}  // namespace

// Only the marks a load set are cleared: the rest are zero from the start,
// and a page not written is a page the run never touches.
void init_word_store(WordStore& state) {
  for (int k = 0; k < k_category_count; ++k) {
    std::memset(state.plain[k], 0, static_cast<size_t>(state.filled_count[k]));
    state.word_lists[k] = nullptr;
    state.word_count[k] = 0;
    state.filled_count[k] = 0;
  }
  state.total_words = 0;
}

const char* category_report_name(WordCategory category) {
  return k_report_names[static_cast<int>(category)];
}

ShortString stored_word(const WordStore& store, WordCategory category, int i) {
  const unsigned char* word = store.word_lists[static_cast<int>(category)][i];
  return ShortString(reinterpret_cast<const char*>(word + 1), word[0]);
}
