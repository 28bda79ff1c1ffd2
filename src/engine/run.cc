#include "engine/run.h"

#include "platform/console.h"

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
