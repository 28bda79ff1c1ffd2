// How a run ends, early or at its end, and the one place the process ends.
//
// end_run records the run's exit code; report_runtime_error records a
// run-time error and its line for standard error: "babblewright: runtime
// error N: <what>", followed by the file and line where they are known.
// Either flushes standard output first; from then on the run's output and
// diagnostics go nowhere and its loops stop at the next sentence, so that
// its callers unwind through their statuses. The first end recorded wins.
// end_process alone ends the process.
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

// A failure of the flush becomes error 101 instead of exit_code.
void end_run(Run& run, int exit_code);

// `file` may be nullptr; `line` is shown when greater than 0. A write error
// flushes nothing: what is buffered is lost with it.
void report_runtime_error(Run& run, RuntimeError error, const char* file,
                          int32_t line);
inline void report_runtime_error(Run& run, RuntimeError error) {
  report_runtime_error(run, error, nullptr, 0);
}

// Whether the run has recorded its end.
bool run_ended(const Run& run);

// How the process is to end: the exit code and the line for standard
// error (empty for none).
struct ProgramEnd {
  int exit_code;
  const char* message;
};
// The run's end, recorded now with exit_code unless it was before.
ProgramEnd run_end(Run& run, int exit_code);

// Puts the terminal back into the mode it had, writes the message to
// standard error and exits with the code.
[[noreturn]] void end_process(ProgramEnd end);

// The error for a failed open of a data file, from the system's error code.
RuntimeError open_error_from_errno(int error_number);

// What a run keeps of its ending.
struct FatalState {
  bool ending = false;  // the end is recorded; a failed flush must not recurse
  bool closed = false;  // the flush is done: later errors change nothing
  int exit_code = 0;
  // The run-time error being reported, 0 for none: a write that fails while
  // it is flushed leaves its code and its line as they are.
  int first_code = 0;
  char first_message[1024];
};
