#include "vocabulary/word_store.h"

namespace {

WordStore state;

constexpr const char* k_report_names[k_category_count] = {
    "Nouns",        "Plurals",      "Infinitives", "Adverbs",     "Adjectives",
    "PresentVerbs", "States",       "Places",      "-ness's",     "Plverbs",
    "Names",        "Prepositions", "Exclams",     "Transitions",
};
static_assert(k_report_names[k_category_count - 1] != nullptr);

}  // namespace

void init_word_store() { state = WordStore(); }
const WordStore& word_store() { return state; }
WordStore& mutable_word_store() { return state; }

const char* category_report_name(WordCategory category) {
  return k_report_names[static_cast<int>(category)];
}

ShortString stored_word(WordCategory category, int i) {
  const unsigned char* word = state.word_lists[static_cast<int>(category)][i];
  return ShortString(reinterpret_cast<const char*>(word + 1), word[0]);
}
