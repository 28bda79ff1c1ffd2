// Splits the input at its first NUL byte into a word file and a structure
// file, and runs VERIFY, FORMS and a few traced sentences over them,
// output discarded.

#include "authoring/load_index.h"
#include "authoring/trace.h"
#include "authoring/verify.h"
#include "authoring/word_forms_listing.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "platform/console.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "util/tool_hook.h"
#include "vocabulary/word_file.h"

namespace {
// A traced sentence may spend the whole producer budget: keep it short.
constexpr int k_traced_sentences = 3;

void discard(void*, const char*, size_t) {}

// The state of a tool's run as the program starts one: its report ends
// lines with LF, and goes nowhere, since nothing reads it (a megabyte of
// trace gathered for nothing was a third of the time).
void start_tool_run(const Settings& s) {
  Run& run = command_line_run();
  reset_program_state();
  run.settings = s;
  set_line_options(run, LineOptions{.lf_line_ends = true});
  divert_console(run, discard, nullptr);
}

bool read_bad_masks_as_zero(Run& run, bool) {
  return load_words(run, run.settings.word_file, true);
}
bool load_tool_structures(Run& run) {
  return load_structure_set(run, run.settings.structure_file);
}

void trace_a_few_sentences() {
  Run& run = command_line_run();
  set_sentence_sink(run, write_sentence);
  if (!start_trace(run, trace_printer())) return;
  if (!load_words(run, run.settings.word_file, true) ||
      !load_structure_set(run, run.settings.structure_file))
    return;
  begin_traced_output(run);
  start_paragraph(run);
  run.paragraph.line_number = 1;
  for (int i = 0; i < k_traced_sentences; ++i) {
    run.paragraph.paragraph_pending = false;
    produce_sentence(run, 0);
    if (run.paragraph.paragraph_pending) end_paragraph(run);
  }
  finish_trace(run);
  end_trace(run);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = command_line_run();
  reset_program_state();
  auto [words, structures] = write_fuzz_file_pair(".dct", ".sen", data, size);
  Settings s = run.settings;
  s.word_file = ShortString(words.c_str());
  s.structure_file = ShortString(structures.c_str());
  s.no_builtin = size % 2 == 1;
  s.width = 40;
  s.line_target = 1000;
  start_tool_run(s);
  verify_data_files(run);
  // A bad mask would end FORMS and TRACE at once, as in the program; read
  // as VERIFY reads it, the input reaches them whole.
  start_tool_run(s);
  set_tool_loads(run, {read_bad_masks_as_zero, load_tool_structures});
  list_word_forms(run);
  start_tool_run(s);
  trace_a_few_sentences();
  return 0;
}
