#include "driver/driver.h"

#include <cstring>
#include <optional>

#include "authoring/follow.h"
#include "authoring/load_index.h"
#include "authoring/samples.h"
#include "authoring/trace.h"
#include "authoring/verify.h"
#include "authoring/word_forms_listing.h"
#include "driver/command_line.h"
#include "driver/load_statistics.h"
#include "driver/themes.h"
#include "engine/generate.h"
#include "engine/open_set.h"
#include "engine/run.h"
#include "forms/compound.h"
#include "output/color.h"
#include "output/document.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/encoding.h"
#include "util/paths.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_report.h"
#include "vocabulary/word_store.h"

namespace {

struct DriverState {
  ShortString program_name;
  ShortString data_directory;
  int32_t mem_at_start = 0;
  // The default word file as it was found with the data directory, so that
  // its load need not look it up again; empty when it was not found there.
  ShortString default_word_file;
  ShortString default_word_file_found;
  // A document's run sends its messages to standard error until the
  // document starts; this is where the console wrote before.
  bool messages_diverted = false;
  ConsoleDiversion before_messages = {nullptr, nullptr};
};
constinit DriverState state;

const char k_version[] = "1.0";

// The installed layout keeps the data in share/babblewright beside bin/.
ShortString find_data_directory(const ShortString& program_directory,
                                const ShortString& word_file_name,
                                ShortString* found) {
  if (find_file(program_directory + word_file_name, found))
    return program_directory;
  found->clear();
  ShortString directory = program_directory;
  if (!directory.empty() && is_path_separator(directory.back()))
    directory.cut(directory.length() - 1);
  if (upper_case(file_name_part(directory)) == "BIN") {
    ShortString installed =
        directory_part(directory) + "share/babblewright/";
    if (directory_exists(installed)) return installed;
  }
  return program_directory;
}

// The end of every run that gets to its end: the banner back on the status
// line in place of the last spinner, then the end. A run that ended before
// keeps its own.
int finish_run(Run& run, int exit_code) {
  if (!run_ended(run)) put_status_text(0, 0, k_banner, k_status_attribute);
  end_run(run, exit_code);
  return exit_code;
}

// An end before the run's text, with no banner put back.
int finish_early(Run& run, int exit_code) {
  end_run(run, exit_code);
  return exit_code;
}

// "UTF-16 (little-endian)" or "UTF-16 (big-endian)" when the data file's
// first bytes say so, else empty. The file is read again only on the way
// to a message.
std::string_view utf16_encoding_of(const ShortString& name) {
  ScopedDataFile reading;
  const DataFile& file = reading.file;
  if (open_data_file(&reading.file, name) != LoadStatus::Loaded) return {};
  Utf16Guess guess = guess_utf16(
      std::string_view(reinterpret_cast<const char*>(file.buffer), file.end));
  if (!guess.utf16) return {};
  return guess.big_endian ? "UTF-16 (big-endian)" : "UTF-16 (little-endian)";
}

// A data file in UTF-16, which reads as garbled bytes: the run ends as for
// a missing file, in the same form ("Word file \"NAME\" ..." alone, or
// "\"NAME\" structure file ..." between empty lines), with the encoding
// named in place of other advice. True when it did.
bool stopped_for_utf16(Run& run, const ShortString& name, bool word_file,
                       const ShortString& as_given) {
  std::string_view encoding = utf16_encoding_of(name);
  if (encoding.empty()) return false;
  if (!word_file) write_line(run, "");
  write_text(run, word_file ? "Word file \"" : "\"");
  write_text(run, upper_case(name));
  write_text(run, word_file ? "\" is " : "\" structure file is ");
  write_text(run, ShortString(encoding));
  write_line(run, ": save it as UTF-8!");
  if (!word_file) write_line(run, "");
  if (!console_is_terminal())
    write_diagnostic(run,
                     {as_given.view(), ": the file is ", encoding,
                      ", which the program does not read; save it as UTF-8"});
  end_run(run, 1);
  return true;
}

// The run-time errors of a load end the run as they always have: one line
// on standard error naming the file as found, and the error's code.
void stop_for_load_error(Run& run, const LoadResult& result) {
  CString file = c_string(result.file);
  const char* name = result.file.empty() ? nullptr : file.text;
  switch (result.status) {
    case LoadStatus::BadMask:
      // A UTF-16 file's first mask is its byte-order mark: the line says
      // what is wrong with the file, before the error that ends the run.
      if (std::string_view encoding = utf16_encoding_of(result.file);
          !encoding.empty())
        write_diagnostic(run, {result.file.view(), ": the file is ", encoding,
                               ", which the program does not read; save it as "
                               "UTF-8"});
      report_runtime_error(run, RuntimeError::InvalidNumericFormat, name,
                           result.line);
      return;
    case LoadStatus::NoMemory:
      report_runtime_error(run, RuntimeError::HeapOverflow);
      return;
    case LoadStatus::Loaded:
    case LoadStatus::NotFound:
    case LoadStatus::ReadFailed:
      break;
  }
  report_runtime_error(run, RuntimeError::ReadError, name, 0);
}

bool load_tool_word_file(Run& run, bool bad_masks_as_zero) {
  return load_words(run, run.settings.word_file, bad_masks_as_zero);
}

bool load_tool_structure_file(Run& run) {
  return load_structure_set(run, run.settings.structure_file);
}

// The clock, and with it the time-zone file, is read only by a run that
// draws and has no seed given.
void seed_from_clock_unless_given(Run& run) {
  if (run.settings.seed_given) return;
  LocalTime now = local_time();
  set_random_seed(run.random, seed_from_clock(now.hour, now.minute, now.second,
                                              now.hundredths));
}

// The tools' reports are read with line tools ("grep 'error$'"): they end
// their lines with LF unless EOL=CRLF asks for CR LF. Text keeps CR LF.
LineOptions tool_line_options(const Settings& s) {
  LineOptions options = line_options_of(s);
  options.lf_line_ends = !s.crlf_given;
  return options;
}

// The settings, the loads, the reports and the usage screen: the exit code
// of a run that ends there, or none when the text is to follow.
std::optional<int> main_sequence(Run& run, int argc, char** argv) {
  set_default_settings(run, own_program_path(argc > 0 ? argv[0] : nullptr));
  state.mem_at_start =
      static_cast<int32_t>(arena_free_bytes(run.loading->arena));
  set_sentence_sink(run, write_sentence);
  read_command_line(run, argc, argv);
  const Settings& s = run.settings;
  if (s.refused) return finish_early(run, k_exit_refused);
  if (s.seed_given) set_random_seed(run.random, s.seed);
  set_line_options(run, line_options_of(s));
  bool tool = s.list_themes ||
              (!s.show_help &&
               (s.follow || s.verify || s.forms || s.samples || s.trace));
  if (tool) set_line_options(run, tool_line_options(s));
  if (s.list_themes) {
    seed_from_clock_unless_given(run);
    write_theme_list(run,
                     theme_directories_from_environment(state.data_directory));
    return finish_run(run, 0);
  }
  if (s.show_version && !s.show_help) {
    write_line(run, ShortString("Babblewright ") + k_version);
    return finish_run(run, 0);
  }
  if (s.theme_missing) {
    report_missing_theme(
        run, theme_directories_from_environment(state.data_directory),
        s.theme_name);
    return finish_early(run, 1);
  }
  // The tools for data-file authors write their own report, no text.
  if (s.follow && !s.show_help) {
    run.settings.pause_rate = 0;  // nobody is there to press a key
    set_line_options(run, tool_line_options(s));
    seed_from_clock_unless_given(run);
    return finish_run(run, follow_data_files(run, s.sample_count, s.trace));
  }
  if (s.verify && !s.show_help) return finish_run(run, verify_data_files(run));
  if (s.forms && !s.show_help) return finish_run(run, list_word_forms(run));
  seed_from_clock_unless_given(run);
  if (s.samples && !s.show_help)
    return finish_run(run, write_samples(run, s.sample_count, s.trace));
  if (s.trace && !s.show_help) {
    run.settings.pause_rate = 0;
    set_line_options(run, tool_line_options(s));
    if (!start_trace(run, trace_printer())) {
      report_runtime_error(run, RuntimeError::HeapOverflow);
      return finish_early(run, 1);
    }
  }

  // A document has nothing before it.
  if (s.format != OutputFormat::Plain && !s.show_help && !s.trace) {
    run.settings.pause_rate = 0;
    set_line_options(run, line_options_of(s));
    state.before_messages =
        divert_console(run, write_to_standard_error, nullptr);
    state.messages_diverted = true;
  } else {
    write_line(run, "");
    write_line(run, "");
  }
  if (s.show_info || s.show_help) {
    write_line(run, k_banner);
    write_line(run, "");
  }
  if (!s.show_help && !load_words(run, s.word_file, false))
    return finish_early(run, 1);
  if (s.show_info && !s.show_help) write_word_report(run);
  if (!s.show_help && !require_a_word(run)) return finish_early(run, 1);
  if (s.show_info && !report_load_statistics(run)) return finish_early(run, 1);
  if (s.show_help) {
    write_usage_screen(run);
    return finish_early(run, 0);
  }
  if (run_ended(run)) return finish_early(run, 1);
  return std::nullopt;
}

}  // namespace

