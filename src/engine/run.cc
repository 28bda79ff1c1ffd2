/*
 * Holds the process's own run and set, and puts a run back to its start values. start_run_records
 * resets the run's state and ends in empty_loading_set, which dereferences run.loading, so that
 * pointer must be set before either call.
 */
#include "engine/run.h"

#include "forms/compound.h"
#include "output/status_line.h"
#include "platform/console.h"
#include "vocabulary/word_draw.h"

namespace {

// Zero-initialised: an empty store and table, no arena.
LoadedSet g_command_line_set = {};

struct CommandLineRun {
  Run run;
  CommandLineRun() {
    // Both pointers name one set, so what the loaders write through loading is what the run reads
    // through set.
    run.set = &g_command_line_set;
    run.loading = &g_command_line_set;
    run.console.bytes = standard_output_buffer();
    run.shows_status_line = true;
  }
};
CommandLineRun g_command_line;

}  // namespace

LoadedSet& command_line_set() { return g_command_line_set; }
Run& command_line_run() { return g_command_line.run; }

void start_run_records(Run& run) {
  run.fatal = FatalState();
  reopen_console(run);
  run.stop_requested = false;
  run.settings = Settings();
  run.tool_listener = {};
  init_line_output(run);
  if (run.shows_status_line) init_status_line();
  init_paragraph(run);
  empty_loading_set(run);
}

void empty_loading_set(Run& run) {
  LoadedSet& set = *run.loading;
  set.multibyte_text = false;
  init_word_store(set.words);
  init_word_draw(run);
  init_compound(run);
  init_sentences(run);
  init_structure_file(set.structures);
  init_arena(set.arena, k_default_arena_bytes);
}
