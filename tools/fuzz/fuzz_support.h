// Shared by the fuzz targets: a fresh program state for every input and
// files for the loaders. A run-time error or an early end of the program
// returns through the code's statuses, as in the real program.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "engine/run.h"

// Gives every module its start values, a fresh arena, no terminal, and
// output captured into a buffer that is thrown away.
void reset_program_state();

// Makes the file `name` in the process's own temporary directory hold the
// bytes; returns its path.
std::string write_fuzz_file(const char* name, const uint8_t* data, size_t size);

// The input as a word file and a structure file: the bytes before its first
// NUL and those after it (all of it and nothing when it holds none).
struct FuzzFilePair {
  std::string words;
  std::string structures;
};
FuzzFilePair write_fuzz_file_pair(const char* word_name,
                                  const char* structure_name,
                                  const uint8_t* data, size_t size);

// What the input's run has written to standard output and standard error
// (cut to its first MiB or so).
const std::string& fuzz_output();
