/*
 * Records how a run ends and turns that into an exit code and a message. end_run and
 * report_runtime_error share the run's FatalState: whichever comes first flushes the console,
 * except after a write error, and closes the output. run_end then reads the state out for
 * end_process.
 */
#include "platform/fatal.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "engine/run.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace {

const char* describe(RuntimeError error) {
  switch (error) {
    case RuntimeError::FileNotFound:
      return "file not found";
    case RuntimeError::AccessDenied:
      return "file access denied";
    case RuntimeError::ReadError:
      return "disk read error";
    case RuntimeError::WriteError:
      return "disk write error";
    case RuntimeError::InvalidNumericFormat:
      return "invalid numeric format";
    case RuntimeError::HeapOverflow:
      return "heap overflow";
  }
  return "error";
}

// Nothing the run writes from here on reaches anyone.
void close_output(Run& run) {
  run.fatal.closed = true;
  close_console(run);
  run.stop_requested = true;
}

}  // namespace

void end_run(Run& run, int exit_code) {
  FatalState& state = run.fatal;
  if (state.ending) return;
  // Set before the flush: a write error reported from inside it finds the end already recorded, so
  // it replaces the exit code but starts no second flush.
  state.ending = true;
  state.exit_code = exit_code;
  console_flush(run);  // a failure here becomes error 101 instead
  close_output(run);
}

void report_runtime_error(Run& run, RuntimeError error, const char* file,
                          int32_t line) {
  FatalState& state = run.fatal;
  // What was written before the error still reaches standard output; if
  // that fails too, the first error is the one reported.
  if (state.closed || state.first_code != 0) return;
  int code = static_cast<int>(error);
  char* message = state.first_message;
  constexpr int k_message_bytes = sizeof(FatalState::first_message);
  int n = snprintf(message, k_message_bytes,
                   "babblewright: runtime error %d: %s", code, describe(error));
  // snprintf returns the length the whole text would have had, so n can pass the buffer's size; a
  // later part is added only while n is still inside it.
  if (file != nullptr && n > 0 && n < static_cast<int>(k_message_bytes)) {
    n += snprintf(message + n, k_message_bytes - n, " in %s", file);
  }
  if (line > 0 && n > 0 && n < static_cast<int>(k_message_bytes)) {
    n += snprintf(message + n, k_message_bytes - n, ", line %d",
                  static_cast<int>(line));
  }
  // The newline and the NUL need two bytes: n = 1022 puts them at 1022 and 1023, while n = 1023
  // gives up the last character for the newline.
  if (n > 0 && n < static_cast<int>(k_message_bytes) - 1) {
    message[n] = '\n';
    message[n + 1] = '\0';
  } else {
    message[k_message_bytes - 2] = '\n';
    message[k_message_bytes - 1] = '\0';
  }
  // Recorded before the flush below, so that an error reported during it returns at the check
  // above.
  state.first_code = code;
  state.exit_code = code;
  if (!state.ending) {
    state.ending = true;
    if (error != RuntimeError::WriteError) console_flush(run);
    close_output(run);
  }
}

bool run_ended(const Run& run) { return run.fatal.ending; }

ProgramEnd run_end(Run& run, int exit_code) {
  end_run(run, exit_code);
  const FatalState& state = run.fatal;
  // The message points into the run's own state, so the run must outlive the ProgramEnd.
  return {state.exit_code, state.first_code != 0 ? state.first_message : ""};
}

void end_process(ProgramEnd end) {
  restore_terminal_mode();
  if (end.message != nullptr && end.message[0] != '\0') {
    ssize_t ignored = write(STDERR_FILENO, end.message, strlen(end.message));
    (void)ignored;
  }
  // _exit flushes no stdio buffers and runs no exit handlers.
  _exit(end.exit_code);
}

RuntimeError open_error_from_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return RuntimeError::FileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return RuntimeError::AccessDenied;
    default:
      return RuntimeError::ReadError;
  }
}
