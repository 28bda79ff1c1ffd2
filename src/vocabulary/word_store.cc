#include "vocabulary/word_store.h"

namespace {
WordStore state;
}  // namespace

void init_word_store() { state = WordStore(); }
const WordStore& word_store() { return state; }
WordStore& mutable_word_store() { return state; }
const char* category_report_name(WordCategory) { return ""; }
ShortString stored_word(WordCategory, int) { return ShortString(); }
