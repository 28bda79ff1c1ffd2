#include "library/core_bridge.h"

#include <errno.h>
#include <setjmp.h>
#include <string.h>

#include <initializer_list>
#include <iterator>

#include "authoring/load_index.h"
#include "authoring/samples.h"
#include "authoring/trace.h"
#include "authoring/verify.h"
#include "driver/driver.h"
#include "driver/themes.h"
#include "library/data_directory.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/data_file.h"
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

// A callback that asks to stop comes back here through a jump out of the
// run; so would an end of the run through the program's exit, which no
// path below the driver takes now (the guard stays: the host process must
// never end). Every module is given its start values before the next run,
// so a run left half done leaves nothing behind.
struct BridgeState {
  jmp_buf exit_point;
  bool stopped = false;
  bw_status stop_status = BW_OK;
  int exit_code = 0;
  char exit_message[BW_ERROR_TEXT_BYTES] = {};
  BridgeOutput output;
  bool output_on = false;
  // The set of the run under way, for the loads VERIFY makes.
  const BridgeSet* set = nullptr;
  bw_error* error = nullptr;
  // The set the core holds as its load left it, untouched by any run, and
  // the options that load read.
  uint64_t clean_id = 0;
  bool clean_no_builtin = false;
  int32_t clean_forced_choice = 0;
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

// Indexed by bw_format, which the header keeps stable for callers.
constexpr OutputFormat k_output_formats[] = {
    OutputFormat::Plain, OutputFormat::Text, OutputFormat::Markdown,
    OutputFormat::Html,  OutputFormat::Json, OutputFormat::HtmlPage,
};
static_assert(std::size(k_output_formats) == BW_FORMAT_HTML_PAGE + 1);
static_assert(static_cast<int>(CountUnit::Words) == BW_UNITS_WORDS &&
              static_cast<int>(CountUnit::Sentences) == BW_UNITS_SENTENCES &&
              static_cast<int>(CountUnit::Paragraphs) == BW_UNITS_PARAGRAPHS);

void apply_options(const bw_options& o, Settings* s) {
  s->line_target = o.lines;
  s->width = static_cast<int16_t>(o.width);
  s->margin = spaces(o.margin);
  s->indent = spaces(o.indent);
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
  s->width_given = o.width_given != 0;
  s->format = k_output_formats[o.format];
  s->units = static_cast<CountUnit>(o.units);
}

DataSource source_of(const BridgeSet& set, bool words) {
  if (set.in_memory)
    return data_text_source(words ? set.words : set.structures);
  return data_file_source(
      ShortString(words ? set.word_file : set.structure_file));
}

// A load's status as the library's, with the file, the line and a
// sentence in the error.
bw_status fail_load(const LoadResult& result, std::string_view shown,
                    bw_error* error) {
  char message[BW_ERROR_TEXT_BYTES];
  char line[16] = {};
  bw_status status = BW_E_READ;
  const char* what = "cannot be read";
  switch (result.status) {
    case LoadStatus::Loaded:
      return BW_OK;
    case LoadStatus::NotFound: {
      // Not found, or found as something that is no readable file.
      const char* problem = file_problem(ShortString(shown));
      status = problem != nullptr && strcmp(problem, strerror(ENOENT)) != 0
                   ? BW_E_OPEN
                   : BW_E_NOT_FOUND;
      what = problem != nullptr ? problem : strerror(ENOENT);
      break;
    }
    case LoadStatus::ReadFailed:
      break;
    case LoadStatus::BadMask:
      status = BW_E_BAD_MASK;
      what = "a mask that is not a number";
      join_text(line, sizeof line, {":", number_to_text(result.line).view()});
      break;
    case LoadStatus::NoMemory:
      status = BW_E_NO_MEMORY;
      what = "does not fit in memory";
      break;
  }
  join_text(message, sizeof message, {shown, line, ": ", what});
  set_error(error, status, shown, result.line, message);
  return status;
}

StructureOptions structure_options(const Settings& s) {
  StructureOptions options;
  options.builtins = !s.no_builtin;
  options.force_choice = s.do_given;
  options.forced_choice = s.do_choice;
  return options;
}

bw_status load_words(const BridgeSet& set, bool bad_masks_as_zero,
                     bw_error* error) {
  WordFileOptions options;
  options.bad_masks_as_zero = bad_masks_as_zero;
  return fail_load(load_word_file(source_of(set, true), options), set.word_file,
                   error);
}

bw_status load_structures(const BridgeSet& set, bw_error* error) {
  return fail_load(
      load_structure_file(source_of(set, false), structure_options(settings())),
      set.structure_file, error);
}

// VERIFY loads through these, from the set of the run.
bool load_tool_words(bool bad_masks_as_zero) {
  return load_words(*state.set, bad_masks_as_zero, state.error) == BW_OK;
}
bool load_tool_structures() {
  return load_structures(*state.set, state.error) == BW_OK;
}

// Every module back to its start values (the loaded data and the heap
// arena with them, unless a clean load is kept), the console and the
// diagnostics diverted, the exit caught: what a fresh process would have.
void start_run(const BridgeSet& set, const bw_options& options,
               bool keep_loaded_set, bw_error* error) {
  state.clean_id = 0;
  state.set = &set;
  state.error = error;
  if (keep_loaded_set) {
    init_settings();
  } else {
    init_all_modules();
  }
  set_tool_loads(
      ToolLoads{load_tool_words, load_tool_structures, reset_loaded_data});
  divert_console(capture, nullptr);
  capture_diagnostics_to_for_testing(swallow, nullptr);
  set_exit_handler_for_testing(catch_exit);
  LocalTime now = local_time();
  set_random_seed(
      options.seed_given != 0
          ? options.seed
          : seed_from_clock(now.hour, now.minute, now.second, now.hundredths));
  set_sentence_sink(write_sentence);
  Settings& s = mutable_settings();
  apply_options(options, &s);
  // The names the tools and messages show; a text has none of its own.
  s.word_file = s.word_file_as_given = ShortString(set.word_file);
  s.structure_file = s.structure_file_as_given =
      ShortString(set.structure_file);
  set_line_options(line_options_of(s));
}

void end_run() {
  state.output_on = false;
  state.set = nullptr;
  state.error = nullptr;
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
                        bw_error* error, int32_t per_template) {
  BridgeResult result;
  state.stopped = false;
  state.output = output;
  state.output_on = false;
  bool reuse = run == BridgeRun::Text && set.id != 0 &&
               state.clean_id == set.id &&
               state.clean_no_builtin == (options.no_builtin != 0) &&
               state.clean_forced_choice == options.forced_choice;
  start_run(set, options, reuse, error);
  Settings& s = mutable_settings();
  if (setjmp(state.exit_point) != 0) {
    if (state.stopped) {
      result.status = state.stop_status;
    } else {
      result.status = BW_E_READ;
      set_error(error, result.status, "", 0, state.exit_message);
    }
    end_run();
    return result;
  }
  if (run == BridgeRun::Verify || run == BridgeRun::Samples) {
    state.output_on = true;
    if (run == BridgeRun::Verify) {
      // A file gone since the open fails its load, which says why.
      if (verify_data_files() != 0 && error != nullptr &&
          error->status != BW_OK)
        result.status = error->status;
    } else {
      switch (write_samples(per_template, false)) {
        case 0:
          result.templates = structure_table().template_count;
          break;
        case static_cast<int>(RuntimeError::InvalidNumericFormat):
          result.status = BW_E_BAD_MASK;
          break;
        default:
          // A missing file has said so through the set's load.
          result.status = error != nullptr && error->status != BW_OK
                              ? error->status
                              : BW_E_NO_TEXT;
          break;
      }
    }
    copy_text(result.word_file, sizeof result.word_file,
              load_index().word_path.view());
    copy_text(result.structure_file, sizeof result.structure_file,
              load_index().structure_path.view());
    end_run();
    return result;
  }
  // As the driver's main sequence: the trace listens before the loads,
  // two empty lines, the words, then the run.
  if (run == BridgeRun::Trace) {
    s.trace = true;
    // Its lines end as the command line's TRACE ends them without EOL=CRLF.
    LineOptions lines = line_options_of(s);
    lines.lf_line_ends = true;
    set_line_options(lines);
    start_trace();
  }
  if (!reuse) {
    result.status = load_words(set, false, error);
    if (result.status == BW_OK) result.status = load_structures(set, error);
    if (result.status != BW_OK) {
      end_run();
      return result;
    }
  }
  // A set without templates stops a command-line run before its first
  // sentence; here that is the run's status, and nothing is written.
  if (structure_table().template_count == 0) {
    result.status = BW_E_NO_TEXT;
    set_error(error, result.status, "", 0,
              "no template: a template starts with a line that begins with -");
    end_run();
    return result;
  }
  if (!has_drawable_word(word_store())) {
    result.status = BW_E_NO_TEXT;
    set_error(error, result.status, "", 0,
              "no word: a word line is a mask and a word, as \"1 teapot\"");
    end_run();
    return result;
  }
  state.output_on = true;
  // A document has nothing before it, as on the command line.
  if (settings().format == OutputFormat::Plain || settings().trace) {
    write_line("");
    write_line("");
  }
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
  start_run(set, options, false, error);
  if (setjmp(state.exit_point) != 0) {
    set_error(error, BW_E_READ, "", 0, state.exit_message);
    end_run();
    return BW_E_READ;
  }
  bw_status status = load_words(set, false, error);
  if (status == BW_OK) status = load_structures(set, error);
  if (status == BW_OK) {
    info->words = word_store().total_words;
    info->templates = structure_table().template_count;
    state.clean_id = set.id;
    state.clean_no_builtin = false;
    state.clean_forced_choice = 0;
  }
  end_run();
  return status;
}

bool bridge_is_theme_name(std::string_view name) {
  return theme_name_problem(name) == nullptr;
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
}
