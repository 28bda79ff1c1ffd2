// What the library asks of the core, in one thin layer: the only code of
// the library that knows the core's modules. The core keeps one loaded
// data set in its module state, so every call here puts all of it back to
// its start values, loads the set it is given and then does one run, as a
// fresh process would. Nothing here ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "babblewright.h"

// A set as the library keeps it: both data files' names, and their texts
// when the set lives in memory.
struct BridgeSet {
  uint64_t id = 0;  // never the same for two sets, so a load can be reused
  std::string_view word_file;  // the names as the set was opened
  std::string_view structure_file;
  bool in_memory = false;
  std::string_view words;  // the texts, when in_memory
  std::string_view structures;
};

// Receives the bytes a run writes, in order.
struct BridgeOutput {
  void (*write)(void* context, const char* bytes, size_t n) = nullptr;
  void* context = nullptr;
};

// Ends the run at once with `status` from inside BridgeOutput::write (the
// callback asked to stop). Only there; it does not return.
[[noreturn]] void bridge_stop_run(bw_status status);

enum class BridgeRun : uint8_t { Text, Trace, Verify, Samples };

struct BridgeResult {
  bw_status status = BW_OK;
  int32_t pieces = 0;     // sentence pieces passed (Text and Trace)
  int32_t templates = 0;  // Samples: the templates written
  // Verify and Samples: the files as the reports name them.
  char word_file[BW_ERROR_TEXT_BYTES] = {};
  char structure_file[BW_ERROR_TEXT_BYTES] = {};
};

// Loads the set and makes one run of the kind asked with the options
// (checked already), its whole output through `output`. A failed load
// fills `error` (which may be nullptr) and writes nothing. The load that
// opened the set (bridge_describe) serves its first text run when no other
// run came between and the options that shape a load are the same.
// Samples writes `per_template` sentences of each template.
BridgeResult bridge_run(const BridgeSet& set, const bw_options& options,
                        BridgeRun run, const BridgeOutput& output,
                        bw_error* error, int32_t per_template = 1);

// Loads the set only, for its counts.
bw_status bridge_describe(const BridgeSet& set, bw_set_info* info,
                          bw_error* error);

// Whether THEME= takes `name` as a theme's name: not empty, no path (a
// separator, ".."), no control character.
bool bridge_is_theme_name(std::string_view name);

// THEME=NAME as the command line finds it, with the library's own data
// directory last. False when no directory holds the theme.
bool bridge_find_theme(std::string_view name, char* word_file,
                       char* structure_file, size_t capacity);

// The longest file name the core takes.
size_t bridge_max_file_name();

// Frees what the runs hold (the loaded data, the heap arena) once no set is
// open.
void bridge_release();
