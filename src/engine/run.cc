#include "engine/run.h"

#include "forms/compound.h"
#include "output/status_line.h"
#include "platform/console.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"

namespace {

// Zero-initialised: an empty store and table, no arena.
LoadedSet g_command_line_set = {};

struct CommandLineRun {
  Run run;
  CommandLineRun() {
    run.set = &g_command_line_set;
    run.loading = &g_command_line_set;
    run.console.bytes = standard_output_buffer();
  }
};
CommandLineRun g_command_line;

}  // namespace

constinit thread_local Run* t_current_run = &g_command_line.run;
constinit thread_local const LoadedSet* t_current_set = &g_command_line_set;
constinit thread_local RandomState t_random;

LoadedSet& command_line_set() { return g_command_line_set; }
Run& command_line_run() { return g_command_line.run; }

void start_run_records() {
  Run& run = current_run();
  run.fatal = FatalState();
  reopen_console();
  run.stop_requested = false;
  init_settings();
  init_tool_hook();
  init_line_output();
  init_status_line();
  init_paragraph();
  empty_loading_set();
}

void empty_loading_set() {
  current_run().loading->multibyte_text = false;
  init_word_store();
  init_word_draw();
  init_compound();
  init_sentences();
  init_structure_file();
  init_arena(k_default_arena_bytes);
}
