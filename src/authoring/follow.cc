#include "authoring/follow.h"

#include "authoring/load_index.h"
#include "authoring/samples.h"
#include "authoring/verify.h"
#include "forms/compound.h"
#include "output/line_output.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/file_watch.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

// An editor's save is a few events within a millisecond or two; a round
// waits this long after the last one.
constexpr int k_quiet_milliseconds = 100;

// The loaded data and what the loads and draws left behind, back to their
// start values, so that a load reads the files as a fresh run would.
// ECMA-48: cursor home, erase the whole screen.
constexpr char k_clear_screen[] = "\x1b[H\x1b[2J";

void start_round(Run& run, int round) {
  if (round == 0) return;
  if (!console_is_terminal() || !terminal_can_draw()) {
    write_line(run, "");
    return;
  }
  write_raw(run, k_clear_screen, static_cast<int>(sizeof(k_clear_screen) - 1));
  // The cleared row no longer shows the status line: draw all of it again,
  // and keep the top row for it as a run does.
  init_status_line();
  put_status_text(0, 0, k_banner, k_status_attribute);
  write_line(run, "");
  write_line(run, "");
}

void run_round(Run& run, int round, uint32_t seed, int32_t sample_count,
               bool traced) {
  start_round(run, round);
  run.tool_listener = {};
  reset_loaded_data_for_tool(run);
  verify_data_files(run);
  write_line(run, "");
  // A missing file has been reported once: no second report below it.
  const Settings& s = run.settings;
  if (file_exists(s.word_file) && file_exists(s.structure_file)) {
    run.tool_listener = {};
    reset_loaded_data_for_tool(run);
    set_random_seed(run.random, seed);
    write_samples(run, sample_count, traced);
  }
  put_status_text(0, 0, k_banner, k_status_attribute);
}

int stop(Run& run, const ShortString& reason) {
  write_line(run, "FOLLOW stops: " + reason);
  if (!console_is_terminal())
    write_diagnostic(run, {"FOLLOW stops: ", reason.view()});
  return 1;
}

}  // namespace

int follow_data_files(Run& run, int32_t sample_count, bool traced) {
  const Settings& s = run.settings;
  ShortString files[2] = {resolve_file_name(s.word_file),
                          resolve_file_name(s.structure_file)};
  ShortString directory;
  if (const char* problem = start_file_watch(files, 2, &directory))
    return stop(run, "cannot watch " + directory + ": " + problem);
  uint32_t seed = run.random.seed;
  for (int round = 0;; ++round) {
    run_round(run, round, seed, sample_count, traced);
    // In parts: two long paths make more than one text holds.
    write_text(run, "Following ");
    write_text(run, files[0]);
    write_text(run, " and ");
    write_text(run, files[1]);
    write_line(run, ": a save of either checks them again; Ctrl-C ends.");
    console_flush(run);
    // A write that failed ended the run: nobody sees another round.
    if (run_ended(run)) {
      end_file_watch();
      return 1;
    }
    const char* problem = nullptr;
    if (wait_for_file_change(k_quiet_milliseconds, -1, &problem) ==
        FileWait::Ended) {
      end_file_watch();
      return stop(run, problem);
    }
  }
}