void init_all_modules(Run& run) {
  start_run_records(run);
  set_tool_loads(run, ToolLoads{load_tool_word_file, load_tool_structure_file,
                                reset_loaded_data});
  state = DriverState();
}

void reset_loaded_data(Run& run) { empty_loading_set(run); }

bool load_words(Run& run, const ShortString& name, bool bad_masks_as_zero) {
  bool found_before =
      name == state.default_word_file && !state.default_word_file_found.empty();
  SetSources sources;
  sources.words =
      data_file_source(found_before ? state.default_word_file_found : name);
  LoadResult result =
      open_set(run, sources,
               set_load_options_of(run.settings, bad_masks_as_zero),
               SetParts::Words)
          .result;
  if (result.loaded()) return true;
  if (result.status != LoadStatus::NotFound) {
    stop_for_load_error(run, result);
    return false;
  }
  // In pieces: a long name must not push the end of the line past 255.
  write_text(run, "Word file \"");
  write_text(run, upper_case(name));
  write_line(run, "\" not found!");
  // Named as the user gave it when it is the file they chose.
  const Settings& s = run.settings;
  report_unreadable_file(run, name == s.word_file ? s.word_file_as_given : name,
                         name);
  return false;
}

bool load_structure_set(Run& run, const ShortString& name) {
  SetSources sources;
  sources.structures = data_file_source(name);
  LoadResult result =
      open_set(run, sources, set_load_options_of(run.settings, false),
               SetParts::Structures)
          .result;
  switch (result.status) {
    case LoadStatus::Loaded:
      return true;
    case LoadStatus::NotFound:
      write_line(run, "");
      write_line(run, "\"" + upper_case(name) + "\" structure file missing!");
      write_line(run, "");
      report_unreadable_file(run, run.settings.structure_file_as_given, name);
      return false;
    case LoadStatus::NoMemory:
      write_line(run, "Insufficient memory. [" +
                          number_to_text(static_cast<int32_t>(
                              arena_largest_block(run.loading->arena))) +
                          "/" + number_to_text(k_structure_store_bytes) + "]");
      return false;
    default:
      stop_for_load_error(run, result);
      return false;
  }
}

