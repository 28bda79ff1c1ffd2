#include "library/core_bridge.h"

#include <errno.h>
#include <string.h>

#include <initializer_list>
#include <iterator>
#include <mutex>
#include <new>

#include "authoring/load_index.h"
#include "authoring/samples.h"
#include "authoring/trace.h"
#include "authoring/verify.h"
#include "driver/themes.h"
#include "engine/generate.h"
#include "engine/open_set.h"
#include "engine/run.h"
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

// A library run: the engine's run and the caller's output. Made per call,
// on the heap, so that any number of threads each make their own. Nothing
// below the bridge ends a library run early: the loads return statuses,
// a set's templates are checked before its run, the console is always
// diverted, and a callback's stop ends the run's loops at the next
// sentence.
struct LibraryRun : Run {
  bw_status stop_status = BW_OK;
  BridgeOutput output;
  bool output_on = false;
  // The set of the run under way, for the loads VERIFY makes.
  const BridgeSet* bridge_set = nullptr;
  bw_error* error = nullptr;
  // The console's room: a diverted run stages its bytes here.
  char room[k_console_room + k_console_block];
};

// The theme search and the library's data directory are the process's:
// finding a theme takes turns. Loads, tools and generation do not.
std::mutex& theme_lock() {
  static std::mutex lock;
  return lock;
}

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

// The run stops with the first status other than BW_OK its output gives.
void stop_on(Run& engine, bw_status status) {
  auto& run = static_cast<LibraryRun&>(engine);
  if (status == BW_OK || run.stop_requested) return;
  run.stop_requested = true;
  run.stop_status = status;
}

void capture(void* context, const char* bytes, size_t n) {
  auto* run = static_cast<LibraryRun*>(context);
  if (!run->output_on || run->stop_requested) return;
  stop_on(*run, run->output.write(run->output.context, bytes, n));
}
void swallow(void*, const char*, size_t) {}

// The FORMAT option's choices are bw_format's values, which the header
// keeps stable for callers.
static_assert(std::size(k_format_choices) == BW_FORMAT_HTML_PAGE + 1 &&
              k_format_choices[BW_FORMAT_JSON] == OutputFormat::Json);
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
  s->format = k_format_choices[o.format];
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

// The parts of the set, through the core's one way to open a set; the
// error names the file that stopped it.
bw_status open_parts(Run& run, const BridgeSet& set, bool bad_masks_as_zero,
                     SetParts parts, bw_error* error) {
  SetSources sources;
  sources.words = source_of(set, true);
  sources.structures = source_of(set, false);
  SetOpening opening =
      open_set(run, sources,
               set_load_options_of(run.settings, bad_masks_as_zero), parts);
  return fail_load(opening.result,
                   opening.of_words ? set.word_file : set.structure_file,
                   error);
}

bw_status load_words(Run& run, const BridgeSet& set, bool bad_masks_as_zero,
                     bw_error* error) {
  return open_parts(run, set, bad_masks_as_zero, SetParts::Words, error);
}

bw_status load_structures(Run& run, const BridgeSet& set, bw_error* error) {
  return open_parts(run, set, false, SetParts::Structures, error);
}

// VERIFY loads through these, from the set of the run: a tool's run in
// the library is always a library run.
bool load_tool_words(Run& engine, bool bad_masks_as_zero) {
  auto& run = static_cast<LibraryRun&>(engine);
  return load_words(run, *run.bridge_set, bad_masks_as_zero, run.error) ==
         BW_OK;
}
bool load_tool_structures(Run& engine) {
  auto& run = static_cast<LibraryRun&>(engine);
  return load_structures(run, *run.bridge_set, run.error) == BW_OK;
}

