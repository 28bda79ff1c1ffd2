// Splits the input at its first NUL byte into a word file and a structure
// file, loads both and lays a bounded number of sentences into paragraphs
// through the real formatter, into a discarded buffer.

#include "driver/driver.h"
#include "fuzz_support.h"
#include "output/paragraph.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"

namespace {
// Each sentence may spend the whole producer budget; a run of them is what
// a pathological word file costs, so keep it short.
constexpr int k_sentences = 8;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = command_line_run();
  reset_program_state();
  auto [words, structures] =
      write_fuzz_file_pair("words.dct", "structures.sen", data, size);
  Settings& s = run.settings;
  s.structure_file = ShortString(structures.c_str());
  s.line_target = 1000;
  s.width = 40;
  s.paragraph_chance = 3;
  set_sentence_sink(run, write_sentence);
  set_layout(run, layout_of(s));
  if (load_words(run, ShortString(words.c_str()), false) &&
      load_structure_set(run, ShortString(structures.c_str()))) {
    start_paragraph(run);
    run.paragraph.line_number = 1;
    for (int i = 0; i < k_sentences; ++i) {
      run.paragraph.paragraph_pending = false;
      produce_sentence(run, 0);
      if (run.paragraph.paragraph_pending) end_paragraph(run);
    }
  }
  return 0;
}
