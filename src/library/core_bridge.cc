#include "library/core_bridge.h"

#include <errno.h>
#include <setjmp.h>
#include <string.h>

#include <initializer_list>

#include "authoring/load_index.h"
#include "authoring/trace.h"
#include "authoring/verify.h"
#include "driver/driver.h"
#include "driver/themes.h"
#include "library/data_directory.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/short_string.h"
#include "util/text.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

// The core still ends a run through its exit path on a run-time error (a
// bad mask, a full arena, a failed read); the library catches that exit
// and comes back here, and a callback's stop comes back the same way.
// Every module is given its start values before the next run, so a run
// left half done leaves nothing behind.
struct BridgeState {
  jmp_buf exit_point;
  bool running = false;
  bool stopped = false;
  bw_status stop_status = BW_OK;
  int exit_code = 0;
  char exit_message[BW_ERROR_TEXT_BYTES] = {};
  BridgeOutput output;
  bool output_on = false;
  // The set the core holds as its load left it, untouched by any run, and
  // the options that load read.
  uint64_t clean_id = 0;
  bool clean_no_builtin = false;
  int32_t clean_forced_choice = 0;
  // The texts of a set in memory go to the loaders as files of the
  // process's own, until the loaders read texts.
  char word_path[256] = {};
  char structure_path[256] = {};
};
BridgeState state;

void copy_text(char* to, size_t capacity, std::string_view text) {
  if (capacity == 0) return;
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  memcpy(to, text.data(), n);
  to[n] = '\0';
}

void join_text(char* to, size_t capacity,
               std::initializer_list<std::string_view> pieces) {
  size_t n = 0;
  for (std::string_view piece : pieces) {
    size_t take =
        piece.size() < capacity - 1 - n ? piece.size() : capacity - 1 - n;
    memcpy(to + n, piece.data(), take);
    n += take;
  }
  to[n] = '\0';
}

void set_error(bw_error* error, bw_status status, std::string_view file,
               int32_t line, std::string_view message) {
  if (error == nullptr) return;
  error->status = status;
  error->line = line;
  copy_text(error->file, sizeof error->file, file);
  copy_text(error->message, sizeof error->message, message);
}

void capture(void*, const char* bytes, size_t n) {
  if (state.output_on) state.output.write(state.output.context, bytes, n);
}
void swallow(void*, const char*, size_t) {}

[[noreturn]] void catch_exit(int exit_code, const char* message) {
  state.exit_code = exit_code;
  copy_text(state.exit_message, sizeof state.exit_message,
            message != nullptr ? message : "");
  longjmp(state.exit_point, 1);
}

bw_status status_of_exit(int exit_code) {
  switch (exit_code) {
    case static_cast<int>(RuntimeError::FileNotFound):
    case 1:
      return BW_E_NOT_FOUND;
    case static_cast<int>(RuntimeError::AccessDenied):
      return BW_E_OPEN;
    case static_cast<int>(RuntimeError::InvalidNumericFormat):
      return BW_E_BAD_MASK;
    case static_cast<int>(RuntimeError::HeapOverflow):
      return BW_E_NO_MEMORY;
    default:
      return BW_E_READ;
  }
}

ShortString blanks(int32_t n) {
  ShortString text;
  for (int32_t i = 0; i < n; ++i) text += ' ';
  return text;
}

void apply_options(const bw_options& o, Settings* s) {
  s->line_target = o.lines;
  s->width = static_cast<int16_t>(o.width);
  s->margin = blanks(o.margin);
  s->indent = blanks(o.indent);
  s->paragraph_chance = static_cast<int16_t>(o.paragraph_chance);
  s->quiet = o.quiet != 0;
  s->lf_line_ends = o.lf_line_ends != 0;
  s->color_on = o.colors != 0;
  s->main_color = static_cast<int16_t>(o.main_color);
  s->header_color = static_cast<int16_t>(o.header_color);
  s->do_given = o.forced_choice != 0;
  s->do_choice = o.forced_choice;
  s->no_builtin = o.no_builtin != 0;
  s->seed_given = o.seed_given != 0;
  s->seed = o.seed;
}

// Writes a text to a file of the process's own; false when it cannot.
bool write_private_file(char* path, size_t capacity, const char* stem,
                        std::string_view text) {
  if (path[0] == '\0') {
    const char* directory = library_temp_directory();
    if (directory == nullptr) return false;
    join_text(path, capacity, {directory, "/", stem});
  }
  return library_write_file(path, text);
}

// The set's files, checked before the loaders see them: a missing file is
// a status here, where the command line writes a message.
bool name_files(const BridgeSet& set, Settings* s, bw_error* error) {
  std::string_view words = set.word_file;
  std::string_view structures = set.structure_file;
  if (set.in_memory) {
    if (!write_private_file(state.word_path, sizeof state.word_path,
                            "words.dct", set.words) ||
        !write_private_file(state.structure_path, sizeof state.structure_path,
                            "structures.sen", set.structures)) {
      set_error(error, BW_E_NO_MEMORY, "", 0,
                "the texts could not be staged for the loaders");
      return false;
    }
    words = state.word_path;
    structures = state.structure_path;
  }
  s->word_file = s->word_file_as_given = ShortString(words);
  s->structure_file = s->structure_file_as_given = ShortString(structures);
  const std::string_view shown[2] = {set.word_file, set.structure_file};
  const ShortString* names[2] = {&s->word_file, &s->structure_file};
  for (int i = 0; i < 2; ++i) {
    const char* problem = file_problem(*names[i]);
    if (problem == nullptr) continue;
    bw_status status =
        strcmp(problem, strerror(ENOENT)) == 0 ? BW_E_NOT_FOUND : BW_E_OPEN;
    char message[BW_ERROR_TEXT_BYTES];
    join_text(message, sizeof message, {shown[i], ": ", problem});
    set_error(error, status, shown[i], 0, message);
    return false;
  }
  return true;
}