// A run as a fresh process would start it, on `loaded` (or, for the
// tools, on a set of its own that they load), with the console and the
// diagnostics diverted.
// REQUIRES: the run made by on_set.
void start_run(LibraryRun& run, const BridgeSet& set, const bw_options& options,
               bool tool, bw_error* error) {
  run.bridge_set = &set;
  run.error = error;
  if (tool) {
    start_run_records(run);
    set_tool_loads(run, ToolLoads{load_tool_words, load_tool_structures,
                                  empty_loading_set});
  }
  divert_console(run, capture, &run);
  divert_diagnostics(run, swallow, nullptr);
  // Calls made within one clock tick must not repeat each other's text.
  set_random_seed(run.random, options.seed_given != 0 ? options.seed
                                                      : system_random_seed());
  set_sentence_sink(run, write_sentence);
  Settings& s = run.settings;
  apply_options(options, &s);
  // The names the tools and messages show; a text has none of its own.
  s.word_file = s.word_file_as_given = ShortString(set.word_file);
  s.structure_file = s.structure_file_as_given =
      ShortString(set.structure_file);
  set_line_options(run, line_options_of(s));
}

// A run on `loaded` (which it loads itself when `loading`).
void on_set(LibraryRun& run, LoadedSet* loaded, bool loading) {
  run.set = loaded;
  run.loading = loading ? loaded : nullptr;
  run.console.bytes = run.room;
  run.paragraph.multibyte_text = loaded->multibyte_text;
}

// The status of a run's body, or of the stop its output asked for.
template <typename Body>
bw_status finished(const LibraryRun& run, Body body) {
  bw_status status = body();
  return run.stop_requested ? run.stop_status : status;
}

// A set loaded into `loaded` with the options that shape a load.
bw_status load_set(const BridgeSet& set, const bw_options& options,
                   LoadedSet* loaded, bw_error* error) {
  auto* run = new (std::nothrow) LibraryRun;
  if (run == nullptr) return BW_E_NO_MEMORY;
  on_set(*run, loaded, true);
  start_run_records(*run);
  divert_console(*run, swallow, nullptr);
  divert_diagnostics(*run, swallow, nullptr);
  apply_options(options, &run->settings);
  bw_status status = open_parts(*run, set, false, SetParts::Both, error);
  delete run;
  return status;
}

LoadedSet* new_loaded_set() { return new (std::nothrow) LoadedSet(); }

void free_loaded_set(LoadedSet* loaded) {
  if (loaded == nullptr) return;
  release_arena(&loaded->arena);
  delete loaded;
}

// A library run's set is loaded, and has templates, before the run starts.
bool set_is_loaded(Run&) { return true; }

bw_status no_word(bw_error* error) {
  set_error(error, BW_E_NO_TEXT, "", 0,
            "no word: a word line is a mask and a word, as \"1 teapot\"");
  return BW_E_NO_TEXT;
}

bw_status no_template(bw_error* error) {
  set_error(error, BW_E_NO_TEXT, "", 0,
            "no template: a template starts with a line that begins with -");
  return BW_E_NO_TEXT;
}

void pass_finding(void* context, const FindingRecord& f) {
  const BridgeOutput& output = *static_cast<const BridgeOutput*>(context);
  output.finding(output.context,
                 BridgeFinding{f.in_word_file, f.line, f.error, f.message});
}

void pass_head(Run& run, void* context, int32_t k, int32_t line,
               std::string_view title) {
  const BridgeOutput& output = *static_cast<const BridgeOutput*>(context);
  stop_on(run, output.samples.head(output.context, k, line, title));
}

void pass_sentence(Run& run, void* context, std::string_view text) {
  const BridgeOutput& output = *static_cast<const BridgeOutput*>(context);
  stop_on(run, output.samples.sentence(output.context, text));
}

void pass_traced_sentence(Run& run, void* context, std::string_view text) {
  const BridgeOutput& output = *static_cast<const BridgeOutput*>(context);
  stop_on(run, output.trace.sentence(output.context, text));
}

void pass_trace_line(Run& run, void* context, const TraceLine& line) {
  const BridgeOutput& output = *static_cast<const BridgeOutput*>(context);
  stop_on(run, output.trace.line(output.context,
                                 BridgeTraceLine{line.depth, line.text,
                                                 line.file, line.line}));
}

// The trace's records to the caller when it takes them, else its text.
TraceSink trace_sink_for(const BridgeOutput& output) {
  if (output.trace.line == nullptr) return trace_printer();
  return TraceSink{pass_traced_sentence, pass_trace_line,
                   const_cast<BridgeOutput*>(&output)};
}

