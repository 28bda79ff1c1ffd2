// Where each loaded word and structure line came from, gathered from the
// loaders' reports while the tools load the data files, for the findings
// and traces that name a file and a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/tool_hook.h"

struct LoadIndex {
  std::string word_path;       // the files as found on the disk
  std::string structure_path;
  int word_lines = 0;          // the last line a record stood on
  int structure_lines = 0;     // lines read
  // Stored words in store order; the arena hands out rising addresses.
  std::vector<const unsigned char*> word_at;
  std::vector<int> word_line;
  // The file line of each stored structure line, in store order.
  std::vector<int> structure_line;
};

// Starts a fresh index for the files the settings name, and listens; every event is also passed to `also`
// (may be nullptr). The files are loaded by the caller.
void start_load_index(ToolListener also);
const LoadIndex& load_index();

// The file line of a stored word, 0 when unknown.
int word_line_of(const unsigned char* word);

// Loads both data files as the driver would, the index listening. False
// (after the loader's message) when one is missing or cannot be loaded.
bool load_data_files_for_tool(ToolListener also);
