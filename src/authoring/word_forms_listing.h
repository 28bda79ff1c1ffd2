// FORMS: every stored word on one line with its file and line, its
// categories and the forms the producers make of it: the article and the
// plural of a noun, the -s and -ing forms of a verb, the article, -ly and
// -ness forms of an adjective, the article of a place. No text is made.
#pragma once

#include <cstdint>
#include <string_view>

struct Run;

// One stored word of the categories asked for, as data: valid during the
// call to the sink only.
struct FormsEntry {
  static constexpr int k_most_forms = 6;
  struct Form {
    std::string_view name;  // "article", "plural", "-s", "-ing", "-ly", "-ness"
    std::string_view text;
  };
  std::string_view file;  // the word file as found on the disk
  int32_t line;
  int32_t categories;  // the bits of the word's mask that were asked for
  std::string_view word;
  int form_count = 0;
  Form forms[k_most_forms];
};

struct FormsSink {
  void (*entry)(Run& run, void* context, const FormsEntry& entry) = nullptr;
  void* context = nullptr;
};

// Lists the words of the categories in the run's forms_mask, to the sink,
// or written one a line when it is nullptr. Returns the exit code: 0, or 1
// when the word file is missing.
int list_word_forms(Run& run, const FormsSink* sink = nullptr);