// VERIFY's findings and SAMPLES' templates go to the caller as records.
bw_status verify_or_sample(LibraryRun& run, BridgeRun kind, bw_error* error,
                           int32_t per_template, BridgeResult* result) {
  const BridgeOutput* output = &run.output;
  bw_status status = BW_OK;
  if (kind == BridgeRun::Verify) {
    FindingRecords sink{pass_finding, const_cast<BridgeOutput*>(output)};
    // A file gone since the open fails its load, which says why.
    int code = verify_data_files(run, &sink);
    if (code == static_cast<int>(RuntimeError::HeapOverflow))
      status = BW_E_NO_MEMORY;
    else if (code != 0 && error != nullptr && error->status != BW_OK)
      status = error->status;
  } else {
    SampleSink sink{pass_head, pass_sentence,
                    const_cast<BridgeOutput*>(output)};
    bool traced = kind == BridgeRun::SamplesTraced;
    bool records = !traced || output->trace.line != nullptr;
    TraceSink trace_sink = trace_sink_for(*output);
    if (traced) {
      // The report itself, its lines ending as the command line's do.
      LineOptions lines = line_options_of(run.settings);
      lines.lf_line_ends = true;
      set_line_options(run, lines);
      run.output_on = true;
    }
    switch (write_samples(run, per_template, traced, records ? &sink : nullptr,
                          &trace_sink)) {
      case 0:
        result->templates = run.set->structures.table.template_count;
        break;
      case static_cast<int>(RuntimeError::InvalidNumericFormat):
        status = BW_E_BAD_MASK;
        break;
      case static_cast<int>(RuntimeError::HeapOverflow):
        status = BW_E_NO_MEMORY;
        break;
      default:
        // A missing file has said so through the set's load.
        status = error != nullptr && error->status != BW_OK ? error->status
                                                            : BW_E_NO_TEXT;
        break;
    }
  }
  // The names as the tools' load index finds them.
  copy_text(result->word_file, sizeof result->word_file,
            resolve_file_name(run.settings.word_file).view());
  copy_text(result->structure_file, sizeof result->structure_file,
            resolve_file_name(run.settings.structure_file).view());
  return status;
}

// As the driver's main sequence: the trace listens before the loads, two
// empty lines, the words, then the run.
bw_status trace(LibraryRun& run, const BridgeSet& set, bw_error* error,
                BridgeResult* result) {
  Settings& s = run.settings;
  s.trace = true;
  // Its lines end as the command line's TRACE ends them without EOL=CRLF.
  LineOptions lines = line_options_of(s);
  lines.lf_line_ends = true;
  set_line_options(run, lines);
  if (!start_trace(run, trace_sink_for(run.output))) return BW_E_NO_MEMORY;
  bw_status status = load_words(run, set, false, error);
  if (status == BW_OK) status = load_structures(run, set, error);
  if (status == BW_OK && run.set->structures.table.template_count == 0)
    status = no_template(error);
  if (status == BW_OK && !has_drawable_word(run.set->words))
    status = no_word(error);
  if (status == BW_OK) {
    run.output_on = true;
    // The two empty lines before the report are text, not records.
    if (run.output.trace.line == nullptr) {
      write_line(run, "");
      write_line(run, "");
    }
    ::generate(run, set_is_loaded);
    result->pieces = pieces_passed(run);
  }
  end_trace(run);
  return status;
}

// VERIFY, SAMPLES and TRACE: each loads through its own listener into a
// set of its own, one at a time.
BridgeResult run_tool(const BridgeSet& set, const bw_options& options,
                      BridgeRun kind, const BridgeOutput& output,
                      bw_error* error, int32_t per_template) {
  BridgeResult result;
  LoadedSet* loaded = new_loaded_set();
  auto* run = new (std::nothrow) LibraryRun;
  if (loaded == nullptr || run == nullptr) {
    result.status = BW_E_NO_MEMORY;
  } else {
    on_set(*run, loaded, true);
    run->output = output;
    start_run(*run, set, options, true, error);
    result.status = finished(*run, [&] {
      return kind == BridgeRun::Trace
                 ? trace(*run, set, error, &result)
                 : verify_or_sample(*run, kind, error, per_template, &result);
    });
  }
  delete run;
  free_loaded_set(loaded);
  return result;
}

