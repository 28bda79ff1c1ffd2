// What the vocabulary and word-form tests share: a fixture that loads a
// word file from a string, and a readable dump of the store.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_report.h"
#include "vocabulary/word_store.h"

class WordTest : public ModuleTest {
 protected:
  // From a text in memory, as a library would load it.
  bool load_words(const std::string& contents, bool show_report = false) {
    bool loaded = load_word_file(run, data_text_source(contents)).loaded();
    if (loaded && show_report) write_word_report(run);
    return loaded;
  }
  bool load_words_from(const std::string& path) {
    return load_word_file(run,
                          data_file_source(ShortString(std::string_view(path))))
        .loaded();
  }

  // Every category that holds words, in bit order, as
  // "Nouns=cat|dog Plurals=dogs", then " total=N".
  std::string dump_store() {
    const WordStore& store = run.set->words;
    std::string dump;
    for (int k = 0; k < k_category_count; ++k) {
      if (store.filled_count[k] == 0) continue;
      auto category = static_cast<WordCategory>(k);
      dump += std::string(category_report_name(category)) + "=";
      for (int i = 0; i < store.filled_count[k]; ++i) {
        if (i > 0) dump += "|";
        dump += std::string(stored_word(run.set->words, category, i).view());
      }
      dump += " ";
    }
    return dump + "total=" + std::to_string(store.total_words);
  }
};
