#include "fuzz_support.h"

#include <stdio.h>
#include <unistd.h>

#include "driver/driver.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "util/random.h"

jmp_buf fuzz_exit_point;
int fuzz_exit_code = 0;

namespace {

std::string captured;

// Keeps the captured output from growing without end on long runs.
constexpr size_t k_max_captured = 1 << 20;

void catch_exit(int exit_code, const char*) {
  fuzz_exit_code = exit_code;
  longjmp(fuzz_exit_point, 1);
}

}  // namespace

void reset_program_state() {
  init_all_modules();
  init_arena(4 << 20);
  if (captured.capacity() > k_max_captured) std::string().swap(captured);
  captured.clear();
  capture_console_for_testing(&captured);
  use_terminal_for_testing(-1);
  set_exit_handler_for_testing(catch_exit);
  set_random_seed(12345);
  fuzz_exit_code = 0;
}

std::string write_fuzz_file(const char* suffix, const uint8_t* data,
                            size_t size) {
  std::string path = "/tmp/babblewright_fuzz_" + std::to_string(getpid()) +
                     suffix;
  FILE* file = fopen(path.c_str(), "wb");
  if (file != nullptr) {
    if (size > 0) fwrite(data, 1, size, file);
    fclose(file);
  }
  return path;
}
