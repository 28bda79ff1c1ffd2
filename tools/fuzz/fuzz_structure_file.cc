// Loads arbitrary bytes as a structure file and expands every template over
// an empty vocabulary (every draw an interjection).
#include "driver/driver.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/settings.h"

namespace {
void discard(Run&, std::string_view) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = command_line_run();
  reset_program_state();
  std::string path = write_fuzz_file("structures.sen", data, size);
  run.settings.structure_file = ShortString(path.c_str());
  set_sentence_sink(run, discard);
  load_structure_set(run, ShortString(path.c_str()));
  // A file that is missing or too large leaves an empty table to expand; a
  // read error ends the run.
  if (!run_ended(run)) {
    int count = run.set->structures.table.template_count + 13;
    for (int choice = 1; choice <= count; ++choice)
      produce_sentence(run, static_cast<int16_t>(choice));
  }
  return 0;
}
