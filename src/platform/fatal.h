// The one way a run ends early or at its end.
//
// end_program flushes standard output, puts the terminal back into the mode
// it had, and exits with the code. fatal_runtime_error does the same after
// one line on standard error: "babblewright: runtime error N: <what>",
// followed by the file and line where they are known.
#pragma once

#include <cstdint>

enum class RuntimeError : int {
  FileNotFound = 2,
  AccessDenied = 5,
  ReadError = 100,
  WriteError = 101,
  InvalidNumericFormat = 106,
  HeapOverflow = 203,
};

struct Run;

[[noreturn]] void end_program(Run& run, int exit_code);

// `file` may be nullptr; `line` is shown when greater than 0.
[[noreturn]] void fatal_runtime_error(Run& run, RuntimeError error,
                                      const char* file, int32_t line);
[[noreturn]] inline void fatal_runtime_error(Run& run, RuntimeError error) {
  fatal_runtime_error(run, error, nullptr, 0);
}

// The error for a failed open of a data file, from the system's error code.
RuntimeError open_error_from_errno(int error_number);

#ifdef BABBLEWRIGHT_EXIT_HOOK
// Fuzzing builds only: instead of exiting, end_program and
// fatal_runtime_error call `handler` (which must not return; the fuzzer
// jumps out with longjmp). The stderr line is still formed and passed
// along. nullptr restores exit.
using ExitHandler = void (*)(int exit_code, const char* message);
void set_exit_handler_for_testing(Run& run, ExitHandler handler);
#endif

// What a run keeps of its ending.
struct FatalState {
#ifdef BABBLEWRIGHT_EXIT_HOOK
  ExitHandler handler = nullptr;
#endif
  bool ending = false;  // a failed flush while ending must not recurse
  // The run-time error being reported, 0 for none: a write that fails while
  // it is flushed leaves its code and its line as they are.
  int first_code = 0;
  char first_message[1024];
};