bw_status make_text(LibraryRun& run, BridgeResult* result) {
  // A set without templates stops a command-line run before its first
  // sentence; here that is the run's status, and nothing is written.
  if (run.set->structures.table.template_count == 0)
    return no_template(run.error);
  if (!has_drawable_word(run.set->words)) return no_word(run.error);
  run.output_on = true;
  // A document has nothing before it, as on the command line.
  if (run.settings.format == OutputFormat::Plain) {
    write_line(run, "");
    write_line(run, "");
  }
  ::generate(run, set_is_loaded);
  result->pieces = pieces_passed(run);
  return BW_OK;
}

}  // namespace

// What a stream carries from one call to the next.
struct BridgeStream {
  bool started = false;
  RandomState random;
  WordDrawState draw;
  ShortString topic_noun;
};

namespace {

// Generation from the set as its open loaded it: no lock, no load. A
// stream's call goes on with its sequence, and keeps where it ended.
BridgeResult run_text(const BridgeSet& set, const bw_options& options,
                      const BridgeOutput& output, bw_error* error,
                      BridgeStream* stream = nullptr) {
  BridgeResult result;
  auto* made = new (std::nothrow) LibraryRun;
  if (made == nullptr) {
    result.status = BW_E_NO_MEMORY;
    return result;
  }
  LibraryRun& run = *made;
  on_set(run, const_cast<LoadedSet*>(set.loaded), false);
  run.output = output;
  start_run(run, set, options, false, error);
  // DO= and NOBUILTIN choose among the set's templates as its load would
  // have with them.
  StructureChoices choices =
      choices_with(set.loaded->structures.table,
                   set_load_options_of(run.settings, false).structures);
  run.sentence.choice_count = choices.choice_count;
  run.sentence.forced_choice = choices.forced_choice;
  if (stream != nullptr && stream->started) {
    run.random = stream->random;
    run.draw = stream->draw;
    run.topic_noun = stream->topic_noun;
  }
  result.status = finished(run, [&] { return make_text(run, &result); });
  if (stream != nullptr && result.status == BW_OK) {
    stream->random = run.random;
    stream->draw = run.draw;
    stream->topic_noun = run.topic_noun;
    stream->started = true;
  }
  delete made;
  return result;
}

}  // namespace

BridgeResult bridge_run(const BridgeSet& set, const bw_options& options,
                        BridgeRun run, const BridgeOutput& output,
                        bw_error* error, int32_t per_template) {
  if (run == BridgeRun::Text) return run_text(set, options, output, error);
  return run_tool(set, options, run, output, error, per_template);
}

BridgeStream* bridge_stream_new() { return new (std::nothrow) BridgeStream; }

void bridge_stream_free(BridgeStream* stream) { delete stream; }

BridgeResult bridge_run_stream(const BridgeSet& set, const bw_options& options,
                               BridgeStream* stream, const BridgeOutput& output,
                               bw_error* error) {
  return run_text(set, options, output, error, stream);
}

bw_status bridge_describe(BridgeSet* set, bw_set_info* info, bw_error* error) {
  bw_options options;
  bw_options_init(&options);
  LoadedSet* loaded = new_loaded_set();
  if (loaded == nullptr) return BW_E_NO_MEMORY;
  bw_status status = load_set(*set, options, loaded, error);
  if (status != BW_OK) {
    free_loaded_set(loaded);
    return status;
  }
  info->words = loaded->words.total_words;
  info->templates = loaded->structures.table.template_count;
  set->loaded = loaded;
  return BW_OK;
}

void bridge_forget(BridgeSet* set) {
  free_loaded_set(const_cast<LoadedSet*>(set->loaded));
  set->loaded = nullptr;
}

bool bridge_is_theme_name(std::string_view name) {
  return theme_name_problem(name) == nullptr;
}

bool bridge_find_theme(std::string_view name, char* word_file,
                       char* structure_file, size_t capacity) {
  // The theme search and the data directory's first look are the
  // process's.
  std::lock_guard<std::mutex> hold(theme_lock());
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

const char* bridge_category_name(int32_t category) {
  if (category < 0 || category >= k_category_count) return nullptr;
  return category_report_name(static_cast<WordCategory>(category));
}

int32_t bridge_category_words(const BridgeSet& set, int32_t category) {
  return set.loaded->words.filled_count[category];
}
static_assert(BW_CATEGORY_COUNT == k_category_count);
