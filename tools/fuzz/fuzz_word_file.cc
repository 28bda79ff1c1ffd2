// Loads arbitrary bytes as a word file, with the words report, then draws
// from every category.
#include "forms/compound.h"
#include "fuzz_support.h"
#include "util/short_string.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = command_line_run();
  reset_program_state();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (load_word_file(run, data_text_source(text)).loaded())
    write_word_report(run);
  for (int k = 0; k < k_category_count; ++k) {
    restart_producer_budget(run);
    draw_word(run, static_cast<WordCategory>(k));
  }
  restart_producer_budget(run);
  produce_adverb(run);
  return 0;
}
