// Where each loaded word and structure line came from, gathered from the
// loaders' reports while the tools load the data files, for the findings
// and traces that name a file and a line.
#pragma once

#include <cstdint>

#include "structures/structure_file.h"
#include "util/short_string.h"
#include "util/tool_hook.h"
#include "vocabulary/word_store.h"

struct LoadIndex {
  ShortString word_path;  // the files as found on the disk
  ShortString structure_path;
  int32_t word_lines = 0;       // the last line a record stood on
  int32_t structure_lines = 0;  // lines read
  // Stored words in store order; the arena hands out rising addresses. The
  // arrays are read up to their counts only, and left unset in a new index.
  int32_t word_count = 0;
  const unsigned char* word_at[k_max_total_words];
  int32_t word_line[k_max_total_words];
  // The file line of each stored structure line, in store order.
  int32_t structure_count = 0;
  int32_t structure_line[k_max_stored_lines];
  ToolListener also;  // passed every event after the index
};

// Starts `index` afresh for the files the settings name, and makes it the
// run's listener; every event is also passed to `also` (may be empty).
void start_load_index(Run& run, LoadIndex* index, ToolListener also = {});

// The file line of a stored word, 0 when unknown.
int32_t word_line_of(const LoadIndex& index, const unsigned char* word);

// How the tools load the files the settings name: the driver's loads,
// which write the message of a missing file and end the run on a run-time
// error, so that a tool's load says what a run's would. Set by the run's
// owner as it gives the modules their start values.
void set_tool_loads(Run& run, ToolLoads loads);

// The settings' word file through the driver's load.
bool load_word_file_for_tool(Run& run, bool bad_masks_as_zero);
// The structure file, as the driver loads it.
bool load_structure_file_for_tool(Run& run);
// The loaded data back to its start values, as the driver resets it.
void reset_loaded_data_for_tool(Run& run);

// Loads both data files as the driver would, the index listening. False
// (after the load's message) when one is missing or cannot be loaded.
bool load_data_files_for_tool(Run& run, LoadIndex* index, ToolListener also,
                              bool bad_masks_as_zero);