void set_default_settings(Run& run, const ShortString& program_path) {
  state.program_name =
      upper_case(trim(strip_extension(file_name_part(program_path))));
  ShortString program_directory = directory_part(program_path);
  state.data_directory =
      find_data_directory(program_directory, state.program_name + ".DCT",
                          &state.default_word_file_found);
  run.settings = Settings();
  Settings& s = run.settings;
  s.structure_file = state.data_directory + state.program_name + ".SEN";
  s.word_file = state.data_directory + state.program_name + ".DCT";
  state.default_word_file = s.word_file;
  s.structure_file_as_given = s.structure_file;
  s.word_file_as_given = s.word_file;
}

namespace {

// The structures are loaded late, as the first sentence needs them, so
// that a missing file's message comes after what the run wrote before.
bool structures_ready(Run& run) {
  if (!load_structures(run) || !require_a_template(run)) return false;
  // A document's messages went to standard error until here; the document
  // alone goes to standard output.
  if (state.messages_diverted) {
    divert_console(run, state.before_messages.capture,
                   state.before_messages.context);
    state.messages_diverted = false;
  }
  return true;
}

}  // namespace

bool generate_text(Run& run) { return generate(run, structures_ready); }

bool load_structures(Run& run) {
  if (run.set->structures.table.structures_loaded) return true;
  if (load_structure_set(run, run.settings.structure_file)) return true;
  end_run(run, 1);
  return false;
}