// Every module back to its start values, the console and the diagnostics
// diverted, the exit caught: what a fresh process would have.
void start_run(const bw_options& options, bool keep_loaded_set) {
  state.clean_id = 0;
  if (keep_loaded_set) {
    init_settings();
  } else {
    init_all_modules();
    init_arena(k_default_arena_bytes);
  }
  divert_console(capture, nullptr);
  capture_diagnostics_to_for_testing(swallow, nullptr);
  set_exit_handler_for_testing(catch_exit);
  LocalTime now = local_time();
  set_random_seed(
      options.seed_given != 0
          ? options.seed
          : seed_from_clock(now.hour, now.minute, now.second, now.hundredths));
  set_sentence_sink(write_sentence);
  apply_options(options, &mutable_settings());
  set_line_options(line_options_of(settings()));
}

void end_run() {
  state.output_on = false;
  state.running = false;
  set_exit_handler_for_testing(nullptr);
}

}  // namespace

void bridge_stop_run(bw_status status) {
  state.stopped = true;
  state.stop_status = status;
  longjmp(state.exit_point, 1);
}

BridgeResult bridge_run(const BridgeSet& set, const bw_options& options,
                        BridgeRun run, const BridgeOutput& output,
                        bw_error* error) {
  BridgeResult result;
  state.stopped = false;
  state.output = output;
  state.output_on = false;
  bool reuse = run == BridgeRun::Text && set.id != 0 &&
               state.clean_id == set.id &&
               state.clean_no_builtin == (options.no_builtin != 0) &&
               state.clean_forced_choice == options.forced_choice;
  start_run(options, reuse);
  Settings& s = mutable_settings();
  if (reuse) {
    // The same names the load had; the files are not looked at again.
    s.word_file = s.word_file_as_given = ShortString(
        set.in_memory ? std::string_view(state.word_path) : set.word_file);
    s.structure_file = s.structure_file_as_given =
        ShortString(set.in_memory ? std::string_view(state.structure_path)
                                  : set.structure_file);
  } else if (!name_files(set, &s, error)) {
    result.status = error != nullptr ? error->status : BW_E_NOT_FOUND;
    end_run();
    return result;
  }
  state.running = true;
  if (setjmp(state.exit_point) != 0) {
    if (state.stopped) {
      result.status = state.stop_status;
    } else {
      result.status = status_of_exit(state.exit_code);
      set_error(error, result.status, "", 0, state.exit_message);
    }
    end_run();
    return result;
  }
  if (run == BridgeRun::Verify) {
    state.output_on = true;
    verify_data_files();
    copy_text(result.word_file, sizeof result.word_file,
              load_index().word_path.view());
    copy_text(result.structure_file, sizeof result.structure_file,
              load_index().structure_path.view());
    end_run();
    return result;
  }
  // As the driver's main sequence: the trace listens before the loads,
  // two empty lines, the words, then the run, which loads the structures.
  if (run == BridgeRun::Trace) {
    s.trace = true;
    start_trace();
  }
  // A load that fails writes its message before it returns: that is for
  // the command line's reader, not for the caller's text.
  if (!reuse && !load_word_file(s.word_file, false)) {
    result.status = BW_E_NOT_FOUND;
    end_run();
    return result;
  }
  if (!reuse && load_structure_file() != StructureLoad::Loaded) {
    result.status = BW_E_NO_MEMORY;
    set_error(error, result.status, set.structure_file, 0,
              "the structure store does not fit in memory");
    end_run();
    return result;
  }
  state.output_on = true;
  write_line("");
  write_line("");
  generate_text();
  result.pieces = pieces_passed();
  end_run();
  return result;
}

bw_status bridge_describe(const BridgeSet& set, bw_set_info* info,
                          bw_error* error) {
  bw_options options;
  bw_options_init(&options);
  options.seed_given = 1;
  start_run(options, false);
  Settings& s = mutable_settings();
  if (!name_files(set, &s, error)) {
    end_run();
    return error != nullptr ? error->status : BW_E_NOT_FOUND;
  }
  state.running = true;
  if (setjmp(state.exit_point) != 0) {
    bw_status status = status_of_exit(state.exit_code);
    set_error(error, status, "", 0, state.exit_message);
    end_run();
    return status;
  }
  bw_status status = BW_OK;
  if (!load_word_file(s.word_file, false)) {
    status = BW_E_NOT_FOUND;
  } else if (load_structure_file() != StructureLoad::Loaded) {
    status = BW_E_NO_MEMORY;
    set_error(error, status, set.structure_file, 0,
              "the structure store does not fit in memory");
  } else {
    info->words = word_store().total_words;
    info->templates = structure_table().template_count;
  }
  end_run();
  if (status == BW_OK) {
    state.clean_id = set.id;
    state.clean_no_builtin = false;
    state.clean_forced_choice = 0;
  }
  return status;
}

bool bridge_find_theme(std::string_view name, char* word_file,
                       char* structure_file, size_t capacity) {
  ShortString directory(library_data_directory());
  ThemeDirectories directories = theme_directories_from_environment(directory);
  ShortString words, structures;
  if (find_theme(directories, ShortString(name), &words, &structures) < 0)
    return false;
  copy_text(word_file, capacity, words.view());
  copy_text(structure_file, capacity, structures.view());
  return true;
}

size_t bridge_max_file_name() { return 255; }

void bridge_release() {
  state.clean_id = 0;
  init_all_modules();
  init_arena(0);
  library_remove_temp_directory();
  state.word_path[0] = state.structure_path[0] = '\0';
}
