// The structure file and its table: every stored line as a length byte and
// its characters in one 32,768-byte store from the heap arena, with the
// store position of each template's header line.
#pragma once

#include <cstdint>

#include "util/short_string.h"

constexpr int k_structure_store_bytes = 32768;
constexpr int k_max_templates = 1023;

struct StructureTable {
  unsigned char* structure_store = nullptr;
  uint16_t store_used = 0;
  uint16_t template_start[k_max_templates + 2] = {};  // 1 to 1024 are used
  int16_t template_count = 0;
  int16_t forced_choice = 0;  // 0 or less forces nothing
  bool structures_loaded = false;
};

void init_structure_file();
const StructureTable& structure_table();

// Reads the file named by settings().structure_file. Returns only on
// success; a missing file or too little memory writes its message and ends
// the program with exit code 1.
void load_structure_file();

// The record at *cursor; the cursor moves past it.
ShortString next_stored_line(uint16_t* cursor);
bool store_exhausted(uint16_t cursor);
