/*
 * Resets the one command-line run between inputs and turns raw fuzz bytes into files the loaders
 * can open. The reset sends console output and diagnostics to one shared buffer, which the next
 * reset empties. A target therefore resets first and reads the buffer before resetting again.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <string.h>

#include <string_view>

#include "driver/driver.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "support/console_capture.h"
#include "support/temp_files.h"
#include "util/random.h"

namespace {

std::string captured;

// Keeps the captured output from growing without end on long runs.
constexpr size_t k_max_captured = 1 << 20;

}  // namespace

void reset_program_state() {
  Run& run = command_line_run();
  init_all_modules(run);
  init_arena(run.loading->arena, 4 << 20);
  // clear() may keep the memory, so after a run with much output the swap gives it back.
  if (captured.capacity() > k_max_captured) std::string().swap(captured);
  captured.clear();
  capture_console_for_testing(run, &captured);
  // The parameter warnings too: on standard error they would fill the log.
  capture_diagnostics_for_testing(run, &captured);
  use_terminal_for_testing(-1);
  // The same seed for every input, so that a failing input draws the same numbers when run alone.
  set_random_seed(run.random, 12345);
}

const std::string& fuzz_output() { return captured; }

std::string write_fuzz_file(const char* name, const uint8_t* data,
                            size_t size) {
  return write_process_file(
      name, std::string_view(reinterpret_cast<const char*>(data), size));
}

FuzzFilePair write_fuzz_file_pair(const char* word_name,
                                  const char* structure_name,
                                  const uint8_t* data, size_t size) {
  const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0, size));
  size_t word_size =
      split != nullptr ? static_cast<size_t>(split - data) : size;
  // For the bytes a, b, NUL, c the word file gets 2 bytes and the structure file 1; later NULs
  // stay in the structure file.
  const uint8_t* rest = split != nullptr ? split + 1 : data + size;
  return FuzzFilePair{
      write_fuzz_file(word_name, data, word_size),
      write_fuzz_file(structure_name, rest,
                      static_cast<size_t>(data + size - rest))};
}
