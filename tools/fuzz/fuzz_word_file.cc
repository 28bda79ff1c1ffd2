// Loads arbitrary bytes as a word file, with the words report, then draws
// from every category.
#include "fuzz_support.h"
#include "forms/compound.h"
#include "util/short_string.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_program_state();
  std::string path = write_fuzz_file("words.dct", data, size);
  if (setjmp(fuzz_exit_point) == 0) {
    load_word_file(ShortString(path.c_str()), true);
    for (int k = 0; k < k_category_count; ++k) {
      restart_producer_budget();
      draw_word(static_cast<WordCategory>(k));
    }
    restart_producer_budget();
    produce_adverb();
  }
  return 0;
}