bool require_a_word(Run& run) {
  const WordStore& store = run.set->words;
  bool any = has_drawable_word(store);
  bool garbled = false;  // a word of UTF-16 text starts with its NUL byte
  for (int k = 0; k < k_category_count; ++k) {
    if (store.filled_count[k] == 0) continue;
    const unsigned char* word = store.word_lists[k][0];
    garbled |= word[0] > 0 && word[1] == 0;
  }
  const Settings& s = run.settings;
  if ((!any || garbled) &&
      stopped_for_utf16(run, s.word_file, true, s.word_file_as_given))
    return false;
  if (any) return true;
  // In pieces, as the message of a missing word file.
  write_text(run, "Word file \"");
  write_text(run, upper_case(s.word_file));
  write_line(run, "\" has no word!");
  if (!console_is_terminal())
    write_diagnostic(run, {s.word_file_as_given.view(),
                           ": no word: a word line is a mask and a word, as "
                           "\"1 teapot\""});
  end_run(run, 1);
  return false;
}

bool require_a_template(Run& run) {
  const StructureTable& table = run.set->structures.table;
  const Settings& s = run.settings;
  if (table.template_count == 0) {
    if (stopped_for_utf16(run, s.structure_file, false,
                          s.structure_file_as_given))
      return false;
  } else {
    // A UTF-16 header reads as "-", a NUL byte, and so on.
    const unsigned char* header =
        table.structure_store +
        table.stored_lines[table.template_line[1]].position;
    return !(header[0] > 1 && header[2] == 0 &&
             stopped_for_utf16(run, s.structure_file, false,
                               s.structure_file_as_given));
  }
  write_line(run, "");
  write_line(run, "\"" + upper_case(s.structure_file) +
                      "\" structure file has no template!");
  write_line(run, "");
  if (!console_is_terminal())
    write_diagnostic(run, {s.structure_file_as_given.view(),
                           ": no template: a template starts with a line that "
                           "begins with -"});
  end_run(run, 1);
  return false;
}

const ShortString& program_name() { return state.program_name; }
const ShortString& data_directory() { return state.data_directory; }
int32_t mem_at_start() { return state.mem_at_start; }

ProgramEnd run_program(int argc, char** argv) {
  // The command line's own run: every call below is handed it.
  Run& run = command_line_run();
  init_all_modules(run);
  init_console(run);
  init_terminal();
  put_status_text(0, 0, k_banner, k_status_attribute);
  if (std::optional<int> early = main_sequence(run, argc, argv))
    return run_end(run, *early);
  return run_end(
      run, finish_run(run, generate_text(run) ? 0 : k_exit_count_not_reached));
}
