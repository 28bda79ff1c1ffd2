// What the library asks of the core, in one thin layer: the only code of
// the library that knows the core's modules. A set is loaded once, when it
// is opened, into a loaded set of the engine; every generation is a run of
// its own on it, so that any number of threads may generate from one set
// or from several at once. The authoring tools (VERIFY, SAMPLES, TRACE)
// load sets of their own, each call apart. Nothing here ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "babblewright.h"

// A set as the library keeps it: both data files' names, and their texts
// when the set lives in memory.
struct LoadedSet;

struct BridgeSet {
  const LoadedSet* loaded = nullptr;  // as the open loaded it
  std::string_view word_file;         // the names as the set was opened
  std::string_view structure_file;
  bool in_memory = false;
  std::string_view words;  // the texts, when in_memory
  std::string_view structures;
};

// One finding of VERIFY, as data.
struct BridgeFinding {
  bool in_word_file;  // else the structure file
  int32_t line;
  bool error;
  std::string_view message;  // valid during the call only
};

// One template of SAMPLES and, after it, its sentences in order.
// Each returns BW_OK to go on; any other status stops the run with it, as
// a write's does.
struct BridgeSampleSink {
  bw_status (*head)(void* context, int32_t template_number, int32_t line,
                    std::string_view title) = nullptr;
  bw_status (*sentence)(void* context, std::string_view text) = nullptr;
};

// One derivation line of TRACE, as data: its depth (two blanks each), its
// text without the indentation and the place, and the place it cites
// (file empty for none; line 0 for the file without a line).
struct BridgeTraceLine {
  int32_t depth;
  std::string_view text;  // valid during the call only
  std::string_view file;
  int32_t line;
};

// Each traced sentence, then its derivation lines in order.
struct BridgeTraceSink {
  bw_status (*sentence)(void* context, std::string_view text) = nullptr;
  bw_status (*line)(void* context, const BridgeTraceLine& line) = nullptr;
};

// Receives the bytes a run writes, in order, or (VERIFY, SAMPLES, and
// TRACE when trace.line is set) its records. Traced SAMPLES with records
// gives each template's head through samples.head and its sentences
// through trace.
struct BridgeOutput {
  // BW_OK to go on; any other status stops the run with it: nothing more
  // reaches the output, and the run ends after the sentence under way.
  bw_status (*write)(void* context, const char* bytes, size_t n) = nullptr;
  void* context = nullptr;
  void (*finding)(void* context, const BridgeFinding& finding) = nullptr;
  BridgeSampleSink samples;
  BridgeTraceSink trace;
};

enum class BridgeRun : uint8_t { Text, Trace, Verify, Samples, SamplesTraced };

struct BridgeResult {
  bw_status status = BW_OK;
  int32_t pieces = 0;     // sentence pieces passed (Text and Trace)
  int32_t templates = 0;  // Samples: the templates written
  // Verify and Samples: the files as the reports name them.
  char word_file[BW_ERROR_TEXT_BYTES] = {};
  char structure_file[BW_ERROR_TEXT_BYTES] = {};
};

// Makes one run of the kind asked with the options (checked already), its
// whole output through `output`. Text runs on the set as bridge_describe
// loaded it, whatever its options; the tools load the files again. A failed
// load fills `error` (which may be nullptr) and writes nothing. Samples writes
// `per_template` sentences of each template. Safe from any thread.
BridgeResult bridge_run(const BridgeSet& set, const bw_options& options,
                        BridgeRun run, const BridgeOutput& output,
                        bw_error* error, int32_t per_template = 1);

// A stream: one random sequence, topic noun and catchphrase across text
// runs. Each run of it is as bridge_run's Text run, but starts where the
// stream's last successful run ended (its first from the options' seed).
struct BridgeStream;
BridgeStream* bridge_stream_new();  // nullptr when out of memory
void bridge_stream_free(BridgeStream* stream);
BridgeResult bridge_run_stream(const BridgeSet& set, const bw_options& options,
                               BridgeStream* stream, const BridgeOutput& output,
                               bw_error* error);

// A word category's report name (nullptr for none) and its words in the
// set as loaded.
const char* bridge_category_name(int32_t category);
int32_t bridge_category_words(const BridgeSet& set, int32_t category);

// Loads the set, keeping the load in set->loaded, and gives its counts.
bw_status bridge_describe(BridgeSet* set, bw_set_info* info, bw_error* error);
// Frees set->loaded. REQUIRES: no run on it under way.
void bridge_forget(BridgeSet* set);

// Whether THEME= takes `name` as a theme's name: not empty, no path (a
// separator, ".."), no control character.
bool bridge_is_theme_name(std::string_view name);

// THEME=NAME as the command line finds it, with the library's own data
// directory last. False when no directory holds the theme.
bool bridge_find_theme(std::string_view name, char* word_file,
                       char* structure_file, size_t capacity);

// The longest file name the core takes.
size_t bridge_max_file_name();
