/*
 * Writes the word total of the run's set, then one count per category, only reading the store.
 */
#include "vocabulary/word_report.h"

#include "engine/run.h"
#include "output/line_output.h"
#include "util/text.h"
#include "vocabulary/word_store.h"

namespace {

// "PresentVerbs:" takes 13, leaving one blank; "Words loaded: " is also 14, so the numbers align.
constexpr int k_label_width = 14;
constexpr int k_count_width = 6;

}  // namespace

void write_word_report(Run& run) {
  const WordStore& store = run.set->words;
  write_line(run, "Words loaded: " + pad_left(number_to_text(store.total_words),
                                              k_count_width));
  write_line(run, "~~~~~~~~~~~~~~~~~~~~");
  for (int k = 0; k < k_category_count; ++k) {
    ShortString label =
        ShortString(category_report_name(static_cast<WordCategory>(k))) + ":";
    // A word naming two categories counts in both, so these can sum past the total.
    write_line(
        run, pad_right(label, k_label_width) +
                 pad_left(number_to_text(store.word_count[k]), k_count_width));
  }
}
